/*
 * Converts between a laid-out rectangle and screen points, and edits the anchor-based fields
 * behind it. The queries use what SetLayout last stored, whereas the setters change only the
 * fields, so their effect shows in the queries after the next layout.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/canvas.h"

namespace engine::ui {

Affine2D RectTransform::ToScreen() const {
  if (!canvas_ || !canvas_->alive()) return toCanvas_;
  return canvas_->CanvasToScreen() * toCanvas_;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  // Testing in the element's own space keeps the test exact for rotated and scaled elements.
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
  // Moves one corner and leaves offsetMax alone. With centre pivot, raising the left offset by 10
  // shrinks the width by 10 and shifts the position by 5.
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
  // Needs an up-to-date parentSize: with a parent 200 wide and anchors 0 to 1, size 150 gives
  // sizeDelta.x -50.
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

}  // namespace engine::ui
