/*
 * Forwards each pointer callback twice, first to the SceneEvent without arguments, then to the
 * matching code event with the full PointerEventData.
 */
#include "engine/ui/event_trigger.h"

namespace engine::ui {

void EventTrigger::OnPointerEnter(const PointerEventData& e) {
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

// Registers the five SceneEvents alone. The code events are not described, so their listeners have
// to be added from code.
void EventTrigger::Describe(Fields<EventTrigger>& f) {
  f.Field("pointerEnter", &EventTrigger::pointerEnter)
      .Field("pointerExit", &EventTrigger::pointerExit)
      .Field("pointerDown", &EventTrigger::pointerDown)
      .Field("pointerUp", &EventTrigger::pointerUp)
      .Field("pointerClick", &EventTrigger::pointerClick);
}

}  // namespace engine::ui
