#pragma once
// The render subsystem: owns the back-end, draws every camera's pass (sorted drawables) and then the
// screen-overlay pass into a frame texture, shows it in the window, and reads it back for screenshots.
// It keeps engine::Screen's size equal to the drawable size.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/render_backend.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace engine {

class Drawable;
class PictureWarmer;

class RenderSystem final : public Subsystem {
 public:
  RenderSystem();
  ~RenderSystem() override;
  // The running render system; null when none runs.
  static RenderSystem* Get();

  const char* name() const override { return "render"; }
  void Boot(Engine& e) override;
  void Shutdown() override;
  void Render() override;
  bool Screenshot(const std::filesystem::path& file) override;

  bool ready() const { return backend_ != nullptr; }
  // "window", "offscreen-gl" or "software".
  const char* backendName() const;
  bool headless() const;
  SDL_Renderer* renderer() const;
  SDL_Window* window() const;
  int width() const { return width_; }
  int height() const { return height_; }
  // Drawable pixels; full screen where the back-end has a window.
  void Resize(int width, int height, bool fullScreen = false);
  // The last frame drawn.
  Image ReadPixels() const;
  // Window points to drawable pixels (for mouse positions): multiply by these.
  float pointScaleX() const { return pointScaleX_; }
  float pointScaleY() const { return pointScaleY_; }

  // Counters of the last frame.
  struct Stats {
    int drawables = 0;
    int triangles = 0;
    int batches = 0;
  };
  const Stats& lastFrame() const { return stats_; }
  // Frames whose drawing reached the target. A frame whose drawing is the same as the last one drawn
  // (same vertices within a pixel, textures, clips, texture contents and size) is not drawn again and
  // not presented.
  std::uint64_t framesDrawn() const { return framesDrawn_; }
  // Frames that showed something in the window (drawn, or shown again after an expose).
  std::uint64_t framesPresented() const { return framesPresented_; }
  // Pixels drawn over all frames: a frame where only some drawables changed draws only the region they
  // covered and cover now; a whole frame counts every pixel of the target.
  std::uint64_t pixelsDrawn() const { return pixelsDrawn_; }
  // Drawables that moved by less than this many pixels (and changed nothing else) are not drawn again.
  static constexpr float kStillTolerance = 1.0f;
  // File pictures not drawn for this many frames let their GPU copy go.
  static constexpr std::uint64_t kUndrawnFrames = 180;

  // A drawable with its sorting keys.
  struct Item {
    Drawable* d;
    int layer, order;
    float depth;
    std::uint64_t seq;
  };

 private:
  void SyncSize();
  void GrabKeyboard(bool on);
  void Record(DrawList& list);
  void SortDrawables();
  static int WatchWindow(void* self, SDL_Event* e);
  std::unique_ptr<RenderBackend> backend_;
  std::unique_ptr<PictureWarmer> warmer_;
  // The frame being recorded and the last one drawn.
  DrawList list_, shown_;
  std::uint64_t shownContent_ = 0;
  std::uint64_t framesDrawn_ = 0, framesPresented_ = 0, pixelsDrawn_ = 0;
  // Whether the frame texture holds what the window shows (it does off screen, and in a window after a
  // frame drawn through it).
  mutable bool frameHoldsShown_ = false;
  // Small changes drawn one after the other; in a window the frame texture is used from this many on (a film
  // of 20 frames a second or more brings a whole frame before then).
  static constexpr int kSmallRun = 3;
  int smallRun_ = 0;
  std::atomic<bool> exposed_{false};
  // Drawables in drawing order, kept between frames and sorted again only when an order changed.
  std::vector<Item> world_, overlay_;
  std::uint64_t drawableStamp_ = 0;
  // The frame texture: off screen it is what is drawn into; in a window it is made when first needed (a
  // small change drawn again through it, a read of the frame), so a window that only ever draws whole
  // frames holds no second copy of the screen.
  SDL_Texture* Frame() const;
  mutable SDL_Texture* frame_ = nullptr;
  int width_ = 0, height_ = 0;
  int referenceHeight_ = 0;
  float pointScaleX_ = 1, pointScaleY_ = 1;
  bool drewFrame_ = false;
  Stats stats_;
};

}  // namespace engine
