/*
 * Computes canvas rectangles in two directions. MeasureElement works upwards, deriving an
 * element's wishes from its children or graphics, while LayoutTree works downwards, turning
 * anchors into rectangles. At each object LayoutTree first lets the safe area and fitter change
 * the object's own anchors or size, then fixes its rectangle, and then lets ApplyGroup rewrite the
 * children's anchors before descending into them. Groups and fitters therefore only write
 * RectTransform fields, and ChildRect turns these into geometry.
 */
#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine::ui {

void Padding::Describe(Fields<Padding>& f) {
  f.Field("left", &Padding::left).Field("right", &Padding::right).Field("top", &Padding::top).Field("bottom", &Padding::bottom);
}

void LayoutElement::Describe(Fields<LayoutElement>& f) {
  f.Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::minWidth)
      .Field("minHeight", &LayoutElement::minHeight)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

void LayoutGroup::Describe(Fields<LayoutGroup>& f) {
  f.Field("padding", &LayoutGroup::padding)
      .Field("spacing", &LayoutGroup::spacing)
      .Field("childAlignment", &LayoutGroup::childAlignment)
      .Field("childControlWidth", &LayoutGroup::childControlWidth)
      .Field("childControlHeight", &LayoutGroup::childControlHeight)
      .Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
      .Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
}

void ContentSizeFitter::Describe(Fields<ContentSizeFitter>& f) {
  f.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}

// Recurses through nested groups; without an enabled group the object's own graphics decide. A
// LayoutElement on the object has the last word over both. The width matters because a wrapped
// text's height depends on it.
LayoutSizes MeasureElement(SceneObject& o, float width) {
  LayoutSizes s;
  auto* group = o.GetComponent<LayoutGroup>();
  if (group && group->enabled()) {
    const bool vertical = group->axis() == 1;
    const float innerW = width >= 0 ? width - group->padding.left - group->padding.right : -1;
    int n = 0;
    for (SceneObject* c : o.children()) {
      if (!c->activeSelf()) continue;
      auto* rt = c->GetComponent<RectTransform>();
      if (!rt) continue;
      // Inactive children, those without a RectTransform and those that ignore layout take no room
      // here, just as ApplyGroup gives them no place.
      if (auto* le = c->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
      // This is the rectangle of the last layout, so a size the group does not control is measured
      // as it was then.
      const Rect cur = rt->rect();
      // A row cannot tell its children their width yet, so it passes -1.
      LayoutSizes cs = MeasureElement(*c, vertical ? (group->childControlWidth ? innerW : cur.width) : -1);
      if (!group->childControlWidth) cs.minW = cs.prefW = cur.width;
      if (!group->childControlHeight) cs.minH = cs.prefH = cur.height;
      if (vertical) {
        // Sizes add up along the main axis, and the largest counts across it. Flexible sizes are
        // not gathered from children; they come only from the object's own LayoutElement.
        s.minH += cs.minH, s.prefH += cs.prefH;
        s.minW = std::max(s.minW, cs.minW), s.prefW = std::max(s.prefW, cs.prefW);
      } else {
        s.minW += cs.minW, s.prefW += cs.prefW;
        s.minH = std::max(s.minH, cs.minH), s.prefH = std::max(s.prefH, cs.prefH);
      }
      ++n;
    }
    // Gaps lie between children only. In a column with preferred heights 20, 30 and 50, spacing 10
    // and padding 5 at top and bottom, prefH is 100 + 20 + 10 = 130.
    const float gaps = n > 1 ? group->spacing * static_cast<float>(n - 1) : 0;
    if (vertical) s.minH += gaps, s.prefH += gaps;
    else s.minW += gaps, s.prefW += gaps;
    s.minW += group->padding.left + group->padding.right;
    s.prefW += group->padding.left + group->padding.right;
    s.minH += group->padding.top + group->padding.bottom;
    s.prefH += group->padding.top + group->padding.bottom;
  } else {
    for (const auto& c : o.components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || !g->enabled()) continue;
      const Vec2 p = g->preferredSize(width);
      // A negative component means no preference. With several graphics the largest wish counts,
      // and the minimum sizes stay 0.
      if (p.x >= 0) s.prefW = std::max(s.prefW, p.x);
      if (p.y >= 0) s.prefH = std::max(s.prefH, p.y);
    }
  }
  if (auto* le = o.GetComponent<LayoutElement>(); le && le->enabled()) {
    // Zero counts as set, so a LayoutElement can force a size down to nothing; negative values
    // keep the measured one.
    if (le->minWidth >= 0) s.minW = le->minWidth;
    if (le->minHeight >= 0) s.minH = le->minHeight;
    if (le->preferredWidth >= 0) s.prefW = le->preferredWidth;
    if (le->preferredHeight >= 0) s.prefH = le->preferredHeight;
    if (le->flexibleWidth >= 0) s.flexW = le->flexibleWidth;
    if (le->flexibleHeight >= 0) s.flexH = le->flexibleHeight;
  }
  // The minimum wins over a smaller preferred size: min 80 with preferred 50 gives 80.
  s.prefW = std::max(s.prefW, s.minW);
  s.prefH = std::max(s.prefH, s.minH);
  return s;
}

