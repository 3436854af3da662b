#pragma once
// A physics body steered left and right (keys or held arrow buttons) that jumps on request and
// reports what it touches; triggers of objects whose names hold an excepted fragment are not reported.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/rigidbody2d.h"

namespace KivUtils::Characters {

class RocketChar;
using RocketCharHitDelegate = engine::Event<RocketChar*, engine::Collider2D*, const engine::Collision2D&>;
using RocketCharTriggeredDelegate = engine::Event<RocketChar*, engine::Collider2D*>;

class RocketChar : public engine::Component {
 public:
  bool canMove = true;
  float horizontalSpeed = 0.5f;
  float minX = 0, maxX = 0;
  float jumpMaxForce = 500;
  engine::Ref<engine::SceneObject> leftArrow, rightArrow;
  bool goLeft = false, goRight = false;
  std::vector<std::string> exceptioNames{"Arrow"};

  RocketCharHitDelegate RocketCharHit;
  RocketCharTriggeredDelegate RocketCharTriggered;

  // Stops a fall, then pushes up with what is left of jumpMaxForce after the rise already under way.
  void addJump();
  // The force the last addJump added (0 when it added none).
  float lastJumpForce() const { return lastJumpForce_; }

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  static void Describe(engine::Fields<RocketChar>& f);

 private:
  void Step(float delta);
  engine::Ref<engine::Rigidbody2D> body_;
  float lastJumpForce_ = 0;
};
ENGINE_COMPONENT(RocketChar, engine::Component)

}  // namespace KivUtils::Characters
