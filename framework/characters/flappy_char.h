#pragma once
// A physics body that flies forward at a constant speed and jumps upwards on each tap, except on taps
// on objects carrying one of the named components (a close button). Inactive (`dead`) until Init().
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/physics/rigidbody2d.h"

namespace KivUtils::Characters {

class FlappyChar : public engine::Component {
 public:
  std::vector<std::string> hitExceptionScriptNames{"GameCloseButton"};
  float forceToAdd = 2;
  float speed = 4;
  bool dead = true;

  void Init() { dead = false; }
  // Whether a tap at the screen point would land on an excepted object.
  bool HitsException(engine::Vec2 screen) const;
  // Impulses added so far (each jump adds one, a finished touch two).
  int jumps() const { return jumps_; }

  void Awake() override;
  void Update() override;
  void LateUpdate() override;

  static void Describe(engine::Fields<FlappyChar>& f);

 private:
  void Jump(int impulses);
  engine::Ref<engine::Rigidbody2D> body_;
  int jumps_ = 0;
};
ENGINE_COMPONENT(FlappyChar, engine::Component)

}  // namespace KivUtils::Characters
