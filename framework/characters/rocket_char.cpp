/*
 * Steers an object sideways in fixed steps, pushes it upwards on addJump, and passes trigger and
 * collision callbacks on as events. Awake looks up the body and ties the arrow buttons to goLeft
 * and goRight; FixedUpdate combines those flags with the keys and hands a signed step to Step,
 * which checks the range. Jumps need the body, whereas steering falls back to the transform.
 */
#include "framework/characters/rocket_char.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Characters {

using engine::Input;
using engine::KeyCode;
using Events::MouseEventType;

void RocketChar::Describe(engine::Fields<RocketChar>& f) {
  f.Field("canMove", &RocketChar::canMove)
      .Field("horizontalSpeed", &RocketChar::horizontalSpeed)
      .Field("minX", &RocketChar::minX)
      .Field("maxX", &RocketChar::maxX)
      .Field("jumpMaxForce", &RocketChar::jumpMaxForce)
      .Field("leftArrow", &RocketChar::leftArrow)
      .Field("rightArrow", &RocketChar::rightArrow)
      .Field("exceptioNames", &RocketChar::exceptioNames);
}

void RocketChar::Awake() {
  body_ = engine::Ref<engine::Rigidbody2D>(sceneObject().GetComponent<engine::Rigidbody2D>());
  if (leftArrow) leftArrow->SetActive(true);
  if (rightArrow) rightArrow->SetActive(true);
  Events::ListenToPointer(*this, leftArrow.get(), [this](engine::SceneObject*, MouseEventType t) {
    // Pressing one button clears the other's flag, so the last press wins.
    if (t == MouseEventType::DOWN) goLeft = true, goRight = false;
    else if (t == MouseEventType::UP) goLeft = false;
  });
  Events::ListenToPointer(*this, rightArrow.get(), [this](engine::SceneObject*, MouseEventType t) {
    if (t == MouseEventType::DOWN) goRight = true, goLeft = false;
    else if (t == MouseEventType::UP) goRight = false;
  });
}

void RocketChar::Step(float delta) {
  if (!canMove) return;
  const float x = (body_ ? body_->position().x : transform().position().x) + delta;
  if (x < minX || x > maxX) return;
  if (body_) {
    body_->SetPosition({x, body_->position().y});
  } else {
    engine::Vec3 p = transform().position();
    p.x = x;
    transform().SetPosition(p);
  }
}

void RocketChar::FixedUpdate() {
  const float step = horizontalSpeed * engine::Time::fixedDeltaTime();
  if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A) || goLeft) Step(-step);
  if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D) || goRight) Step(step);
}

void RocketChar::addJump() {
  lastJumpForce_ = 0;
  if (!body_) return;
  // This also zeroes the sideways speed. Left in place, a negative velocity would raise the force
  // below above jumpMaxForce.
  if (body_->velocity().y < 0) body_->SetVelocity({0, 0});
  // Velocity divided by the fixed step, times mass, is the force that would produce the present
  // rise in one step. With mass 1 and a step of 0.02, a rise of 4 uses up 200 and leaves 300 of
  // 500; a rise of 12 gives -100, so nothing is added.
  const float force = jumpMaxForce - (body_->velocity().y / engine::Time::fixedDeltaTime()) * body_->mass();
  if (force > 0) {
    body_->AddForce({0, force});
    lastJumpForce_ = force;
  }
}

void RocketChar::OnTriggerEnter2D(engine::Collider2D& other) {
  const std::string& name = other.sceneObject().name();
  // An empty fragment is skipped because it would be found in every name and silence all triggers.
  for (const std::string& fragment : exceptioNames)
    if (!fragment.empty() && name.find(fragment) != std::string::npos) return;
  if (!RocketCharTriggered.empty()) RocketCharTriggered.Raise(this, &other);
}

void RocketChar::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!RocketCharHit.empty()) RocketCharHit.Raise(this, collision.collider, collision);
}

}  // namespace KivUtils::Characters
