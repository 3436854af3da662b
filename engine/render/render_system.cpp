#include "engine/render/render_system.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/start_trace.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/device.h"
#include "engine/render/draw_context.h"
#include "engine/render/picture_warmer.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {
namespace {
RenderSystem* g_render = nullptr;


// At equal layer and order, depth 5 is drawn before depth 2 and so lies under it. The sequence
// number settles ties; std::sort is not stable, and equal items could otherwise change places from
// one sort to the next.
bool WorldBefore(const RenderSystem::Item& a, const RenderSystem::Item& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.order != b.order) return a.order < b.order;
  if (a.depth != b.depth) return a.depth > b.depth;
  return a.seq < b.seq;
}
// Overlays have neither layer nor depth in their order.
bool OverlayBefore(const RenderSystem::Item& a, const RenderSystem::Item& b) {
  if (a.order != b.order) return a.order < b.order;
  return a.seq < b.seq;
}
// Events after which the window may have lost its picture although the scene is the same.
bool IsRedrawEvent(const SDL_Event& e) {
  if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) return true;
  if (e.type != SDL_WINDOWEVENT) return false;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return true;
    default:
      return false;
  }
}
}  // namespace

ENGINE_SUBSYSTEM(RenderSystem, 100)

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() { Shutdown(); }
RenderSystem* RenderSystem::Get() { return g_render; }

const char* RenderSystem::backendName() const { return backend_ ? backend_->name() : "none"; }
bool RenderSystem::headless() const { return !backend_ || backend_->headless(); }
SDL_Renderer* RenderSystem::renderer() const { return backend_ ? backend_->renderer() : nullptr; }
SDL_Window* RenderSystem::window() const { return backend_ ? backend_->window() : nullptr; }

void RenderSystem::Boot(Engine& e) {
  const bool headless = e.config().headless;
  int w = headless ? e.project().referenceWidth : 1280;
  int h = headless ? e.project().referenceHeight : 720;
  if (w <= 0 || h <= 0) w = 1920, h = 1080;
  if (!(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG)) Log::Warning(std::string("PNG support missing: ") + IMG_GetError());
  referenceHeight_ = e.project().referenceHeight;
  backend_ = RenderBackend::Create(headless, w, h, e.project().productName);
  if (!backend_) return;
  g_render = this;
  render_device::Set(backend_->renderer());
  Log::Info(std::string("Renderer: ") + backend_->name());
  SyncSize();
  Screen::SetResolutionHandler([this](int rw, int rh, bool full) { Resize(rw, rh, full); });
  Screen::SetKeyboardGrabHandler([this](bool on) { GrabKeyboard(on); });
  if (Screen::keyboardGrabbed()) GrabKeyboard(true);
  if (backend_->window()) SDL_AddEventWatch(&RenderSystem::WatchWindow, this);
}

// SDL may call a watch from the thread that adds the event, so this only sets an atomic flag for
// the next Render. SDL ignores the result of a watch.
int RenderSystem::WatchWindow(void* self, SDL_Event* e) {
  if (e && IsRedrawEvent(*e)) static_cast<RenderSystem*>(self)->exposed_ = true;
  return 0;
}

void RenderSystem::Shutdown() {
  warmer_.reset();
  if (!backend_) return;
  Screen::SetResolutionHandler(nullptr);
  Screen::SetKeyboardGrabHandler(nullptr);
  if (backend_->window()) SDL_DelEventWatch(&RenderSystem::WatchWindow, this);
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = nullptr;
  render_device::Set(nullptr);
  render_device::SetPictureScale(1);
  backend_.reset();
  if (g_render == this) g_render = nullptr;
}

void RenderSystem::Resize(int w, int h, bool fullScreen) {
  if (!backend_ || w <= 0 || h <= 0) return;
  backend_->Resize(w, h, fullScreen);
  SyncSize();
}

void RenderSystem::GrabKeyboard(bool on) {
  SDL_Window* win = backend_ ? backend_->window() : nullptr;
  if (!win) return;
  // The hint makes the grab take the keyboard itself (not only the pointer); on Windows Alt+F4 then
  // reaches the app as a key instead of closing the window.
  SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, on ? "1" : "0");
  SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, on ? "1" : "0");
  SDL_SetWindowKeyboardGrab(win, on ? SDL_TRUE : SDL_FALSE);
  Log::Info(std::string("Keyboard ") + (on ? "taken from the desktop" : "given back to the desktop") +
            (on && !SDL_GetWindowKeyboardGrab(win) ? " (the grab waits for the window to have the keyboard)" : ""));
}