// ---- placement ----

namespace {

using detail::Enabled;

// Returns the rectangle in the child's own space, with the pivot at the origin, and puts the
// pivot's place in the parent's space into pivotPos. Without a RectTransform the child fills its
// parent. Example: in parent {-100, -50, 200, 100}, both anchors (0, 1), size delta (40, 20),
// centre pivot and anchored position (30, -15) give pivotPos (-70, 35) and {-20, -10, 40, 20}.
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
  // Both axes use this one measurement, taken at the width the rectangle has before fitting.
  const LayoutSizes s = MeasureElement(o, current.width);
  auto pick = [](FitMode m, float mn, float pref) { return m == FitMode::MinSize ? mn : pref; };
  if (fit->horizontalFit != FitMode::Unconstrained) {
    // SetSizeWithCurrentAnchors subtracts the anchors' span of parentSize, which still holds the
    // last layout's value until LayoutTree stores the new one.
    rt.parentSize = {parent.width, parent.height};
    rt.SetSizeWithCurrentAnchors(0, pick(fit->horizontalFit, s.minW, s.prefW));
  }
  if (fit->verticalFit != FitMode::Unconstrained) {
    rt.parentSize = {parent.width, parent.height};
    rt.SetSizeWithCurrentAnchors(1, pick(fit->verticalFit, s.minH, s.prefH));
  }
}

void ApplyGroup(SceneObject& o, LayoutGroup& g, Rect r);

}  // namespace

