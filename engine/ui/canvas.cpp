/*
 * Sizes, lays out and draws the tree of interface objects under a root canvas, and maps canvas
 * units to the drawing pass and to screen pixels. Draw lays the tree out first, then walks it from
 * parent to child, carrying alpha and clipping down. The render mode and the usable camera decide
 * the mapping, the pass and the depth, so the methods that test them have to agree. Scale and
 * screen area are worked out anew on each call, not cached.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine::ui {

using detail::Enabled;

// ---- Canvas ----

void Canvas::Awake() { sceneObject().GetOrAddComponent<RectTransform>(); }

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (t->sceneObject().GetComponent<Canvas>()) return false;
  return true;
}

// A camera that is inactive or disabled counts as none. Only a world-space canvas then falls back
// to the main camera; a ScreenSpaceCamera canvas gets null and is treated as an overlay by
// CanvasToPass and drawPass.
Camera* Canvas::eventCamera() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  Camera* c = worldCamera.get();
  if (c && c->isActiveAndEnabled()) return c;
  return renderMode == RenderMode::WorldSpace ? Camera::main() : nullptr;
}

// The part of the screen a screen-space canvas lays out in: its camera's view, and for an overlay the
// main camera's view, so that a letterboxed scene keeps its interface inside the same box as its world
// (a tall window shows the landscape layout whole, between bars, never squeezed). Without a camera, the
// whole screen.
Rect Canvas::screenArea() const {
  Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? eventCamera() : nullptr;
  if (!cam && renderMode != RenderMode::WorldSpace) cam = Camera::main();
  if (cam) {
    const Rect pr = cam->pixelRect();
    // An empty view is passed over, since its zero size would reach the log2 in ScaleFor.
    if (pr.width > 0 && pr.height > 0) return pr;
  }
  return Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// Screen pixels per canvas unit in the screen-space modes. An enabled scaler wins over the
// canvas's own factor, and a factor of zero or less counts as 1 because rootRect divides by the
// result.
static float ScaleOf(const Canvas& c) {
  if (auto* s = c.sceneObject().GetComponent<CanvasScaler>(); s && s->enabled()) {
    const Rect pr = c.screenArea();
    return s->ScaleFor(pr.width, pr.height);
  }
  if (c.renderMode == RenderMode::WorldSpace) return 1;
  return c.scaleFactor > 0 ? c.scaleFactor : 1;
}

Rect Canvas::rootRect() const {
  if (renderMode == RenderMode::WorldSpace) {
    auto* rt = sceneObject().GetComponent<RectTransform>();
    const Vec2 size = rt ? rt->sizeDelta : Vec2{100, 100};
    const Vec2 pv = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    // The pivot lies at the origin: size 200 x 100 with pivot (0, 0.5) gives x = 0, y = -50.
    return {-size.x * pv.x, -size.y * pv.y, size.x, size.y};
  }
  const float s = ScaleOf(*this);
  const Rect pr = screenArea();
  const float w = pr.width / s, h = pr.height / s;
  // Centred on the origin, in canvas units: a 1920 x 1080 area at scale 2 gives {-480, -270, 960,
  // 540}.
  return {-w / 2, -h / 2, w, h};
}

Affine2D Canvas::CanvasToPass() const {
  const float s = ScaleOf(*this);
  switch (renderMode) {
    case RenderMode::WorldSpace: return transform().LocalToWorld();
    case RenderMode::ScreenSpaceCamera:
      if (Camera* cam = eventCamera()) {
        const Vec3 p = cam->transform().position();
        // The pass works in world units here, so pixels are divided out: scale 2 at 100 pixels per
        // unit makes a canvas unit 0.02 world units.
        const float k = s / cam->pixelsPerUnit();
        return {k, 0, 0, k, p.x, p.y};
      }
      [[fallthrough]];
    case RenderMode::ScreenSpaceOverlay:
    default: {
      const Vec2 c = screenArea().center();
      return {s, 0, 0, s, c.x, c.y};
    }
  }
}

Affine2D Canvas::CanvasToScreen() const {
  Camera* cam = eventCamera();
  if (!cam) return CanvasToPass();
  const Rect pr = cam->pixelRect();
  const Vec3 p = cam->transform().position();
  const float ppu = cam->pixelsPerUnit();
  // Puts the camera's position at the centre of its view. With 100 pixels per unit, an
  // 800-pixel-wide view starting at 0 and the camera at x = 1, world x = 2 lands on 200 + 400 -
  // 100 = 500.
  const Affine2D w2s{ppu, 0, 0, ppu, pr.x + pr.width / 2 - p.x * ppu, pr.y + pr.height / 2 - p.y * ppu};
  return w2s * CanvasToPass();
}

void Canvas::Layout() {
  if (!alive()) return;
  scaleFactor = ScaleOf(*this);
  // The root rect must have its current size before LayoutTree runs. A world-space canvas keeps
  // the size it was given.
  if (auto* rt = sceneObject().GetComponent<RectTransform>(); rt && renderMode != RenderMode::WorldSpace) {
    const Rect r = rootRect();
    rt->sizeDelta = {r.width, r.height};
    rt->anchoredPosition = {0, 0};
  }
  detail::LayoutTree(sceneObject(), {}, {}, this, true);
}

namespace {
// Appends without clearing the list, parents before children, the same order in which DrawTree
// paints.
void Collect(SceneObject& o, std::vector<Graphic*>& out) {
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->alive() && g->enabled()) out.push_back(g);
  for (SceneObject* c : o.children()) Collect(*c, out);
}

void DrawTree(SceneObject& o, DrawContext& ctx, const Affine2D& canvasToPass, float alpha) {
  if (!o.activeSelf()) return;
  if (auto* g = Enabled<CanvasGroup>(o)) alpha *= mathf::Clamp01(g->alpha);
  auto* rt = o.GetComponent<RectTransform>();
  const Affine2D model = canvasToPass * (rt ? rt->toCanvas() : Affine2D{});
  if (alpha > 0)
    for (const auto& c : o.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->alive() && g->enabled() && !g->destroyPending())
        Guarded([&] { g->DrawGraphic(ctx, model, alpha); });
  // The clip is pushed after the object's own graphics, so it cuts only the children. It has to be
  // popped before returning, or it would also clip the siblings drawn next.
  const bool mask = rt && Enabled<RectMask2D>(o);
  if (mask) ctx.PushClip(rt->rect(), model);
  for (SceneObject* c : o.children()) DrawTree(*c, ctx, canvasToPass, alpha);
  if (mask) ctx.PopClip();
}
}  // namespace

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const { Collect(sceneObject(), out); }

// A nested canvas is left out because its root's DrawTree already reaches its objects; otherwise
// they would be drawn twice.
bool Canvas::drawEnabled() const { return alive() && !destroyPending() && isActiveAndEnabled() && isRootCanvas(); }

// Must match the space CanvasToPass maps into: pixels for Overlay, world units for World.
Drawable::Pass Canvas::drawPass() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return Pass::Overlay;
  if (renderMode == RenderMode::ScreenSpaceCamera && !eventCamera()) return Pass::Overlay;
  return Pass::World;
}

bool Canvas::DrawsFor(const Camera& cam) const {
  if (renderMode == RenderMode::ScreenSpaceCamera) return eventCamera() == &cam;
  return true;
}

int Canvas::drawLayer() const { return SortingLayerIndex(sortingLayerName); }

float Canvas::drawDepth() const {
  if (renderMode == RenderMode::WorldSpace) return transform().position().z;
  Camera* cam = eventCamera();
  // A canvas with a camera sits 100 beyond that camera's z, so a camera at -10 gives 90.
  return cam ? cam->transform().position().z + 100 : 0;
}

void Canvas::Draw(DrawContext& ctx) {
  Layout();
  DrawTree(sceneObject(), ctx, CanvasToPass(), 1);
}

std::vector<Canvas*> Canvas::allRootCanvases() {
  std::vector<Canvas*> out;
  for (Drawable* d : Drawable::All())
    if (auto* c = dynamic_cast<Canvas*>(d); c && c->drawEnabled()) out.push_back(c);
  return out;
}

void Canvas::Describe(Fields<Canvas>& f) {
  // "sortingLayer" and "sortingLayerName" are two keys for the same member.
  f.Field("renderMode", &Canvas::renderMode)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("sortingLayerName", &Canvas::sortingLayerName)
      .Field("sortingLayer", &Canvas::sortingLayerName)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("scaleFactor", &Canvas::scaleFactor);
}

// ---- CanvasScaler ----

float CanvasScaler::ScaleFor(float w, float h) const {
  float s = scaleFactor;
  if (uiScaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 && referenceResolution.y > 0) {
    // Blending logarithms makes opposite changes cancel: twice the reference width and half its
    // height give 1 and -1, which at a match of 0.5 average to 0, a scale of 1. Match 0 follows
    // the width alone, 1 the height alone.
    const float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    s = std::pow(2.0f, mathf::LerpUnclamped(lw, lh, mathf::Clamp01(matchWidthOrHeight)));
  }
  // The lower bound holds for the fixed factor too, not just for the computed one.
  return std::max(minScale, s);
}

void CanvasScaler::Apply(Canvas& c) const {
  const Rect pr = c.screenArea();
  c.scaleFactor = ScaleFor(pr.width, pr.height);
}

void CanvasScaler::Describe(Fields<CanvasScaler>& f) {
  f.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("minScale", &CanvasScaler::minScale);
}

}  // namespace engine::ui
