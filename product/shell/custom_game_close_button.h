#pragma once
// The close button (X) of a game scene: a tap on it, or the back key, leaves the game: for the chapter's
// page when the game was started from the chapter (the game stays its current element), else for the
// main menu. One exit is taken; a request while a scene is loading is ignored and may come again.
#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"

class CustomGameCloseButton : public engine::Component {
 public:
  bool canExit = true;

  void Start() override;
  void Update() override;
  void OnPointer(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  virtual void DoExit();
};
ENGINE_COMPONENT(CustomGameCloseButton, engine::Component)
