#pragma once
// Where frames go. Three back-ends behind one interface:
//   window      SDL's accelerated renderer in a resizable window (drawable pixels on high-DPI screens)
//   offscreen   headless: SDL's "offscreen" video driver with the OpenGL renderer through EGL (Mesa)
//   software    headless fallback where no GL exists: SDL's software renderer into a memory surface
// The render system draws each frame into a target texture of the drawable size; a window back-end then
// shows it, headless ones keep it for screenshots.
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* name() const = 0;
  virtual SDL_Renderer* renderer() const = 0;
  virtual SDL_Window* window() const { return nullptr; }
  virtual bool headless() const = 0;
  // Drawable pixels.
  virtual void Size(int& w, int& h) const = 0;
  virtual void Resize(int w, int h, bool fullScreen) = 0;
  virtual void Present() {}

  // headless: "offscreen" GL, else software (REVISTA_RENDERER=software forces the software one);
  // otherwise a window titled `title`. Null (and an error logged) when nothing can be made.
  static std::unique_ptr<RenderBackend> Create(bool headless, int width, int height, const std::string& title);
};

}  // namespace engine
