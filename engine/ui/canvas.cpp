#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/misc.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine::ui {

// ---- RectTransform ----

Affine2D RectTransform::ToScreen() const {
  if (!canvas_ || !canvas_->alive()) return toCanvas_;
  return canvas_->CanvasToScreen() * toCanvas_;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  const Vec2 local = ToScreen().Inverse().Apply(screen);
  return rect_.Contains(local);
}

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
  const Affine2D m = ToScreen();
  out[0] = m.Apply({rect_.x, rect_.y});
  out[1] = m.Apply({rect_.x, rect_.yMax()});
  out[2] = m.Apply({rect_.xMax(), rect_.yMax()});
  out[3] = m.Apply({rect_.xMax(), rect_.y});
}

void RectTransform::SetOffsetMin(Vec2 v) {
  const Vec2 offsetChange = v - offsetMin();
  sizeDelta -= offsetChange;
  anchoredPosition += Vec2{offsetChange.x * (1 - pivot.x), offsetChange.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 v) {
  const Vec2 offsetChange = v - offsetMax();
  sizeDelta += offsetChange;
  anchoredPosition += Vec2{offsetChange.x * pivot.x, offsetChange.y * pivot.y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const float span = axis == 0 ? parentSize.x * (anchorMax.x - anchorMin.x) : parentSize.y * (anchorMax.y - anchorMin.y);
  if (axis == 0) sizeDelta.x = size - span;
  else sizeDelta.y = size - span;
}

void RectTransform::AnchorAt(Vec2 p) {
  anchorMin = anchorMax = pivot = p;
  anchoredPosition = {0, 0};
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

void RectTransform::Describe(Fields<RectTransform>& f) {
  f.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

// ---- layout ----

namespace {

template <class T>
T* Enabled(SceneObject& o) {
  T* c = o.GetComponent<T>();
  return c && c->enabled() && c->alive() ? c : nullptr;
}

Rect ChildRect(const RectTransform* rt, Rect parent, Vec2& pivotPos) {
  const Vec2 pMin{parent.x, parent.y}, pSize{parent.width, parent.height};
  const Vec2 amin = rt ? rt->anchorMin : Vec2{0, 0}, amax = rt ? rt->anchorMax : Vec2{1, 1};
  const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
  const Vec2 sd = rt ? rt->sizeDelta : Vec2{0, 0}, ap = rt ? rt->anchoredPosition : Vec2{0, 0};
  const Vec2 aMin{pMin.x + pSize.x * amin.x, pMin.y + pSize.y * amin.y};
  const Vec2 aMax{pMin.x + pSize.x * amax.x, pMin.y + pSize.y * amax.y};
  const Vec2 size{aMax.x - aMin.x + sd.x, aMax.y - aMin.y + sd.y};
  pivotPos = {aMin.x + (aMax.x - aMin.x) * pivot.x + ap.x, aMin.y + (aMax.y - aMin.y) * pivot.y + ap.y};
  return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
}

void ApplyFitter(SceneObject& o, RectTransform& rt, Rect parent) {
  auto* fit = Enabled<ContentSizeFitter>(o);
  if (!fit) return;
  Vec2 pp;
  const Rect current = ChildRect(&rt, parent, pp);
  const LayoutSizes s = MeasureElement(o, current.width);
  auto pick = [](FitMode m, float mn, float pref) { return m == FitMode::MinSize ? mn : pref; };
  if (fit->horizontalFit != FitMode::Unconstrained) {
    rt.parentSize = {parent.width, parent.height};
    rt.SetSizeWithCurrentAnchors(0, pick(fit->horizontalFit, s.minW, s.prefW));
  }
  if (fit->verticalFit != FitMode::Unconstrained) {
    rt.parentSize = {parent.width, parent.height};
    rt.SetSizeWithCurrentAnchors(1, pick(fit->verticalFit, s.minH, s.prefH));
  }
}

void ApplyGroup(SceneObject& o, LayoutGroup& g, Rect r);

void LayoutTree(SceneObject& o, Rect parentRect, const Affine2D& parentToCanvas, Canvas* canvas, bool isRoot) {
  RectTransform* rt = o.GetComponent<RectTransform>();
  Rect rect;
  Affine2D m;
  if (isRoot) {
    rect = canvas->rootRect();
  } else {
    if (auto* sa = Enabled<SafeArea>(o); sa && rt) sa->Apply();
    if (rt) ApplyFitter(o, *rt, parentRect);
    Vec2 pivotPos;
    rect = ChildRect(rt, parentRect, pivotPos);
    const Transform& t = o.transform();
    m = parentToCanvas * Affine2D::TRS(pivotPos, t.localRotation(), t.localScale().xy());
  }
  if (rt) {
    rt->SetLayout(rect, m, canvas);
    rt->parentSize = {parentRect.width, parentRect.height};
  }
  if (auto* g = Enabled<LayoutGroup>(o)) ApplyGroup(o, *g, rect);
  auto children = [&] {
    for (SceneObject* c : o.children())
      if (c->activeSelf()) LayoutTree(*c, rect, m, canvas, false);
  };
  children();
  if (auto* sr = Enabled<ScrollRect>(o)) {
    RectTransform* content = sr->content.get();
    const Vec2 before = content ? content->anchoredPosition : Vec2{};
    sr->Clamp();
    if (content && !(content->anchoredPosition == before)) children();
  }
}

// Places the children of a layout group in a column (axis 1) or row (axis 0).
void ApplyGroup(SceneObject& o, LayoutGroup& g, Rect r) {
  struct Child {
    RectTransform* rt;
    LayoutSizes s;
    float w = 0, h = 0;
  };
  std::vector<Child> kids;
  const float innerW = r.width - g.padding.left - g.padding.right;
  const float innerH = r.height - g.padding.top - g.padding.bottom;
  const int axis = g.axis();
  for (SceneObject* c : o.children()) {
    if (!c->activeSelf()) continue;
    auto* rt = c->GetComponent<RectTransform>();
    if (!rt) continue;
    if (auto* le = Enabled<LayoutElement>(*c); le && le->ignoreLayout) continue;
    Child k{rt, {}};
    kids.push_back(k);
  }
  if (kids.empty()) return;
  const Vec2 align = AlignmentPivot(g.childAlignment);  // x: 0 left .. 1 right; y: 1 top .. 0 bottom
  auto crossSize = [](bool control, bool force, float inner, const LayoutSizes& s, float current, bool widthAxis) {
    if (!control) return current;
    const float mn = widthAxis ? s.minW : s.minH, pref = widthAxis ? s.prefW : s.prefH, flex = widthAxis ? s.flexW : s.flexH;
    const float cap = (force || flex > 0) ? inner : std::min(pref, inner);
    return std::max(mn, cap);
  };
  float total = 0, flexTotal = 0;
  for (auto& k : kids) {
    Vec2 dummy;
    const Rect cur = ChildRect(k.rt, r, dummy);
    if (axis == 1) {
      k.s = MeasureElement(k.rt->sceneObject(), g.childControlWidth ? innerW : cur.width);
      k.w = crossSize(g.childControlWidth, g.childForceExpandWidth, innerW, k.s, cur.width, true);
      if (g.childControlWidth) k.s = MeasureElement(k.rt->sceneObject(), k.w);
      k.h = g.childControlHeight ? std::max(k.s.minH, k.s.prefH) : cur.height;
      total += k.h;
      flexTotal += g.childForceExpandHeight ? std::max(1.f, k.s.flexH) : std::max(0.f, k.s.flexH);
    } else {
      k.s = MeasureElement(k.rt->sceneObject(), -1);
      k.h = crossSize(g.childControlHeight, g.childForceExpandHeight, innerH, k.s, cur.height, false);
      k.w = g.childControlWidth ? std::max(k.s.minW, k.s.prefW) : cur.width;
      total += k.w;
      flexTotal += g.childForceExpandWidth ? std::max(1.f, k.s.flexW) : std::max(0.f, k.s.flexW);
    }
  }
  total += g.spacing * static_cast<float>(kids.size() - 1);
  const float inner = axis == 1 ? innerH : innerW;
  float extra = inner - total;
  const bool control = axis == 1 ? g.childControlHeight : g.childControlWidth;
  const bool force = axis == 1 ? g.childForceExpandHeight : g.childForceExpandWidth;
  if (extra > 0 && control && flexTotal > 0) {
    for (auto& k : kids) {
      const float flex = force ? std::max(1.f, axis == 1 ? k.s.flexH : k.s.flexW) : std::max(0.f, axis == 1 ? k.s.flexH : k.s.flexW);
      (axis == 1 ? k.h : k.w) += extra * flex / flexTotal;
    }
    extra = 0;
  }
  // Leftover room goes before the children as the alignment says.
  float cursor = std::max(0.f, extra) * (axis == 1 ? (1 - align.y) : align.x);
  for (auto& k : kids) {
    RectTransform& rt = *k.rt;
    rt.anchorMin = rt.anchorMax = {0, 1};
    rt.sizeDelta = {k.w, k.h};
    if (axis == 1) {
      const float x = g.padding.left + (innerW - k.w) * align.x;
      const float yTop = g.padding.top + cursor;
      rt.anchoredPosition = {x + k.w * rt.pivot.x, -(yTop + k.h * (1 - rt.pivot.y))};
      cursor += k.h + g.spacing;
    } else {
      const float yTop = g.padding.top + (innerH - k.h) * (1 - align.y);
      const float x = g.padding.left + cursor;
      rt.anchoredPosition = {x + k.w * rt.pivot.x, -(yTop + k.h * (1 - rt.pivot.y))};
      cursor += k.w + g.spacing;
    }
  }
}

}  // namespace

// ---- Canvas ----

void Canvas::Awake() { sceneObject().GetOrAddComponent<RectTransform>(); }

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (t->sceneObject().GetComponent<Canvas>()) return false;
  return true;
}

Camera* Canvas::eventCamera() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  Camera* c = worldCamera.get();
  if (c && c->isActiveAndEnabled()) return c;
  return renderMode == RenderMode::WorldSpace ? Camera::main() : nullptr;
}

static float ScaleOf(const Canvas& c) {
  if (auto* s = c.sceneObject().GetComponent<CanvasScaler>(); s && s->enabled()) {
    Camera* cam = c.renderMode == RenderMode::ScreenSpaceCamera ? c.eventCamera() : nullptr;
    const Rect pr = cam ? cam->pixelRect() : Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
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
    return {-size.x * pv.x, -size.y * pv.y, size.x, size.y};
  }
  const float s = ScaleOf(*this);
  Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? eventCamera() : nullptr;
  const Rect pr = cam ? cam->pixelRect() : Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  const float w = pr.width / s, h = pr.height / s;
  return {-w / 2, -h / 2, w, h};
}

Affine2D Canvas::CanvasToPass() const {
  const float s = ScaleOf(*this);
  switch (renderMode) {
    case RenderMode::WorldSpace: return transform().LocalToWorld();
    case RenderMode::ScreenSpaceCamera:
      if (Camera* cam = eventCamera()) {
        const Vec3 p = cam->transform().position();
        const float k = s / cam->pixelsPerUnit();
        return {k, 0, 0, k, p.x, p.y};
      }
      [[fallthrough]];
    case RenderMode::ScreenSpaceOverlay:
    default:
      return {s, 0, 0, s, Screen::width() / 2.0f, Screen::height() / 2.0f};
  }
}

Affine2D Canvas::CanvasToScreen() const {
  Camera* cam = eventCamera();
  if (!cam) return CanvasToPass();
  const Rect pr = cam->pixelRect();
  const Vec3 p = cam->transform().position();
  const float ppu = cam->pixelsPerUnit();
  const Affine2D w2s{ppu, 0, 0, ppu, pr.x + pr.width / 2 - p.x * ppu, pr.y + pr.height / 2 - p.y * ppu};
  return w2s * CanvasToPass();
}

void Canvas::Layout() {
  if (!alive()) return;
  scaleFactor = ScaleOf(*this);
  if (auto* rt = sceneObject().GetComponent<RectTransform>(); rt && renderMode != RenderMode::WorldSpace) {
    const Rect r = rootRect();
    rt->sizeDelta = {r.width, r.height};
    rt->anchoredPosition = {0, 0};
  }
  LayoutTree(sceneObject(), {}, {}, this, true);
}

namespace {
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
  const bool mask = rt && Enabled<RectMask2D>(o);
  if (mask) ctx.PushClip(rt->rect(), model);
  for (SceneObject* c : o.children()) DrawTree(*c, ctx, canvasToPass, alpha);
  if (mask) ctx.PopClip();
}
}  // namespace

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const { Collect(sceneObject(), out); }

bool Canvas::drawEnabled() const { return alive() && !destroyPending() && isActiveAndEnabled() && isRootCanvas(); }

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
    const float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    s = std::pow(2.0f, mathf::LerpUnclamped(lw, lh, mathf::Clamp01(matchWidthOrHeight)));
  }
  return std::max(minScale, s);
}

void CanvasScaler::Apply(Canvas& c) const {
  c.scaleFactor = ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

void CanvasScaler::Describe(Fields<CanvasScaler>& f) {
  f.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("minScale", &CanvasScaler::minScale);
}

}  // namespace engine::ui
