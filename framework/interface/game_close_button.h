#pragma once
// The framework's close button of a game inside a chapter: a tap on it, or the back key, steps the
// chapter back to the action before the game (over actions of type NONE) and brings up the chapter
// interface. One exit is taken; a request while a scene is loading is ignored and may come again.
#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Interface {

class GameCloseButton : public engine::Component {
 public:
  bool canExit = true;

  void Start() override;
  void Update() override;
  void OnPointer(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  virtual void doExit();
};
ENGINE_COMPONENT(GameCloseButton, engine::Component)

}  // namespace KivUtils::Interface
