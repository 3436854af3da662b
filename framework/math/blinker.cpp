/*
 * A routine started on each enabling swaps the sprite between two colours while blinking is on and
 * otherwise waits frame by frame. Update separately clears the sprite while blinking is off, if
 * hiding is asked for.
 */
#include "framework/math/blinker.h"

#include "engine/core/scene_object.h"

namespace KivUtils::Math {

void Blinker::Describe(engine::Fields<Blinker>& f) {
  f.Field("fullColor", &Blinker::fullColor)
      .Field("blinkColor", &Blinker::blinkColor)
      .Field("blinkDuration", &Blinker::blinkDuration)
      .Field("blink", &Blinker::blink)
      .Field("hideAfterDisplay", &Blinker::hideAfterDisplay)
      .Field("spriteRenderer", &Blinker::spriteRenderer);
}

void Blinker::Awake() {
  if (!spriteRenderer) spriteRenderer = engine::Ref<engine::SpriteRenderer>(sceneObject().GetComponent<engine::SpriteRenderer>());
}

void Blinker::OnEnable() {
  // Ends the loop of an earlier enabling, so two loops never swap the colour against each other.
  StopRoutine(routine_);
  if (spriteRenderer) spriteRenderer->color = fullColor;
  routine_ = StartRoutine(Blink());
}

engine::Routine Blinker::Blink() {
  for (;;) {
    if (!blink) {
      co_yield engine::wait::EndOfFrame{};
      continue;
    }
    // A sprite hidden by Update differs from fullColor, so blinking resumes with fullColor.
    if (spriteRenderer) spriteRenderer->color = spriteRenderer->color == fullColor ? blinkColor : fullColor;
    co_yield engine::wait::Seconds{blinkDuration};
  }
}

void Blinker::Update() {
  if (hideAfterDisplay && !blink && spriteRenderer) spriteRenderer->color = engine::Color::Clear();
}

}  // namespace KivUtils::Math
