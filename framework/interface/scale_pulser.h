#pragma once
// Makes its object grow and shrink again, over and over, until told to stop.
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/tween/tween.h"

namespace KivUtils::Interface {

class ScalePulser : public engine::Component {
 public:
  float defaultDuration = 1;
  engine::Vec3 defaultScaleAmount{0.1f, 0.1f, 0};
  engine::Vec3 oldScale{1, 1, 1};
  bool isShaking = false;
  engine::Tween pulsating;

  void Awake() override;
  void startPulsating();
  void startPulsating(engine::Vec3 scaleAmount, float duration);
  // Stops at once and puts the scale back.
  void endPulsating();
  static void Describe(engine::Fields<ScalePulser>& f) {
    f.Field("defaultDuration", &ScalePulser::defaultDuration).Field("defaultScaleAmount", &ScalePulser::defaultScaleAmount);
  }

 private:
  engine::Routine Pulse(engine::Vec3 scaleAmount, float duration);
  engine::RoutineHandle routine_;
};
ENGINE_COMPONENT(ScalePulser, engine::Component)

}  // namespace KivUtils::Interface
