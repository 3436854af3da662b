#pragma once
// A caret: makes a sprite alternate between two colours every blinkDuration seconds of game time
// while `blink` is set; with hideAfterDisplay it is invisible while not blinking.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/render/sprite_renderer.h"

namespace KivUtils::Math {

class Blinker : public engine::Component {
 public:
  engine::Color fullColor{1, 1, 1, 1};
  engine::Color blinkColor{1, 1, 1, 0.8f};
  float blinkDuration = 0.3f;
  bool blink = false;
  bool hideAfterDisplay = false;
  // The sprite coloured; its own when not set.
  engine::Ref<engine::SpriteRenderer> spriteRenderer;

  void Awake() override;
  // Each enabling starts again from fullColor.
  void OnEnable() override;
  void Update() override;

  static void Describe(engine::Fields<Blinker>& f);

 private:
  engine::Routine Blink();
  engine::RoutineHandle routine_{};
};
ENGINE_COMPONENT(Blinker, engine::Component)

}  // namespace KivUtils::Math
