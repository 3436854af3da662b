/*
 * Scrolls by changing the content's anchoredPosition. Drags and wheel steps end in Move, which
 * adds the delta, calls Clamp and raises onValueChanged. Clamp and the normalized positions rest
 * on Limits, which tells how far the content may still shift from where it is now. Limits needs a
 * finished layout but corrects for moves made since, so several moves between two layouts work.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>

namespace engine::ui {

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.get()) return v;
  return sceneObject().GetComponent<RectTransform>();
}

// Results are shifts relative to the current place, in viewport space, not absolute positions.
// They are all 0 when the content or the view is missing.
void ScrollRect::Limits(float& minY, float& maxY, float& minX, float& maxX) const {
  minY = maxY = minX = maxX = 0;
  RectTransform* c = content.get();
  RectTransform* v = View();
  if (!c || !v) return;
  // The content's rectangle in the viewport's space, moved by what changed since the last layout.
  const Affine2D toView = v->toCanvas().Inverse() * c->toCanvas();
  Affine2D parentToView{};
  if (Transform* p = c->transform().parent())
    if (auto* prt = p->sceneObject().GetComponent<RectTransform>()) parentToView = v->toCanvas().Inverse() * prt->toCanvas();
  // The stored matrices do not know moves made since the last layout. Such a move is in the
  // content's parent's space, so it is turned into viewport space, as a vector without
  // translation.
  const Vec2 moved = parentToView.ApplyVector(c->anchoredPosition - c->layoutAnchoredPosition);
  const Rect r = c->rect();
  const Vec2 corners[4] = {toView.Apply({r.x, r.y}), toView.Apply({r.xMax(), r.y}), toView.Apply({r.xMax(), r.yMax()}),
                           toView.Apply({r.x, r.yMax()})};
  float cx0 = corners[0].x, cx1 = cx0, cy0 = corners[0].y, cy1 = cy0;
  // Rotation or scale can swap the corners' order, so the bounding box is taken over all four.
  for (const Vec2& p : corners) cx0 = std::min(cx0, p.x), cx1 = std::max(cx1, p.x), cy0 = std::min(cy0, p.y), cy1 = std::max(cy1, p.y);
  cx0 += moved.x, cx1 += moved.x, cy0 += moved.y, cy1 += moved.y;
  // For a viewport from y 0 to 100 and content 300 high with its top at 100, minY is 0 and maxY
  // 200: it can only move up.
  const Rect vr = v->rect();
  // Allowed shifts of the content from where it is now: its edges may not come inside the viewport's;
  // content smaller than the viewport stays at the top (and left).
  if (cy1 - cy0 > vr.height) minY = vr.yMax() - cy1, maxY = vr.y - cy0;
  else minY = maxY = vr.yMax() - cy1;
  if (cx1 - cx0 > vr.width) minX = vr.xMax() - cx1, maxX = vr.x - cx0;
  else minX = maxX = vr.x - cx0;
}

void ScrollRect::Clamp() {
  RectTransform* c = content.get();
  if (!c || movementType != MovementType::Clamped) return;
  float minY, maxY, minX, maxX;
  Limits(minY, maxY, minX, maxX);
  // Clamping 0 gives the smallest shift that brings the content back into range, and none when it
  // is already there. If the bottom edge sits 20 above the viewport's, maxY is -20 and the content
  // moves down by 20.
  Vec2 shift{std::clamp(0.f, minX, maxX), std::clamp(0.f, minY, maxY)};
  if (!vertical) shift.y = 0;
  if (!horizontal) shift.x = 0;
  // Leaving the position untouched lets LayoutTree see that no second layout is needed.
  if (shift == Vec2{}) return;
  // The shift is in viewport space; anchored positions are in the content's parent's space.
  RectTransform* v = View();
  Affine2D viewToParent{};
  if (Transform* p = c->transform().parent())
    if (auto* prt = p->sceneObject().GetComponent<RectTransform>(); prt && v) viewToParent = prt->toCanvas().Inverse() * v->toCanvas();
  c->anchoredPosition += viewToParent.ApplyVector(shift);
}

float ScrollRect::verticalNormalizedPosition() const {
  float minY, maxY, minX, maxX;
  Limits(minY, maxY, minX, maxX);
  // 1 is the top and 0 the bottom; content with no room to scroll counts as being at the top.
  // Halfway, with minY -100 and maxY 100, the result is 0.5.
  if (maxY - minY <= 1e-4f) return 1;
  // minY: shifting down by |minY| reaches the top; maxY: shifting up reaches the bottom.
  return mathf::Clamp01((0 - minY) / (maxY - minY) * -1 + 1);
}

void ScrollRect::SetVerticalNormalizedPosition(float t) {
  float minY, maxY, minX, maxX;
  Limits(minY, maxY, minX, maxX);
  RectTransform* c = content.get();
  if (!c) return;
  // t = 1 picks minY, the shift to the top, and t = 0 picks maxY, the shift to the bottom. Unlike
  // Move, this raises no event.
  const float target = mathf::LerpUnclamped(maxY, minY, mathf::Clamp01(t));
  c->anchoredPosition.y += target;
}

float ScrollRect::horizontalNormalizedPosition() const {
  float minY, maxY, minX, maxX;
  Limits(minY, maxY, minX, maxX);
  if (maxX - minX <= 1e-4f) return 0;
  return mathf::Clamp01(-maxX / (minX - maxX) * -1);
}

void ScrollRect::SetHorizontalNormalizedPosition(float t) {
  float minY, maxY, minX, maxX;
  Limits(minY, maxY, minX, maxX);
  RectTransform* c = content.get();
  if (!c) return;
  c->anchoredPosition.x += mathf::LerpUnclamped(maxX, minX, mathf::Clamp01(t));
}

// The result is in the space of the content's parent, where anchoredPosition lives, so dragged
// content follows the pointer at any canvas scale.
Vec2 ScrollRect::ScreenToCanvasDelta(Vec2 d) const {
  RectTransform* c = content.get();
  if (!c) return d;
  Transform* p = c->transform().parent();
  auto* prt = p ? p->sceneObject().GetComponent<RectTransform>() : nullptr;
  const Affine2D toScreen = prt ? prt->ToScreen() : c->ToScreen();
  return toScreen.Inverse().ApplyVector(d);
}

void ScrollRect::Move(Vec2 d) {
  RectTransform* c = content.get();
  if (!c) return;
  if (!vertical) d.y = 0;
  if (!horizontal) d.x = 0;
  c->anchoredPosition += d;
  Clamp();
  // Raised after clamping, and also when the clamp has undone the whole move.
  onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  if (RectTransform* c = content.get()) startPos_ = c->anchoredPosition;
  startPointer_ = e.position;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  RectTransform* c = content.get();
  if (!c) return;
  const Vec2 d = ScreenToCanvasDelta(e.position - startPointer_);
  // The target is counted from the start of the drag, not from the last event. A pointer dragged
  // past the limit must therefore come back into range before the content moves again.
  const Vec2 target = startPos_ + Vec2{horizontal ? d.x : 0, vertical ? d.y : 0};
  Move(target - c->anchoredPosition);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {}

void ScrollRect::OnScroll(const PointerEventData& e) {
  // y goes up, so a positive wheel step moves the content down and shows what lies above.
  Vec2 d{e.scrollDelta.x, -e.scrollDelta.y};
  // A list that scrolls only vertically also follows a sideways wheel when there is no vertical
  // step.
  if (vertical && !horizontal) d = {0, d.y != 0 ? d.y : d.x};
  Move(d * scrollSensitivity);
}

void ScrollRect::Describe(Fields<ScrollRect>& f) {
  f.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("vertical", &ScrollRect::vertical)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("movementType", &ScrollRect::movementType)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .Field("onValueChanged", &ScrollRect::onValueChanged);
}

}  // namespace engine::ui
