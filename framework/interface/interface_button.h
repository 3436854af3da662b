#pragma once
// Menu buttons on sprites: InterfaceButton (pointer feedback only; the main interface listens to its
// events) and InterfaceCloseButton (a tap or the Escape / back key quits the application; in kiosk
// mode only through the parental gate).
#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Interface {

class InterfaceButton : public engine::Component {
 public:
  engine::Ref<KivUtils::Events::MouseEventSystem> mEventSystem;

  void Awake() override;
  void OnDestroy() override;
  // EXIT resets the pointer's look; CLICK to UP do nothing; a value outside the list is an argument error.
  void HandleMouseEvent(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
};
ENGINE_COMPONENT(InterfaceButton, engine::Component)

class InterfaceCloseButton : public engine::Component {
 public:
  engine::Ref<KivUtils::Events::MouseEventSystem> mouseEventSystem;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void HandleMouseEvent(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  static void CloseApp();
};
ENGINE_COMPONENT(InterfaceCloseButton, engine::Component)

}  // namespace KivUtils::Interface
