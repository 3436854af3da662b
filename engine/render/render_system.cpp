#include "engine/render/render_system.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/device.h"
#include "engine/render/draw_context.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {
RenderSystem* g_render = nullptr;

std::uint8_t To8(float v) { return static_cast<std::uint8_t>(mathf::Clamp01(v) * 255.0f + 0.5f); }

struct Item {
  Drawable* d;
  int layer, order;
  float depth;
  std::uint64_t seq;
};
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
  backend_ = RenderBackend::Create(headless, w, h, e.project().productName);
  if (!backend_) return;
  g_render = this;
  render_device::Set(backend_->renderer());
  Log::Info(std::string("Renderer: ") + backend_->name());
  SyncSize();
  Screen::SetResolutionHandler([this](int rw, int rh, bool full) { Resize(rw, rh, full); });
}

void RenderSystem::Shutdown() {
  if (!backend_) return;
  Screen::SetResolutionHandler(nullptr);
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = nullptr;
  render_device::Set(nullptr);
  backend_.reset();
  if (g_render == this) g_render = nullptr;
}

void RenderSystem::Resize(int w, int h, bool fullScreen) {
  if (!backend_ || w <= 0 || h <= 0) return;
  backend_->Resize(w, h, fullScreen);
  SyncSize();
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
  if (frame_ && w == width_ && h == height_) return;
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = SDL_CreateTexture(backend_->renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!frame_) Log::Error(std::string("Cannot make the frame texture: ") + SDL_GetError());
  width_ = w;
  height_ = h;
  drewFrame_ = false;
  Screen::SetSize(w, h);
}

void RenderSystem::Render() {
  if (!backend_ || !frame_) return;
  SyncSize();
  SDL_Renderer* r = backend_->renderer();
  SDL_SetRenderTarget(r, frame_);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  stats_ = {};

  std::vector<Drawable*> world, overlay;
  for (Drawable* d : Drawable::All()) {
    if (!d->drawEnabled()) continue;
    (d->drawPass() == Drawable::Pass::Overlay ? overlay : world).push_back(d);
  }

  DrawContext ctx(r, width_, height_);
  const float H = static_cast<float>(height_);
  std::vector<Item> items;
  for (Camera* cam : Camera::allCameras()) {
    const Rect pr = cam->pixelRect();
    if (pr.width <= 0 || pr.height <= 0) continue;
    const int x0 = static_cast<int>(std::lround(pr.x)), x1 = static_cast<int>(std::lround(pr.xMax()));
    const int y0 = static_cast<int>(std::lround(H - pr.yMax())), y1 = static_cast<int>(std::lround(H - pr.y));
    ctx.SetBaseClip(x0, y0, x1 - x0, y1 - y0);
    if (cam->clearFlags == CameraClearFlags::SolidColor) {
      const Color c = cam->backgroundColor;
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r, To8(c.r), To8(c.g), To8(c.b), 255);
      SDL_Rect rc{x0, y0, x1 - x0, y1 - y0};
      SDL_RenderFillRect(r, &rc);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    }
    const float ppu = cam->pixelsPerUnit();
    const Vec3 p = cam->transform().position();
    ctx.camera = cam;
    ctx.view = Affine2D{ppu, 0, 0, -ppu, pr.x + pr.width / 2 - p.x * ppu, H - (pr.y + pr.height / 2) + p.y * ppu};
    items.clear();
    for (Drawable* d : world)
      if (d->DrawsFor(*cam)) items.push_back({d, d->drawLayer(), d->drawOrder(), d->drawDepth(), d->drawSequence()});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      if (a.depth != b.depth) return a.depth > b.depth;
      return a.seq < b.seq;
    });
    for (const Item& it : items) {
      Guarded([&] { it.d->Draw(ctx); });
      ++stats_.drawables;
    }
    ctx.ClearBaseClip();
  }

  // Screen overlays: units are drawable pixels, origin bottom-left.
  ctx.camera = nullptr;
  ctx.view = Affine2D{1, 0, 0, -1, 0, H};
  items.clear();
  for (Drawable* d : overlay) items.push_back({d, d->drawLayer(), d->drawOrder(), 0, d->drawSequence()});
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
  for (const Item& it : items) {
    Guarded([&] { it.d->Draw(ctx); });
    ++stats_.drawables;
  }
  stats_.triangles = ctx.triangles();
  stats_.batches = ctx.batches();

  SDL_SetRenderTarget(r, nullptr);
  drewFrame_ = true;
  if (!backend_->headless()) {
    SDL_RenderCopy(r, frame_, nullptr, nullptr);
    backend_->Present();
  }
}

Image RenderSystem::ReadPixels() const {
  Image img;
  if (!backend_ || !frame_) return img;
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
  if (!drewFrame_) Render();
  const Image img = ReadPixels();
  return img.SavePng(file);
}

}  // namespace engine
