#pragma once
// Continue and restart buttons of a closing scene: continue goes back to the chapter interface,
// restart plays the game given by the two class-level indices again.
#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Interface {

class GameControl : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> continueButton, restartButton;
  static inline std::int32_t lastOutroCapIndex = 0;
  static inline std::int32_t lastOutroGameIndex = 0;

  void Awake() override;
  void OnDestroy() override;
  void doContinueClick(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  void doRestartClick(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  static void Describe(engine::Fields<GameControl>& f) {
    f.Field("continueButton", &GameControl::continueButton).Field("restartButton", &GameControl::restartButton);
  }

 private:
  engine::Ref<KivUtils::Events::MouseEventSystem> continueEvents_, restartEvents_;
};
ENGINE_COMPONENT(GameControl, engine::Component)

}  // namespace KivUtils::Interface
