/*
 * Chooses where frames are drawn and owns the SDL objects behind that choice. Create tries a real
 * window, then a hidden window with an accelerated renderer, then a renderer over a plain memory
 * surface, and returns the first that opens. Each Open may stop half way; the destructor then
 * releases just what was made, which is why the members start null and video_ records whether the
 * subsystem was started. The two headless backends only remember the size they are asked for, and
 * their window or surface is not resized with it.
 */
#include "engine/render/render_backend.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/log.h"

namespace engine {
namespace {

// SDL counts the starts of a subsystem, so each success here needs one SDL_QuitSubSystem; the
// backends keep video_ for that.
bool InitVideo() { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

// Keeps the GL driver's libraries loaded for the rest of the run. Every engine (one per test) would
// otherwise load and unload Mesa again, which is slow, and leaves leak reports about the driver's own
// allocations pointing into unloaded code, where no suppression can name them.
void PinDriverLibraries() {
  // Called once a renderer exists, since only then has the driver been loaded and can be found in
  // this walk.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        const char* name = info->dlpi_name;
        // Entries without a name, such as the main program, cannot be reopened by name. Returning
        // 0 carries on with the next library.
        if (!name || !*name) return 0;
        const std::string_view n(name);
        static const char* const keys[] = {"mesa", "gallium", "_dri", "libEGL", "libGL", "LLVM", "glapi", "libdrm", "libgbm"};
        for (const char* k : keys)
          if (n.find(k) != std::string_view::npos) {
            // RTLD_NOLOAD brings in nothing new; it only finds the library already in memory, and
            // RTLD_NODELETE then marks it to stay there. The handle is dropped on purpose, as
            // nothing will be unloaded.
            dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            break;
          }
        return 0;
      },
      nullptr);
}

class WindowBackend final : public RenderBackend {
 public:
  ~WindowBackend() override {
    // The renderer draws into the window, so it goes first, and the video subsystem that both
    // depend on goes last.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool Open(int w, int h, const std::string& title, bool fullScreen) {
    if (!InitVideo()) {
      Log::Error(std::string("Cannot start the video system: ") + SDL_GetError());
      return false;
    }
    video_ = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
      Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
      return false;
    }
    if (fullScreen) {
      CoverDisplay(window_);
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // Without an accelerated renderer the window still opens with SDL's software one. Target
    // textures are asked for in both cases.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
      Log::Error(std::string("Cannot make a renderer for the window: ") + SDL_GetError());
      return false;
    }
    PinDriverLibraries();
    return true;
  }
  const char* name() const override { return "window"; }
  SDL_Renderer* renderer() const override { return renderer_; }
  SDL_Window* window() const override { return window_; }
  bool headless() const override { return false; }
  void Size(int& w, int& h) const override { SDL_GetRendererOutputSize(renderer_, &w, &h); }
  void Resize(int w, int h, bool fullScreen) override {
    if (fullScreen) CoverDisplay(window_);
    // Full screen has to be left before the sizes below are read, as the ratio and the new size
    // are meant for the plain window.
    SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullScreen) {
      // Sizes are asked in drawable pixels; the window takes logical points.
      int lw = 0, lh = 0, dw = 0, dh = 0;
      SDL_GetWindowSize(window_, &lw, &lh);
      Size(dw, dh);
      // Points per drawable pixel. A window 800 points wide with 1600 drawable pixels gives 0.5,
      // so a request for 1280 pixels sets 640 points. A drawable size of zero falls back to a
      // ratio of 1 instead of dividing by it.
      const float sx = dw > 0 ? static_cast<float>(lw) / dw : 1, sy = dh > 0 ? static_cast<float>(lh) / dh : 1;
      SDL_SetWindowSize(window_, static_cast<int>(w * sx), static_cast<int>(h * sy));
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  // Moves the window over the whole display before asking for full screen: where no window manager
  // honours the request (a session that runs only this program), the window still covers the screen
  // and the pointer lands where the picture is.
  static void CoverDisplay(SDL_Window* window) {
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(window);
    // When the display cannot be determined the window stays where it is.
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
    // The bounds are in desktop coordinates: on a second display that starts at x = 1920 the
    // window moves to 1920, not to 0.
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
  }
  void Present() override { SDL_RenderPresent(renderer_); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool video_ = false;
};

class OffscreenBackend final : public RenderBackend {
 public:
  ~OffscreenBackend() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool Open(int w, int h) {
    // A driver named in the environment is left in charge. The hint must come before InitVideo,
    // which is when SDL picks the driver.
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (!InitVideo()) return false;
    video_ = true;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    // The window exists only to give the renderer a GL context, so its 64 by 64 has nothing to do
    // with the frame size kept in w_ and h_.
    window_ = SDL_CreateWindow("revista (headless)", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    if (!renderer_) return false;
    // Zeroed first, so that a failed query leaves no flags set and the check below turns the
    // renderer down.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    if (!(info.flags & SDL_RENDERER_ACCELERATED) || !(info.flags & SDL_RENDERER_TARGETTEXTURE)) return false;
    PinDriverLibraries();
    // Looked up at run time through the context the renderer has made; it may be null, and Present
    // then skips the wait.
    finish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    w_ = w;
    h_ = h;
    return true;
  }
  const char* name() const override { return "offscreen-gl"; }
  // Sends the frame's drawing and waits for it, as a buffer swap would.
  void Present() override {
    // With batching on, SDL holds draw calls back in its own queue. They must reach GL before
    // glFinish, or it would return without having waited for them.
    SDL_RenderFlush(renderer_);
    if (finish_) finish_();
  }
  SDL_Renderer* renderer() const override { return renderer_; }
  bool headless() const override { return true; }
  void Size(int& w, int& h) const override { w = w_, h = h_; }
  void Resize(int w, int h, bool) override { w_ = w, h_ = h; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool video_ = false;
  void (*finish_)() = nullptr;
  int w_ = 0, h_ = 0;
};

// The target texture of the render system holds the frame; the surface only backs the renderer.
class SoftwareBackend final : public RenderBackend {
 public:
  ~SoftwareBackend() override {
    // The software renderer writes into the surface, so it is destroyed before the surface is
    // freed.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  bool Open(int w, int h) {
    // The surface is at least 1 by 1 even for an empty size, while Size still reports the numbers
    // asked for.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return false;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    w_ = w;
    h_ = h;
    return renderer_ != nullptr;
  }
  const char* name() const override { return "software"; }
  SDL_Renderer* renderer() const override { return renderer_; }
  bool headless() const override { return true; }
  void Size(int& w, int& h) const override { w = w_, h = h_; }
  void Resize(int w, int h, bool) override { w_ = w, h_ = h; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int w_ = 0, h_ = 0;
};

}  // namespace

std::unique_ptr<RenderBackend> RenderBackend::Create(bool headless, int width, int height, const std::string& title) {
  // SDL reads this hint when a renderer is created, so it is set before any backend opens.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (!headless) {
    auto w = std::make_unique<WindowBackend>();
    const char* fs = std::getenv("REVISTA_FULLSCREEN");
    // Only the exact value "1" asks for full screen; unset or anything else opens a plain window.
    // If opening fails, the backend is destroyed at the end of this block, which gives back its
    // hold on the video subsystem before the headless one starts it with its own driver.
    if (w->Open(width, height, title, fs && std::strcmp(fs, "1") == 0)) return w;
    Log::Warning("No window could be opened; drawing headless");
  }
  const char* forced = std::getenv("REVISTA_RENDERER");
  // The value "software" skips GL; any other value is ignored. This also applies when a window was
  // wanted but could not be opened.
  if (!forced || std::strcmp(forced, "software") != 0) {
    auto o = std::make_unique<OffscreenBackend>();
    if (o->Open(width, height)) return o;
    Log::Info(std::string("No OpenGL for headless drawing (") + SDL_GetError() + "); using the software renderer");
  }
  auto s = std::make_unique<SoftwareBackend>();
  if (s->Open(width, height)) return s;
  Log::Error(std::string("Cannot make any renderer: ") + SDL_GetError());
  // Null means that every way of drawing failed, so the caller has to check the result.
  return nullptr;
}

}  // namespace engine
