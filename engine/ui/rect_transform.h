#pragma once
// The rectangle of a canvas element, placed in its parent's rectangle by anchors (fractions of the
// parent), a pivot (fraction of itself), an anchored position (pivot offset from the anchor point) and
// a size delta (size beyond the anchors' span). Units are canvas units; y goes up. The object's local
// rotation and scale apply around the pivot. The canvas lays everything out each frame.
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"

namespace engine::ui {

class Canvas;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Laid-out rectangle in its own space (origin at the pivot), valid after the canvas's layout.
  Rect rect() const { return rect_; }
  // Own space to the root canvas's space.
  const Affine2D& toCanvas() const { return toCanvas_; }
  // The root canvas it was last laid out in (null outside canvases).
  Canvas* canvas() const { return canvas_; }
  // Own space to screen points (drawable pixels, bottom-left origin), as last laid out.
  Affine2D ToScreen() const;
  // Whether a screen point falls inside the rectangle.
  bool ContainsScreenPoint(Vec2 screen) const;
  // Its rectangle's corners in screen points: bottom-left, top-left, top-right, bottom-right.
  void GetScreenCorners(Vec2 out[4]) const;

  // Edges relative to the anchors (bottom-left and top-right).
  Vec2 offsetMin() const { return anchoredPosition - Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
  Vec2 offsetMax() const { return anchoredPosition + Vec2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)}; }
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Makes the size along one axis (0: x, 1: y) `size`, keeping anchors and pivot.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Anchors and pivot to one point of the parent, e.g. (1, 1) for the top-right corner.
  void AnchorAt(Vec2 point);
  // Fills the parent.
  void Stretch();

  static void Describe(Fields<RectTransform>& f);

  // ---- set by the layout ----
  void SetLayout(Rect r, const Affine2D& toCanvas, Canvas* c) {
    layoutAnchoredPosition = anchoredPosition;
    rect_ = r;
    toCanvas_ = toCanvas;
    canvas_ = c;
  }
  // Last computed size of the parent (to keep sizes when a layout group sets them).
  Vec2 parentSize{0, 0};
  // The anchored position the last layout used (moves since then are not in rect()/toCanvas() yet).
  Vec2 layoutAnchoredPosition{0, 0};

 private:
  Rect rect_{};
  Affine2D toCanvas_{};
  Canvas* canvas_ = nullptr;
};
ENGINE_COMPONENT(RectTransform, Component)

}  // namespace engine::ui
