#pragma once
// Automatic layout: vertical and horizontal layout groups place their children in a column or a row,
// a layout element states a child's min / preferred / flexible sizes, and a content size fitter sizes
// its own rectangle to what its contents prefer. Canvases run the layout before input and drawing.
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/render/text_style.h"

namespace engine::ui {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  static void Describe(Fields<Padding>& f);
};

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  // -1: not set.
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  static void Describe(Fields<LayoutElement>& f);
};
ENGINE_COMPONENT(LayoutElement, Component)

class LayoutGroup : public Component {
 public:
  Padding padding;
  float spacing = 0;
  // Where the children sit when they take less room than there is (the nine-point names).
  TextAlignment childAlignment = TextAlignment::TopLeft;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  // 1 for a vertical group (y is the main axis), 0 for a horizontal one.
  virtual int axis() const = 0;
  static void Describe(Fields<LayoutGroup>& f);
};
ENGINE_COMPONENT(LayoutGroup, Component)

class VerticalLayoutGroup : public LayoutGroup {
 public:
  int axis() const override { return 1; }
};
ENGINE_COMPONENT(VerticalLayoutGroup, LayoutGroup)

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  int axis() const override { return 0; }
};
ENGINE_COMPONENT(HorizontalLayoutGroup, LayoutGroup)

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  static void Describe(Fields<ContentSizeFitter>& f);
};
ENGINE_COMPONENT(ContentSizeFitter, Component)

class RectTransform;

// Measured sizes of an element (canvas units).
struct LayoutSizes {
  float minW = 0, prefW = 0, flexW = 0, minH = 0, prefH = 0, flexH = 0;
};
// What an element asks of a layout group; `width` is the width it will get (for wrapped text), < 0 unknown.
LayoutSizes MeasureElement(SceneObject& o, float width);

class Canvas;

namespace detail {
// The component of type T on o when it is enabled and alive.
template <class T>
T* Enabled(SceneObject& o) {
  T* c = o.GetComponent<T>();
  return c && c->enabled() && c->alive() ? c : nullptr;
}
// Places o's subtree: each rectangle from its anchors inside its parent's, then fitters, safe areas,
// layout groups and scroll clamping. At the root, the canvas's own rectangle.
void LayoutTree(SceneObject& o, Rect parentRect, const Affine2D& parentToCanvas, Canvas* canvas, bool isRoot);
}  // namespace detail

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::FitMode, {"Unconstrained", engine::ui::FitMode::Unconstrained},
            {"MinSize", engine::ui::FitMode::MinSize}, {"PreferredSize", engine::ui::FitMode::PreferredSize})
