#pragma once
// Fills the picture cache in the background: after the first frame a worker rasterises every SVG
// picture of the content that is not cached yet, one at a time and at a low priority, so that the scenes
// after the first read pixels instead of rasterising while a child waits.
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace engine {

class PictureWarmer {
 public:
  explicit PictureWarmer(std::vector<std::filesystem::path> roots);
  // Stops after the picture in hand and waits for the worker.
  ~PictureWarmer();
  PictureWarmer(const PictureWarmer&) = delete;
  PictureWarmer& operator=(const PictureWarmer&) = delete;
  bool done() const { return done_; }
  int warmed() const { return warmed_; }

 private:
  std::atomic<bool> stop_{false}, done_{false};
  std::atomic<int> warmed_{0};
  std::thread worker_;
};

}  // namespace engine
