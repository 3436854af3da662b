#pragma once
// A 2D body that the physics moves: dynamic (forces, gravity, collisions) or kinematic (moves only by
// its velocity or by code), or static. Its colliders are those of its object and of its children.
// The physics writes the body's position and rotation back into the transform after each step; a
// transform moved by code or by a tween is taken over into the body before the next step or query.
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

class b2Body;

namespace engine {

namespace physics_detail {
class World;
}

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D final : public Component {
 public:
  RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D t);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }

  // Mass in kilograms; with useAutoMass the colliders' areas (density 1) decide it instead.
  float mass() const;
  void SetMass(float m);
  bool useAutoMass() const { return useAutoMass_; }
  void SetUseAutoMass(bool on);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float g);
  // Linear and angular damping.
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool on);
  // Continuous collision against other moving bodies (fast small objects).
  bool bullet() const { return bullet_; }
  void SetBullet(bool on);

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  // Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  // The body's world position and rotation (degrees); setting them moves the object at once.
  Vec2 position() const;
  void SetPosition(Vec2 p);
  float rotation() const;
  void SetRotation(float degrees);
  Vec2 worldCenterOfMass() const;

  // A force acts over the next step; an impulse changes the velocity at once.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  // Counter-clockwise; a force mode torque acts over the next step.
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  bool IsAwake() const;
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(Fields<Rigidbody2D>& f);

 private:
  friend class physics_detail::World;
  void ApplyMass();
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 1;
  bool useAutoMass_ = false;
  float gravityScale_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  bool bullet_ = false;
  // Kept while the body does not exist, and handed to it when it is made.
  Vec2 velocity_{};
  float angularVelocity_ = 0;

  physics_detail::World* world_ = nullptr;
  b2Body* body_ = nullptr;
  std::uint64_t syncVisit_ = 0;
  std::size_t index_ = 0;
  // The pose last taken from or written to the transform.
  Vec2 syncedPosition_{};
  float syncedRotation_ = 0;
};

}  // namespace engine

ENGINE_ENUM(engine::RigidbodyType2D, {"Dynamic", engine::RigidbodyType2D::Dynamic},
            {"Kinematic", engine::RigidbodyType2D::Kinematic}, {"Static", engine::RigidbodyType2D::Static})
ENGINE_ENUM(engine::ForceMode2D, {"Force", engine::ForceMode2D::Force}, {"Impulse", engine::ForceMode2D::Impulse})

namespace engine {
ENGINE_COMPONENT(Rigidbody2D, engine::Component)
}