namespace detail {
void LayoutTree(SceneObject& o, Rect parentRect, const Affine2D& parentToCanvas, Canvas* canvas, bool isRoot) {
  RectTransform* rt = o.GetComponent<RectTransform>();
  Rect rect;
  Affine2D m;
  if (isRoot) {
    // The root takes its rectangle from the canvas, so canvas must not be null here, and its own
    // anchors, rotation and scale are not used.
    rect = canvas->rootRect();
  } else {
    // Both steps write the fields that ChildRect reads below, so they must come first. The fitter
    // follows the safe area because it measures with the anchors that one sets.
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
  // The group writes the children's anchors, positions and sizes, so it has to run before they are
  // laid out.
  if (auto* g = Enabled<LayoutGroup>(o)) ApplyGroup(o, *g, rect);
  auto children = [&] {
    for (SceneObject* c : o.children())
      if (c->activeSelf()) LayoutTree(*c, rect, m, canvas, false);
  };
  children();
  // Clamping reads the rectangles of content and viewport, so it needs the children placed first.
  // If it moves the content, the children are laid out again to bring their rectangles up to date
  // in this same pass.
  if (auto* sr = Enabled<ScrollRect>(o)) {
    RectTransform* content = sr->content.get();
    const Vec2 before = content ? content->anchoredPosition : Vec2{};
    sr->Clamp();
    if (content && !(content->anchoredPosition == before)) children();
  }
}
}  // namespace detail

namespace {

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
  // Besides saving work, this keeps kids.size() - 1 below from wrapping around.
  if (kids.empty()) return;
  const Vec2 align = AlignmentPivot(g.childAlignment);  // x: 0 left .. 1 right; y: 1 top .. 0 bottom
  // Size across the main axis. With inner 100 and preferred 60 the child gets 60, or 100 when
  // forced or flexible; a minimum of 120 gives 120 even though it overflows.
  auto crossSize = [](bool control, bool force, float inner, const LayoutSizes& s, float current, bool widthAxis) {
    if (!control) return current;
    const float mn = widthAxis ? s.minW : s.minH, pref = widthAxis ? s.prefW : s.prefH, flex = widthAxis ? s.flexW : s.flexH;
    const float cap = (force || flex > 0) ? inner : std::min(pref, inner);
    return std::max(mn, cap);
  };
  float total = 0, flexTotal = 0;
  for (auto& k : kids) {
    Vec2 dummy;
    // The children are not laid out yet in this pass, so the current size is computed from their
    // anchors instead of read from rect().
    const Rect cur = ChildRect(k.rt, r, dummy);
    if (axis == 1) {
      k.s = MeasureElement(k.rt->sceneObject(), g.childControlWidth ? innerW : cur.width);
      k.w = crossSize(g.childControlWidth, g.childForceExpandWidth, innerW, k.s, cur.width, true);
      // The first measurement settles the width; this second one finds the height at that width,
      // which can differ for wrapped text.
      if (g.childControlWidth) k.s = MeasureElement(k.rt->sceneObject(), k.w);
      k.h = g.childControlHeight ? std::max(k.s.minH, k.s.prefH) : cur.height;
      total += k.h;
      // Forced expansion gives each child a weight of at least 1, so children without a flexible
      // size share the room too.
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
  // Spare room is split by weight: with 300 inside, 200 used and weights 1 and 3, the children
  // grow by 25 and 75. When the children need more than there is, nothing shrinks, and they run
  // past the far edge.
  if (extra > 0 && control && flexTotal > 0) {
    for (auto& k : kids) {
      // The weights must be those summed into flexTotal, or the shares would not add up to extra.
      const float flex = force ? std::max(1.f, axis == 1 ? k.s.flexH : k.s.flexW) : std::max(0.f, axis == 1 ? k.s.flexH : k.s.flexW);
      (axis == 1 ? k.h : k.w) += extra * flex / flexTotal;
    }
    extra = 0;
  }
  // Leftover room goes before the children as the alignment says.
  float cursor = std::max(0.f, extra) * (axis == 1 ? (1 - align.y) : align.x);
  for (auto& k : kids) {
    RectTransform& rt = *k.rt;
    // With both anchors on the parent's top-left corner the span is zero, so sizeDelta is the full
    // size and positions count from that corner.
    rt.anchorMin = rt.anchorMax = {0, 1};
    rt.sizeDelta = {k.w, k.h};
    if (axis == 1) {
      const float x = g.padding.left + (innerW - k.w) * align.x;
      const float yTop = g.padding.top + cursor;
      // y goes up, so distances from the top are negated. A 100 by 40 child with centre pivot, x
      // 10 and yTop 5 lands at (60, -25).
      rt.anchoredPosition = {x + k.w * rt.pivot.x, -(yTop + k.h * (1 - rt.pivot.y))};
      cursor += k.h + g.spacing;
    } else {
      // align.y is 1 at the top, hence 1 - align.y for the share of room left above.
      const float yTop = g.padding.top + (innerH - k.h) * (1 - align.y);
      const float x = g.padding.left + cursor;
      rt.anchoredPosition = {x + k.w * rt.pivot.x, -(yTop + k.h * (1 - rt.pivot.y))};
      cursor += k.w + g.spacing;
    }
  }
}

}  // namespace

}  // namespace engine::ui
