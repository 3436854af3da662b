#include "engine/render/picture_warmer.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "engine/core/start_trace.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

std::mutex g_preferLock;
std::vector<std::string> g_preferred;  // scenes whose pictures are warmed first, not yet taken

// The SVG pictures a scene file names: each "sprite" value, as a resource path under a content root.
std::vector<std::filesystem::path> PicturesOfScene(const std::vector<std::filesystem::path>& roots, const std::string& name) {
  std::vector<std::filesystem::path> out;
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return out;
  for (const auto& root : roots) {
    std::ifstream in(root / "scenes" / (name + ".json"), std::ios::binary);
    if (!in) continue;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const std::string key = "\"sprite\"";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size())) {
      size_t i = at + key.size();
      while (i < text.size() && (text[i] == ' ' || text[i] == ':' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
      if (i >= text.size() || text[i] != '"') continue;
      const size_t end = text.find('"', i + 1);
      if (end == std::string::npos) break;
      const std::string path = text.substr(i + 1, end - i - 1);
      if (path.empty() || path.find("..") != std::string::npos) continue;
      for (const auto& r : roots) out.push_back(r / "resources" / (path + ".svg"));
    }
  }
  return out;
}

}  // namespace

void PictureWarmer::PreferScene(const std::string& name) {
  std::lock_guard g(g_preferLock);
  g_preferred.push_back(name);
}

PictureWarmer::PictureWarmer(std::vector<std::filesystem::path> roots, float scale) {
  worker_ = std::thread([this, roots = std::move(roots), scale] {
    // Behind the frames and the film decoder: this thread only (Linux priorities are per thread).
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    std::vector<std::filesystem::path> entries;
    // The pictures of the scenes asked for, before the next one of the walk.
    std::set<std::filesystem::path> early;
    auto warmPreferred = [&] {
      std::vector<std::string> scenes;
      {
        std::lock_guard g(g_preferLock);
        scenes.swap(g_preferred);
      }
      for (const auto& scene : scenes)
        for (const auto& f : PicturesOfScene(roots, scene)) {
          if (stop_) return;
          std::error_code ec;
          if (early.count(f) || !std::filesystem::is_regular_file(f, ec)) continue;
          early.insert(f);
          if (Texture::WarmPictureCache(f, nullptr, scale)) {
            ++warmed_;
            malloc_trim(0);
          }
        }
    };
    bool complete = true;
    for (const auto& root : roots) {
      std::error_code ec;
      const auto folder = root / "resources";
      if (!std::filesystem::is_directory(folder, ec)) continue;
      std::filesystem::recursive_directory_iterator it(folder, ec), end;
      for (; !ec && it != end; it.increment(ec)) {
        if (stop_) break;
        warmPreferred();
        if (!it->is_regular_file(ec)) continue;
        if (Texture::WarmPictureCache(it->path(), &entries, scale)) {
          ++warmed_;
          // A picture's pixels are tens of megabytes at most for a moment: given back at once, so the
          // first launch does not keep them in this thread's allocator arena.
          malloc_trim(0);
        }
      }
      if (ec || stop_) complete = false;
    }
    // With every picture of the content seen, what the cache holds beyond them is of content gone.
    if (complete) pruned_ = Texture::PrunePictureCache(entries);
    TraceStart("picture_cache", complete ? "warmed" : "stopped");
    done_ = true;
  });
}

PictureWarmer::~PictureWarmer() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

}  // namespace engine
