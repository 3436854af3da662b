#pragma once
// The render subsystem: owns the back-end, draws every camera's pass (sorted drawables) and then the
// screen-overlay pass into a frame texture, shows it in the window, and reads it back for screenshots.
// It keeps engine::Screen's size equal to the drawable size.
#include <filesystem>
#include <memory>

#include "engine/core/subsystem.h"
#include "engine/render/image.h"
#include "engine/render/render_backend.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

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

 private:
  void SyncSize();
  std::unique_ptr<RenderBackend> backend_;
  SDL_Texture* frame_ = nullptr;
  int width_ = 0, height_ = 0;
  float pointScaleX_ = 1, pointScaleY_ = 1;
  bool drewFrame_ = false;
  Stats stats_;
};

}  // namespace engine
