/*
 * Exposes the canvas group's settings by name and fits an element to the screen's safe area.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/application.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void CanvasGroup::Describe(Fields<CanvasGroup>& f) {
  f.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void SafeArea::Apply() {
  auto* rt = sceneObject().GetComponent<RectTransform>();
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (!rt || w <= 0 || h <= 0) return;
  const Rect s = Screen::safeArea();
  // Anchors are fractions of the screen: 100 of 2000 pixels gives 0.05. Zero offsets below make
  // the rectangle match them exactly.
  rt->anchorMin = {s.x / w, s.y / h};
  rt->anchorMax = {s.xMax() / w, s.yMax() / h};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = {0, 0};
}

}  // namespace engine::ui
