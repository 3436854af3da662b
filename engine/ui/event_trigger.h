#pragma once
// EventTrigger: pointer events to scene calls and code listeners, clicks with their screen point.
#include "engine/core/registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
 public:
  SceneEvent pointerEnter, pointerExit, pointerDown, pointerUp, pointerClick;
  // Code listeners with the event (its screen point in `position`).
  Event<const PointerEventData&> entered, exited, pressed, released, clicked;

  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  static void Describe(Fields<EventTrigger>& f);
};
ENGINE_COMPONENT(EventTrigger, Component)

}  // namespace engine::ui
