#include "engine/render/picture_warmer.h"

#include <sys/resource.h>
#include <unistd.h>

#include "engine/core/start_trace.h"
#include "engine/render/texture.h"

namespace engine {

PictureWarmer::PictureWarmer(std::vector<std::filesystem::path> roots, float scale) {
  worker_ = std::thread([this, roots = std::move(roots), scale] {
    // Behind the frames and the film decoder: this thread only (Linux priorities are per thread).
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    std::vector<std::filesystem::path> entries;
    bool complete = true;
    for (const auto& root : roots) {
      std::error_code ec;
      const auto folder = root / "resources";
      if (!std::filesystem::is_directory(folder, ec)) continue;
      std::filesystem::recursive_directory_iterator it(folder, ec), end;
      for (; !ec && it != end; it.increment(ec)) {
        if (stop_) break;
        if (!it->is_regular_file(ec)) continue;
        if (Texture::WarmPictureCache(it->path(), &entries, scale)) ++warmed_;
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
