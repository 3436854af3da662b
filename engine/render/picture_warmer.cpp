/*
 * Walks the resources folder of each content root on one low-priority thread and hands the regular
 * files to Texture::WarmPictureCache, counting those for which it returns true. Owner and worker
 * share only atomics: stop_ goes in, warmed_ and done_ come out.
 */
#include "engine/render/picture_warmer.h"

#include <sys/resource.h>
#include <unistd.h>

#include "engine/render/texture.h"

namespace engine {

PictureWarmer::PictureWarmer(std::vector<std::filesystem::path> roots) {
  worker_ = std::thread([this, roots = std::move(roots)] {
    // Behind the frames and the film decoder: this thread only (Linux priorities are per thread).
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    for (const auto& root : roots) {
      std::error_code ec;
      const auto folder = root / "resources";
      if (!std::filesystem::is_directory(folder, ec)) continue;
      // The error_code forms do not throw; an error while stepping on ends this root's walk.
      for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (stop_) break;
        if (!it->is_regular_file(ec)) continue;
        if (Texture::WarmPictureCache(it->path())) ++warmed_;
      }
    }
    done_ = true;
  });
}

PictureWarmer::~PictureWarmer() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

}  // namespace engine
