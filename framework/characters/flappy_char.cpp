/*
 * Switches a rigid body between kinematic while dead and dynamic while alive, and turns taps into
 * upward impulses. Update reads mouse and touches and calls Jump unless HitsException finds an
 * excepted component under the tap; LateUpdate then fixes the forward speed and limits the tilt.
 * Without a body, taps are still counted but nothing moves.
 */
#include "framework/characters/flappy_char.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "framework/common/kiv_cam.h"

namespace KivUtils::Characters {

void FlappyChar::Describe(engine::Fields<FlappyChar>& f) {
  f.Field("hitExceptionScriptNames", &FlappyChar::hitExceptionScriptNames)
      .Field("forceToAdd", &FlappyChar::forceToAdd)
      .Field("speed", &FlappyChar::speed)
      .Field("dead", &FlappyChar::dead);
}

void FlappyChar::Awake() { body_ = engine::Ref<engine::Rigidbody2D>(sceneObject().GetComponent<engine::Rigidbody2D>()); }

bool FlappyChar::HitsException(engine::Vec2 screen) const {
  engine::Camera* cam = engine::Camera::main();
  // With no main camera the point cannot be mapped into the world, so the tap counts as a jump.
  if (!cam) return false;
  for (engine::Collider2D* c : engine::Physics2D::OverlapPointAll(cam->ScreenToWorld(screen)))
    for (engine::Component* comp : c->sceneObject().GetComponents<engine::Component>())
      // A component of a named type, or of a type derived from one.
      for (const engine::ComponentType* t = &comp->type(); t; t = t->Base())
        if (std::find(hitExceptionScriptNames.begin(), hitExceptionScriptNames.end(), t->name) != hitExceptionScriptNames.end())
          return true;
  return false;
}

void FlappyChar::Jump(int impulses) {
  for (int i = 0; i < impulses; ++i) {
    if (body_) body_->AddForce({0, forceToAdd}, engine::ForceMode2D::Impulse);
    ++jumps_;
  }
}

void FlappyChar::Update() {
  if (body_) body_->SetBodyType(dead ? engine::RigidbodyType2D::Kinematic : engine::RigidbodyType2D::Dynamic);
  if (dead) return;
  if (engine::Input::GetMouseButtonDown(0)) {
    const engine::Vec3 p = Common::KIVCam::mousePosition();
    // An excepted press ends the whole update, so touches that finish in the same frame are
    // ignored too.
    if (HitsException({p.x, p.y})) return;
    Jump(1);
  }
  for (const engine::Touch& t : engine::Input::touches()) {
    if (t.phase != engine::TouchPhase::Ended) continue;
    if (HitsException(t.position)) return;
    Jump(2);
    return;
  }
}

void FlappyChar::LateUpdate() {
  if (dead || !body_) return;
  // Only x is overwritten; the vertical speed keeps what the impulses and the physics gave it.
  body_->SetVelocity({speed, body_->velocity().y});
  body_->SetRotation(std::clamp(body_->rotation(), -45.0f, 45.0f));
}

}  // namespace KivUtils::Characters
