#pragma once
// Inside of the 2D physics: the Box2D world, the colliders and bodies registered with it, the mirror of
// their transforms, our own trigger-overlap pass and the queue of notifications delivered after a step.
// Not for use outside engine/physics.
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/collision2d.h"

namespace engine {
class Component;
class Collider2D;
class Rigidbody2D;
class Transform;
}  // namespace engine

namespace engine::physics_detail {

class World final : public b2ContactListener, public b2ContactFilter {
 public:
  explicit World(Vec2 gravity);
  ~World() override;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();

  b2World& box2d() { return world_; }
  Vec2 gravity() const;
  void SetGravity(Vec2 g);

  void Add(Collider2D& c);
  void Remove(Collider2D& c);
  void Add(Rigidbody2D& rb);
  void Remove(Rigidbody2D& rb);
  // A collider's size, offset, kind or material changed.
  void ShapeChanged(Collider2D& c);
  // A body's mass settings changed.
  void MassChanged(Rigidbody2D& rb);

  // Takes moved transforms and changed shapes into Box2D.
  void Sync();
  // Sync, step, write bodies back, find trigger overlaps, deliver notifications.
  void Step(float dt);

  std::vector<Collider2D*> OverlapPointAll(Vec2 p);
  std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance, bool includeTriggers,
                                       bool nearestOnly);
  int colliderCount() const { return static_cast<int>(colliders_.size()); }
  // Colliders looked at by the last sync that had anything to do (every one on a full sync).
  int lastSyncVisits() const { return lastSyncVisits_; }

 private:
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;
  enum class Kind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
  struct Pending {
    Kind kind;
    Ref<Collider2D> a, b;
    // For a collision enter: contacts with normals from a to b, and b's velocity relative to a.
    std::vector<ContactPoint2D> contacts;
    Vec2 relativeVelocity;
  };
  struct Pair {
    Ref<Collider2D> a, b;
    bool seen = false;
  };

  // b2ContactFilter: sensors make no Box2D contacts (our own pass finds trigger overlaps).
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  // b2ContactListener: only queue, never call out.
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  void Attach(Collider2D& c);
  void Detach(Collider2D& c);
  void DestroyFixture(Collider2D& c);
  void BuildFixture(Collider2D& c);
  void WriteBack();
  void SyncBody(Rigidbody2D& rb);
  void SyncCollider(Collider2D& c);
  void TriggerPass();
  void Deliver();
  void DropPairs(Collider2D& c, bool tellExit);
  static PairKey KeyOf(const Collider2D& a, const Collider2D& b);
  Rigidbody2D* FindBody(Collider2D& c) const;
  void Notify(Collider2D& side, const std::function<void(Component&)>& fn);

  b2World world_;
  std::vector<Collider2D*> colliders_;
  std::vector<Rigidbody2D*> bodies_;
  std::uint64_t syncedChange_ = ~std::uint64_t{0};
  // Colliders and bodies by the transform they sit on, so that a sync visits only what moved.
  std::unordered_map<const Transform*, std::vector<Collider2D*>> collidersAt_;
  std::unordered_map<const Transform*, Rigidbody2D*> bodyAt_;
  std::vector<Transform*> changed_;
  std::vector<Collider2D*> moved_;
  std::vector<Rigidbody2D*> movedBodies_;
  std::uint64_t visit_ = 0;
  bool fullSync_ = true;
  int lastSyncVisits_ = 0;
  bool attachDirty_ = false;
  bool shapesDirty_ = false;
  bool stepping_ = false;
  // While a fixture is rebuilt, its ended contacts wait for the next step to see whether they resume.
  bool rebuilding_ = false;
  std::map<PairKey, Pending> suspendedExits_;
  std::map<PairKey, Pair> triggerPairs_;
  std::vector<Pending> queue_;
};

}  // namespace engine::physics_detail
