/*
 * Turns the object towards a world point, taken from the first touch that began or moved in a
 * frame, or passed in by a caller. A timed sleep makes LookAt ignore requests from either source.
 */
#include "framework/gameutil/look_at_mouse.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace KivUtils::GameUtil {

void LookAtMouse::Describe(engine::Fields<LookAtMouse>& f) {
  f.Field("AutoLook", &LookAtMouse::AutoLook)
      .Field("clamp", &LookAtMouse::clamp)
      .Field("minAngle", &LookAtMouse::minAngle)
      .Field("maxAngle", &LookAtMouse::maxAngle)
      .Method("WakeUp", &LookAtMouse::WakeUp)
      .Method("Sleep", &LookAtMouse::Sleep);
}

void LookAtMouse::Update() {
  if (!AutoLook || engine::Input::touchCount() == 0) return;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  for (const engine::Touch& t : engine::Input::touches()) {
    if (t.phase == engine::TouchPhase::Began || t.phase == engine::TouchPhase::Moved) {
      LookAt(cam->ScreenToWorld(t.position));
      return;
    }
  }
}

void LookAtMouse::LookAt(engine::Vec2 p) {
  if (sleeping_) return;
  const engine::Vec2 d = p - transform().position().xy();
  const float len = d.Length();
  // A point on the object itself gives no direction and would divide by zero.
  if (len <= 0) return;
  float angle = std::atan2(d.y / len, d.x / len) * engine::mathf::kRad2Deg;
  // Limits apply before the 90 degree offset: a point straight above gives 90, then rotation 0.
  // minAngle must not exceed maxAngle.
  if (clamp) angle = std::clamp(angle, minAngle, maxAngle);
  transform().SetRotation(angle - 90);
}

void LookAtMouse::LookAtObject(engine::SceneObject* o) {
  if (o) LookAt(o->transform().position().xy());
}

void LookAtMouse::Sleep(float seconds) {
  // Otherwise the earlier routine would end the new sleep too soon.
  StopRoutine(sleep_);
  sleep_ = StartRoutine(SleepFor(seconds));
}

engine::Routine LookAtMouse::SleepFor(float seconds) {
  co_yield engine::wait::EndOfFrame{};
  sleeping_ = true;
  co_yield engine::wait::Seconds{seconds};
  sleeping_ = false;
}

void LookAtMouse::WakeUp() {
  // Also cancels a sleep still waiting for the end of the frame.
  StopRoutine(sleep_);
  sleeping_ = false;
}

}  // namespace KivUtils::GameUtil
