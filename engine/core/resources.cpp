/*
 * Turns resource names into files below the content roots, and keeps a cache of values by type and
 * name behind one lock. Names are checked as text before a file is looked for, and each joined
 * path is checked again against its folder. Text assets are read here in full.
 */
#include "engine/core/resources.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace engine {
namespace {

struct CacheEntry {
  std::any value;
  // Identifies the asset for UnloadAsset(), since the value's own type is erased.
  const Asset* raw;
};
std::mutex g_cacheLock;
// Built on first use. Callers hold g_cacheLock while they use the returned map.
std::map<std::pair<std::type_index, std::string>, CacheEntry>& Cache() {
  static std::map<std::pair<std::type_index, std::string>, CacheEntry> cache;
  return cache;
}

}  // namespace

std::optional<std::filesystem::path> Resources::Find(const char* folder, const std::string& rawPath,
                                                     const std::vector<std::string>& extensions) {
  std::string path = rawPath;
  // Removed before the check, because IsSafePath() refuses a colon.
  if (path.rfind("prefab:", 0) == 0) path = path.substr(7);
  if (path.empty() || !IsSafePath(path)) return std::nullopt;
  // Roots are tried in order, so a file in an earlier root hides one of the same name in a later
  // root.
  for (const auto& root : Paths::contentRoots()) {
    const auto base = root / folder;
    const std::string ext = std::filesystem::path(path).extension().string();
    for (const auto& e : extensions) {
      // A name that already has an accepted extension is tried as written first: with ".png"
      // accepted, "a.png" is looked up as "a.png" and then as "a.png.png".
      if (ext == e) {
        if (auto f = Paths::SafeJoin(base, path); f && std::filesystem::is_regular_file(*f)) return f;
      }
    }
    for (const auto& e : extensions) {
      auto f = Paths::SafeJoin(base, path + e);
      if (!f) return std::nullopt;  // the path tries to leave the content folder
      if (std::filesystem::is_regular_file(*f)) return f;
    }
  }
  return std::nullopt;
}

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  for (const char c : path) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and count as control
    // characters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '\\' || c == ':') return false;
  }
  std::size_t start = 0;
  // Compares whole segments: "a/../b" is refused and "a..b" passes. The last segment has no slash
  // after it, so its end is the length of the path.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::any> Resources::FromCache(std::type_index t, const std::string& key) {
  std::lock_guard g(g_cacheLock);
  auto it = Cache().find({t, key});
  if (it == Cache().end()) return std::nullopt;
  return it->second.value;
}

void Resources::ToCache(std::type_index t, const std::string& key, std::any value, const Asset* raw) {
  std::lock_guard g(g_cacheLock);
  Cache()[{t, key}] = CacheEntry{std::move(value), raw};
}

void Resources::UnloadAsset(const Asset* asset) {
  std::lock_guard g(g_cacheLock);
  // Removes each entry that holds this asset, whatever its key.
  std::erase_if(Cache(), [asset](const auto& kv) { return kv.second.raw == asset; });
}

void Resources::UnloadUnused() {
  std::map<std::pair<std::type_index, std::string>, CacheEntry> dropped;
  {
    std::lock_guard g(g_cacheLock);
    // Takes out all entries at once, so later lookups miss until something is cached again.
    dropped.swap(Cache());
  }
  // Released outside the lock: an asset's destructor may use the cache.
}

void Resources::MissingWarning(const std::string& key) {
  // Strips the prefix as Find() does, so the log tells a refused path from an absent file.
  if (!key.empty() && !IsSafePath(key.rfind("prefab:", 0) == 0 ? std::string_view(key).substr(7) : std::string_view(key)))
    Log::Warning("Resource path refused: " + key);
  else
    Log::Warning("Resource not found: " + key);
}

std::shared_ptr<TextAsset> AssetTraits<TextAsset>::Load(const std::filesystem::path& file) {
  // Binary mode keeps line endings as they are in the file. Null means it could not be opened; an
  // empty file gives an asset with empty text.
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream ss;
  ss << in.rdbuf();
  auto a = std::make_shared<TextAsset>();
  a->text = ss.str();
  return a;
}

}  // namespace engine
