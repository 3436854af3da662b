#pragma once
// Smaller canvas components: CanvasGroup (alpha and pointer blocking for a subtree), RectMask2D (clips
// its subtree to its rectangle, also for pointer hits), EventTrigger (pointer events to scene calls and
// code listeners, clicks with their screen point) and SafeArea (anchors itself to the screen's safe area).
#include "engine/core/registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  static void Describe(Fields<CanvasGroup>& f);
};
ENGINE_COMPONENT(CanvasGroup, Component)

class RectMask2D : public Component {
 public:
  static void Describe(Fields<RectMask2D>&) {}
};
ENGINE_COMPONENT(RectMask2D, Component)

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

class SafeArea : public Component {
 public:
  // Anchors set from engine::Screen's safe area at each layout.
  void Apply();
  static void Describe(Fields<SafeArea>&) {}
};
ENGINE_COMPONENT(SafeArea, Component)

}  // namespace engine::ui