void RenderSystem::SyncSize() {
  int w = 0, h = 0;
  backend_->Size(w, h);
  w = std::max(1, w), h = std::max(1, h);
  if (SDL_Window* win = backend_->window()) {
    int lw = 0, lh = 0;
    SDL_GetWindowSize(win, &lw, &lh);
    pointScaleX_ = lw > 0 ? static_cast<float>(w) / lw : 1;
    pointScaleY_ = lh > 0 ? static_cast<float>(h) / lh : 1;
  }
  if ((frame_ || !backend_->headless()) && w == width_ && h == height_) return;
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = nullptr;
  width_ = w;
  height_ = h;
  if (backend_->headless()) Frame();
  drewFrame_ = false;
  frameHoldsShown_ = false;
  // Content is drawn to fit the target against its reference height: pictures are uploaded at that size.
  if (referenceHeight_ > 0) render_device::SetPictureScale(static_cast<float>(h) / static_cast<float>(referenceHeight_));
  Screen::SetSize(w, h);
}

SDL_Texture* RenderSystem::Frame() const {
  if (frame_ || !backend_) return frame_;
  frame_ = SDL_CreateTexture(backend_->renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
  if (!frame_) Log::Error(std::string("Cannot make the frame texture: ") + SDL_GetError());
  return frame_;
}

void RenderSystem::SortDrawables() {
  // The registry's order is arbitrary; the kept lists are rebuilt only when drawables came or went or
  // one changed pass, and sorted only when a key changed order.
  bool rebuild = drawableStamp_ != Drawable::registryStamp();
  if (!rebuild) {
    // The pointers may be followed here only because the stamp is unchanged: no drawable has gone
    // since the lists were built.
    for (Item& it : world_)
      if (it.d->drawPass() != Drawable::Pass::World) rebuild = true;
    for (Item& it : overlay_)
      if (it.d->drawPass() != Drawable::Pass::Overlay) rebuild = true;
  }
  if (rebuild) {
    drawableStamp_ = Drawable::registryStamp();
    world_.clear();
    overlay_.clear();
    // The zero keys are filled in just below; the sequence number is fixed for life and is set
    // only here.
    for (Drawable* d : Drawable::All())
      (d->drawPass() == Drawable::Pass::Overlay ? overlay_ : world_).push_back({d, 0, 0, 0, d->drawSequence()});
  }
  for (Item& it : world_) it.layer = it.d->drawLayer(), it.order = it.d->drawOrder(), it.depth = it.d->drawDepth();
  for (Item& it : overlay_) it.order = it.d->drawOrder();
  // The usual frame pays for a linear check instead of a sort.
  if (!std::is_sorted(world_.begin(), world_.end(), WorldBefore)) std::sort(world_.begin(), world_.end(), WorldBefore);
  if (!std::is_sorted(overlay_.begin(), overlay_.end(), OverlayBefore))
    std::sort(overlay_.begin(), overlay_.end(), OverlayBefore);
}

void RenderSystem::Record(DrawList& list) {
  SortDrawables();
  DrawContext ctx(backend_->renderer(), list, width_, height_);
  ctx.Fill(0, 0, width_, height_, Color{0, 0, 0, 1});
  std::vector<Drawable*> enabled;
  enabled.reserve(world_.size());
  for (const Item& it : world_)
    if (it.d->drawEnabled()) enabled.push_back(it.d);

  const float H = static_cast<float>(height_);
  for (Camera* cam : Camera::allCameras()) {
    const Rect pr = cam->pixelRect();
    if (pr.width <= 0 || pr.height <= 0) continue;
    // Edges are rounded, not widths, so that neighbours meet: views of 0 to 100.5 and 100.5 to 201
    // share the edge 101, with no gap or overlap.
    const int x0 = static_cast<int>(std::lround(pr.x)), x1 = static_cast<int>(std::lround(pr.xMax()));
    // Cameras count y upwards and the target downwards: at a height of 1080, a view from 0 to 540
    // covers rows 540 to 1080.
    const int y0 = static_cast<int>(std::lround(H - pr.yMax())), y1 = static_cast<int>(std::lround(H - pr.y));
    ctx.SetBaseClip(x0, y0, x1 - x0, y1 - y0);
    if (cam->clearFlags == CameraClearFlags::SolidColor) {
      Color c = cam->backgroundColor;
      c.a = 1;
      ctx.Fill(x0, y0, x1 - x0, y1 - y0, c);
    }
    const float ppu = cam->pixelsPerUnit();
    const Vec3 p = cam->transform().position();
    ctx.camera = cam;
    // Scales by pixels per unit, flips y and puts the camera's position at the centre of its view.
    // At 100 pixels per unit, a camera at (2, 1) filling 1920 by 1080 gets offsets 760 and 640, so
    // the point (2, 1) lands on (960, 540).
    ctx.view = Affine2D{ppu, 0, 0, -ppu, pr.x + pr.width / 2 - p.x * ppu, H - (pr.y + pr.height / 2) + p.y * ppu};
    for (Drawable* d : enabled) {
      if (!d->DrawsFor(*cam)) continue;
      Guarded([&] { d->Draw(ctx); });
      // Counted per camera: a sprite drawn by two cameras counts twice.
      ++stats_.drawables;
    }
    // Otherwise the overlays would be cut to the last camera's view.
    ctx.ClearBaseClip();
  }

  // Screen overlays: units are drawable pixels, origin bottom-left.
  ctx.camera = nullptr;
  ctx.view = Affine2D{1, 0, 0, -1, 0, H};
  for (const Item& it : overlay_) {
    if (!it.d->drawEnabled()) continue;
    Guarded([&] { it.d->Draw(ctx); });
    ++stats_.drawables;
  }
  stats_.triangles = ctx.triangles();
  stats_.batches = ctx.batches();
}

void RenderSystem::Render() {
  if (!backend_) return;
  SyncSize();
  if (backend_->headless() && !frame_) return;
  SDL_Renderer* r = backend_->renderer();
  stats_ = {};
  render_device::NextFrame();
  list_.Clear();
  Record(list_);
  // Pictures off the screen for a while give their GPU copy back (it is made again when they return).
  if (render_device::Frame() % 60 == 0 && render_device::Frame() > kUndrawnFrames)
    Texture::ReleaseUndrawn(render_device::Frame() - kUndrawnFrames);

  const bool exposed = exposed_.exchange(false);
  const std::uint64_t content = render_device::ContentStamp();
  // In a window a large change is drawn straight into the window; off screen, into the frame texture.
  const bool direct = !backend_->headless();
  DrawList::Clip region{0, 0, width_, height_};
  DrawList::Change change = DrawList::Change::Whole;
  // A texture whose pixels changed (a film frame, a first upload) may show anywhere: all is drawn again.
  if (drewFrame_ && content == shownContent_) change = list_.ChangedRegion(shown_, width_, height_, kStillTolerance, region);
  if (change == DrawList::Change::Same) {
    // Nothing drawn changed (or it moved by less than a pixel): the window keeps showing the last frame.
    // Only when the system asks (expose, resize) is it shown again; otherwise nothing is presented.
    if (exposed && direct) {
      SDL_SetRenderTarget(r, nullptr);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      if (frameHoldsShown_) SDL_RenderCopy(r, frame_, nullptr, nullptr);
      else shown_.Play(r, width_, height_);
      backend_->Present();
      ++framesPresented_;
    }
    return;
  }
  const std::uint64_t whole = static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_);
  const std::uint64_t area = static_cast<std::uint64_t>(region.w) * static_cast<std::uint64_t>(region.h);
  // Only the changed region is drawn again, into the frame texture that holds the last frame. In a window
  // the frame texture is then shown whole; a change of half the window or more is drawn straight into it.
  const bool small = change == DrawList::Change::Region && area * 2 < whole;
  smallRun_ = small ? smallRun_ + 1 : 0;
  const bool partial = change == DrawList::Change::Region && frameHoldsShown_ && (!direct || area * 2 < whole);
  // In a window a small change goes through the frame texture once small changes come in a run (a handle
  // moving on a still screen: from the next frame on only their regions are drawn). Small changes between
  // whole frames that keep coming (a control sliding over a playing film) are drawn whole, straight into the
  // window: making the texture and copying it out would cost more than it saves.
  const bool viaFrame = (!direct || (small && (frameHoldsShown_ || smallRun_ >= kSmallRun))) && Frame();
  SDL_SetRenderTarget(r, viaFrame ? frame_ : nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  list_.Play(r, width_, height_, partial ? &region : nullptr);
  pixelsDrawn_ += partial ? area : whole;
  if (viaFrame && direct) {
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderCopy(r, frame_, nullptr, nullptr);
  }
  SDL_SetRenderTarget(r, nullptr);
  frameHoldsShown_ = viaFrame;
  std::swap(list_, shown_);
  // Textures made while recording (first uploads) belong to this frame.
  shownContent_ = render_device::ContentStamp();
  drewFrame_ = true;
  ++framesDrawn_;
  // Headless frames end as windowed ones do: the drawing is finished inside the frame, and the driver's
  // queue does not grow from frame to frame.
  backend_->Present();
  if (framesPresented_++ == 0) {
    TraceStart("first_present");
    // In a window, the pictures of the scenes to come are rasterised into the cache from now on.
    if (direct) warmer_ = std::make_unique<PictureWarmer>(Paths::contentRoots(), render_device::PictureScale());
  }
}

Image RenderSystem::ReadPixels() const {
  Image img;
  if (!backend_ || !Frame()) return img;
  SDL_Renderer* r = backend_->renderer();
  img.width = width_;
  img.height = height_;
  img.rgba.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  if (!drewFrame_) {
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, frame_);
  // A window's frames go straight to the window: the shown list is played into the frame texture to read it.
  if (!backend_->headless() && !frameHoldsShown_) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    shown_.Play(r, width_, height_);
    frameHoldsShown_ = true;
  }
  if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), width_ * 4) != 0) {
    Log::Error(std::string("Cannot read the frame: ") + SDL_GetError());
    img = {};
  }
  SDL_SetRenderTarget(r, previous);
  // The frame is opaque; some drivers leave alpha undefined.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

bool RenderSystem::Screenshot(const std::filesystem::path& file) {
  if (!backend_) return false;
  // Also true after a change of size, so the file shows the scene at the new size.
  if (!drewFrame_) Render();
  const Image img = ReadPixels();
  return img.SavePng(file);
}

}  // namespace engine
