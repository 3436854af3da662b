#include "engine/core/paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace engine {
namespace fs = std::filesystem;
namespace {

struct State {
  fs::path content;
  std::vector<fs::path> roots;
  fs::path persistent, documents, appData, temp;
};
State& S() {
  static State s;
  return s;
}

fs::path EnvOr(const char* var, const fs::path& fallback) {
  const char* v = std::getenv(var);
  // A variable that is set but empty counts as unset.
  return v && *v ? fs::path(v) : fallback;
}

fs::path Home() { return EnvOr("HOME", fs::temp_directory_path()); }

void Ensure(const fs::path& p) {
  // The error code keeps this from throwing; a folder that can't be created shows up only when it
  // is used.
  std::error_code ec;
  fs::create_directories(p, ec);
}

// Compares whole components, so "/data/ab" is not under "/data/a", as a plain text prefix test
// would claim.
bool StartsWith(const fs::path& p, const fs::path& root) {
  auto pi = p.begin();
  for (auto ri = root.begin(); ri != root.end(); ++ri, ++pi) {
    if (ri->empty()) continue;  // trailing separator
    if (pi == p.end() || *pi != *ri) return false;
  }
  return true;
}

}  // namespace

const fs::path& Paths::contentRoot() { return S().content; }
const std::vector<fs::path>& Paths::contentRoots() { return S().roots; }

// Searches from the last overlay back to the content root, so a later overlay hides earlier ones.
fs::path Paths::streamingAssetsPath() {
  // Generated media (films) land in an overlay; the first root that has an assets folder wins.
  for (auto it = S().roots.rbegin(); it != S().roots.rend(); ++it)
    if (fs::is_directory(*it / "assets")) return *it / "assets";
  // The fallback is returned even if that folder doesn't exist.
  return S().content / "assets";
}

const fs::path& Paths::persistentDataPath() { return S().persistent; }
const fs::path& Paths::documentsPath() { return S().documents; }
const fs::path& Paths::applicationDataPath() { return S().appData; }
const fs::path& Paths::temporaryCachePath() { return S().temp; }
fs::path Paths::workingDirectory() {
  std::error_code ec;
  return fs::current_path(ec);
}

std::int64_t Paths::FreeSpace(const fs::path& path) {
  std::error_code ec;
  auto info = fs::space(path, ec);
  if (ec || info.available == static_cast<std::uintmax_t>(-1)) return std::numeric_limits<std::int64_t>::max();
  // Limited to the largest int64 so that a huge volume can't turn negative in the cast.
  return static_cast<std::int64_t>(std::min<std::uintmax_t>(info.available, std::numeric_limits<std::int64_t>::max()));
}

std::optional<fs::path> Paths::SafeJoin(const fs::path& root, std::string_view relative) {
  if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
  const fs::path rel(relative);
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
  const fs::path base = root.lexically_normal();
  const fs::path joined = (base / rel).lexically_normal();
  if (!StartsWith(joined, base)) return std::nullopt;
  // A link inside the folder must not lead out of it either. Most paths have no link below the root:
  // their parts are looked at one by one (one lstat each, up to the first that does not exist), and only
  // a path with a link in it is resolved in full.
  const fs::path below = joined.lexically_relative(base);
  bool linked = false;
  fs::path at = base;
  for (const fs::path& part : below) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      linked = true;
      break;
    }
    at /= part;
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) break;  // nothing further exists: nothing further leads out
      linked = true;
      break;
    }
    if (S_ISLNK(st.st_mode)) {
      linked = true;
      break;
    }
  }
  if (!linked) return joined;
  std::error_code ec;
  const fs::path realBase = fs::weakly_canonical(base, ec);
  if (ec) return joined;
  const fs::path realJoined = fs::weakly_canonical(joined, ec);
  if (ec || !StartsWith(realJoined, realBase)) return std::nullopt;
  return joined;
}

void Paths::Configure(fs::path contentRoot, std::vector<fs::path> overlays, fs::path dataDir, fs::path userRoot,
                      const std::string& productName) {
  State& s = S();
  // Relative folders are taken from the folder the run started in: code that changes the working
  // folder or hands a path to another library still finds them.
  std::error_code ec;
  if (!dataDir.empty() && dataDir.is_relative()) dataDir = fs::absolute(dataDir, ec).lexically_normal();
  s.content = std::move(contentRoot);
  s.roots = {s.content};
  for (auto& o : overlays)
    if (!o.empty()) s.roots.push_back(std::move(o));
  if (userRoot.empty()) {
    const fs::path home = Home();
    s.persistent = dataDir.empty() ? EnvOr("XDG_DATA_HOME", home / ".local/share") / productName : dataDir;
    s.documents = EnvOr("XDG_DOCUMENTS_DIR", home / "Documents");
    s.appData = EnvOr("XDG_CONFIG_HOME", home / ".config");
    s.temp = EnvOr("XDG_CACHE_HOME", home / ".cache") / productName;
  } else {
    s.persistent = dataDir.empty() ? userRoot / "data" : dataDir;
    s.documents = userRoot / "documents";
    s.appData = userRoot / "appdata";
    s.temp = userRoot / "cache";
  }
  Ensure(s.persistent);
  Ensure(s.temp);
  // The user's own documents and settings folders are not ours to create; a test root's are.
  if (!userRoot.empty()) {
    Ensure(s.documents);
    Ensure(s.appData);
  }
}

}  // namespace engine
