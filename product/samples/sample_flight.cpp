/*
 * Moves the bird and the rocket samples along once a frame. The bird is repositioned in
 * LateUpdate, through its rigidbody when it has one and through its transform otherwise. The
 * rocket's Update turns input into jumps, while a trigger listener set up in Start counts what it
 * touches.
 */
#include "product/samples/sample_flight.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "framework/common/kiv_cam.h"

void SampleFlappy::Start() {
  if (bird) bird->Init();
}

void SampleFlappy::LateUpdate() {
  if (!bird) return;
  auto* body = bird->sceneObject().GetComponent<engine::Rigidbody2D>();
  const engine::Vec2 p = body ? body->position() : bird->transform().position().xy();
  engine::Vec2 to = p;
  // With a half width of 9.6, a bird past x = 10.4 comes back at -10.1, just outside the left
  // edge.
  if (p.x > halfWidth + 0.8f) to.x = -halfWidth - 0.5f;
  if (p.y < -halfHeight - 0.8f || p.y > halfHeight + 0.8f) to = {to.x, 0};
  if (to.x == p.x && to.y == p.y) return;
  ++wraps_;
  if (body) {
    body->SetPosition(to);
    // Drops the vertical speed so that the fall does not carry on from the middle; the horizontal
    // speed stays.
    if (to.y != p.y) body->SetVelocity({body->velocity().x, 0});
  } else {
    bird->transform().SetPosition({to.x, to.y, 0});
  }
}

void SampleRocket::Start() {
  if (!rocket) return;
  Listen(*rocket, rocket->RocketCharTriggered, [this](KivUtils::Characters::RocketChar*, engine::Collider2D* other) {
    other->sceneObject().SetActive(false);
    ++collected_;
    if (counter) counter->text = "Stele: " + std::to_string(collected_);
  });
}

// Needs a rocket: Update returns before calling this when there is none.
void SampleRocket::Jump() {
  ++jumps_;
  rocket->addJump();
}

void SampleRocket::Update() {
  if (!rocket) return;
  if (engine::Input::GetKeyDown(engine::KeyCode::Space)) Jump();
  if (!engine::Input::GetMouseButtonDown(0)) return;
  if (engine::Camera* cam = engine::Camera::main()) {
    const engine::Vec3 screen = KivUtils::Common::KIVCam::mousePosition();
    for (engine::Collider2D* c : engine::Physics2D::OverlapPointAll(cam->ScreenToWorld({screen.x, screen.y})))
      for (const std::string& n : noJumpNames)
        if (c->sceneObject().name().find(n) != std::string::npos) return;
  }
  Jump();
}
