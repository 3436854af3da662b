#pragma once
// Turns its object towards the touch (or a given object): rotation about z = angle of the direction - 90.
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace KivUtils::GameUtil {

class LookAtMouse : public engine::Component {
 public:
  bool AutoLook = true;
  bool clamp = false;
  float minAngle = 0;
  float maxAngle = 180;
  bool IsSleeping() const { return sleeping_; }

  void LookAt(engine::Vec2 worldPoint);
  void LookAtObject(engine::SceneObject* o);
  // From the end of this frame, no looking for s seconds.
  void Sleep(float seconds);
  void WakeUp();

  void Update() override;
  static void Describe(engine::Fields<LookAtMouse>& f);

 private:
  engine::Routine SleepFor(float seconds);
  bool sleeping_ = false;
  engine::RoutineHandle sleep_{};
};
ENGINE_COMPONENT(LookAtMouse, engine::Component)

}  // namespace KivUtils::GameUtil
