/*
 * Passes pointer events on to listeners and fits a rectangle to the screen's safe area.
 * EventTrigger holds no state of its own between events, while SafeArea overwrites its
 * RectTransform's anchors and offsets at each call.
 */
#include "engine/ui/misc.h"

#include "engine/core/application.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void CanvasGroup::Describe(Fields<CanvasGroup>& f) {
  f.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void EventTrigger::OnPointerEnter(const PointerEventData& e) {
  // Scene calls run before code listeners, and only the latter receive the event data; the other
  // handlers keep this order.
  pointerEnter.Invoke();
  entered.Raise(e);
}
void EventTrigger::OnPointerExit(const PointerEventData& e) {
  pointerExit.Invoke();
  exited.Raise(e);
}
void EventTrigger::OnPointerDown(const PointerEventData& e) {
  pointerDown.Invoke();
  pressed.Raise(e);
}
void EventTrigger::OnPointerUp(const PointerEventData& e) {
  pointerUp.Invoke();
  released.Raise(e);
}
void EventTrigger::OnPointerClick(const PointerEventData& e) {
  pointerClick.Invoke();
  clicked.Raise(e);
}

void EventTrigger::Describe(Fields<EventTrigger>& f) {
  f.Field("pointerEnter", &EventTrigger::pointerEnter)
      .Field("pointerExit", &EventTrigger::pointerExit)
      .Field("pointerDown", &EventTrigger::pointerDown)
      .Field("pointerUp", &EventTrigger::pointerUp)
      .Field("pointerClick", &EventTrigger::pointerClick);
}

void SafeArea::Apply() {
  auto* rt = sceneObject().GetComponent<RectTransform>();
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // A screen without size would make the divisions below meaningless, so the anchors stay as they
  // are.
  if (!rt || w <= 0 || h <= 0) return;
  const Rect s = Screen::safeArea();
  // Pixels become fractions: on a screen 2000 high, a safe area from 100 to 1900 gives anchors
  // 0.05 and 0.95.
  rt->anchorMin = {s.x / w, s.y / h};
  rt->anchorMax = {s.xMax() / w, s.yMax() / h};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = {0, 0};
}

}  // namespace engine::ui
