/*
 * Keeps one looping routine that tweens the object's scale up and back down around the resting
 * scale captured in Awake, and ends it by killing the tween, stopping the routine and restoring
 * that scale.
 */
#include "framework/interface/scale_pulser.h"

#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"

namespace KivUtils::Interface {

void ScalePulser::Awake() { oldScale = transform().localScale(); }

void ScalePulser::startPulsating() { startPulsating(defaultScaleAmount, defaultDuration); }

void ScalePulser::startPulsating(engine::Vec3 scaleAmount, float duration) {
  if (isShaking) return;  // one pulse at a time
  isShaking = true;
  routine_ = StartRoutine(Pulse(scaleAmount, duration));
}

engine::Routine ScalePulser::Pulse(engine::Vec3 scaleAmount, float duration) {
  const float half = duration / 2;
  // With a duration of 1, half is 0.5: half a second to oldScale + scaleAmount, half a second
  // back. Both targets are absolute, so rounding never accumulates across cycles.
  while (isShaking) {
    pulsating = engine::tween::Scale(transform(), oldScale + scaleAmount, half).SetEase(engine::Ease::Linear);
    co_yield engine::wait::Seconds{half};
    pulsating = engine::tween::Scale(transform(), oldScale, half).SetEase(engine::Ease::Linear);
    co_yield engine::wait::Seconds{half};
  }
}

void ScalePulser::endPulsating() {
  if (isShaking) {
    // Tween and routine end before the scale is written below, so neither can overwrite it.
    pulsating.Kill(false);
    StopRoutine(routine_);
    isShaking = false;
  }
  transform().SetLocalScale(oldScale);
}

}  // namespace KivUtils::Interface
