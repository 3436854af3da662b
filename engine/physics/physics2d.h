#pragma once
// The 2D physics of the scene: gravity, point and ray queries, and the subsystem that steps the
// Box2D world in the engine's fixed step.
//
// Each fixed step: transforms moved by code or tweens are taken into Box2D, the world steps, dynamic
// and kinematic bodies are written back into their transforms, trigger overlaps are found, and then,
// outside every Box2D callback, trigger and collision enter/exit notifications go to every enabled
// component of both objects (and of the rigidbody's object when the collider is on a child of it).
//
// Triggers: any two enabled colliders on active objects of which at least one is a trigger report
// enter and exit while they overlap, whatever their bodies are: Box2D makes no contact between two
// non-dynamic bodies, so trigger overlaps come from a pass of our own over the broad phase rather than
// from Box2D's sensor contacts. Two colliders of the same object or the same body never meet.
// A collider that is disabled ends its contacts with exit notifications; one that is destroyed ends
// them silently (the other side is told nothing about an object that is gone).
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/physics/collision2d.h"

namespace engine {

class Collider2D;
namespace physics_detail {
class World;
}

class Physics2D {
 public:
  static Vec2 gravity();
  static void SetGravity(Vec2 g);

  // Every enabled collider on an active object that contains the point, triggers included,
  // in the order they were created.
  static std::vector<Collider2D*> OverlapPointAll(Vec2 point);
  // The first of those, or null.
  static Collider2D* OverlapPoint(Vec2 point);

  // The first collider along the ray (one that contains the origin is hit at distance 0). A zero
  // direction tests the origin only.
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction,
                              float distance = std::numeric_limits<float>::infinity(), bool includeTriggers = true);
  // Every collider along the ray, nearest first.
  static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction,
                                              float distance = std::numeric_limits<float>::infinity(),
                                              bool includeTriggers = true);

  // Takes moved transforms into Box2D now (queries and steps do it themselves).
  static void SyncTransforms();
  // Colliders taking part in the physics.
  static int colliderCount();
};

class PhysicsSubsystem final : public Subsystem {
 public:
  PhysicsSubsystem();
  ~PhysicsSubsystem() override;
  const char* name() const override { return "physics2d"; }
  void Boot(Engine& e) override;
  void Shutdown() override;
  void FixedStep(float dt) override;

 private:
  std::unique_ptr<physics_detail::World> world_;
};

}  // namespace engine
