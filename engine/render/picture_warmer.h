#pragma once
// Fills the picture cache in the background: after the first frame a worker rasterises every SVG
// picture of the content that is not cached yet, one at a time and at a low priority, so that the scenes
// after the first read pixels instead of rasterising while a child waits. Once it has seen every picture,
// it removes the cache entries the content no longer makes.
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class PictureWarmer {
 public:
  // `scale`: the size pictures are drawn at against their own (below 1, they are cached at it too).
  explicit PictureWarmer(std::vector<std::filesystem::path> roots, float scale = 1);
  // Stops after the picture in hand and waits for the worker.
  ~PictureWarmer();
  PictureWarmer(const PictureWarmer&) = delete;
  PictureWarmer& operator=(const PictureWarmer&) = delete;
  // The pictures a scene file names ("sprite" values) are warmed before the rest, by the warmer running
  // or the next one; for a scene the start-up knows comes soon. Any thread.
  static void PreferScene(const std::string& name);
  bool done() const { return done_; }
  int warmed() const { return warmed_; }
  // Cache entries removed because no picture of the content makes them any more.
  int pruned() const { return pruned_; }
  // Waits until the worker has seen every picture (tests).
  void Wait() {
    if (worker_.joinable()) worker_.join();
  }

 private:
  std::atomic<bool> stop_{false}, done_{false};
  std::atomic<int> warmed_{0}, pruned_{0};
  std::thread worker_;
};

}  // namespace engine
