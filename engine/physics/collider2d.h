#pragma once
// 2D colliders: a box and a circle, solid or a trigger. A collider takes part in the physics while it is
// enabled on an active object; it rides on the nearest enabled Rigidbody2D of its object or a parent,
// and on a fixed body of its own otherwise. A collider whose size was never set fits its object's
// sprite bounds when it wakes: size and offset of a box, radius (half the larger side) and offset of a
// circle. Without a sprite it keeps the default, 1 by 1 or radius 0.5. Setting a size overrides the fit.
#include <cstddef>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;
namespace physics_detail {
class World;
}

class Collider2D : public Component {
 public:
  enum class Shape { Box, Circle };

  explicit Collider2D(Shape shape) : shape_(shape) {}
  Shape shape() const { return shape_; }

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool on);
  // Centre of the shape in the object's local space.
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 o);
  float friction() const { return friction_; }
  void SetFriction(float f);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float b);

  // The body this collider rides on; null for a collider on its own fixed body.
  Rigidbody2D* attachedRigidbody() const;
  // True when the collider takes part in the physics and contains the world point.
  bool OverlapPoint(Vec2 worldPoint) const;
  // The collider's world axis-aligned bounds.
  Rect bounds() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(Fields<Collider2D>& f);

 protected:
  // Sets the size from the object's sprite bounds (local space); false when the object has none.
  virtual bool FitToRenderer() = 0;
  // Called when size, offset or kind changed: the world rebuilds the shape.
  void ShapeChanged();
  // In world space, from the mirror of the transform the physics last synced.
  bool ContainsWorld(Vec2 p) const;
  Rect WorldBounds() const;

  Shape shape_;
  bool sizeSet_ = false;
  Vec2 offset_{};
  bool isTrigger_ = false;
  float friction_ = 0.4f;
  float bounciness_ = 0;

 private:
  friend class physics_detail::World;
  // Box2D state, owned by the world while registered.
  physics_detail::World* world_ = nullptr;
  b2Fixture* fixture_ = nullptr;
  b2Body* ownBody_ = nullptr;
  Rigidbody2D* attached_ = nullptr;
  std::uint64_t syncVisit_ = 0;
  std::size_t index_ = 0;
  bool needsAttach_ = true;
  bool shapeDirty_ = true;
  // The newest change stamp up its transform's parent chain when last synced.
  std::uint64_t chainStamp_ = 0;
  // The collider's local-to-world map when last synced, its inverse, and the map into its body's frame.
  Affine2D world_map_{};
  Affine2D inverse_{};
  Affine2D rel_{};
};

class BoxCollider2D final : public Collider2D {
 public:
  BoxCollider2D() : Collider2D(Shape::Box) {}
  Vec2 size() const { return size_; }
  // Sets the size explicitly: from then on the collider no longer fits its sprite.
  void SetSize(Vec2 s);
  static void Describe(Fields<BoxCollider2D>& f);

 protected:
  bool FitToRenderer() override;

 private:
  friend class physics_detail::World;
  friend class Collider2D;
  Vec2 size_{1, 1};
};

class CircleCollider2D final : public Collider2D {
 public:
  CircleCollider2D() : Collider2D(Shape::Circle) {}
  float radius() const { return radius_; }
  void SetRadius(float r);
  static void Describe(Fields<CircleCollider2D>& f);

 protected:
  bool FitToRenderer() override;

 private:
  friend class physics_detail::World;
  friend class Collider2D;
  float radius_ = 0.5f;
};

namespace physics_detail {
// The local bounds of what the object draws (its sprite), for colliders that fit it.
std::optional<Rect> RendererLocalBounds(SceneObject& o);
}  // namespace physics_detail

ENGINE_COMPONENT(Collider2D, engine::Component)
ENGINE_COMPONENT(BoxCollider2D, engine::Collider2D)
ENGINE_COMPONENT(CircleCollider2D, engine::Collider2D)

}  // namespace engine
