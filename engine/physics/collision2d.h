#pragma once
// What the 2D physics reports: a collision with its contact points, and a ray hit.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class SceneObject;

struct ContactPoint2D {
  Vec2 point;
  // Points from the other collider towards this side's collider.
  Vec2 normal;
  float separation = 0;
};

// One side's view of a collision. The pointers are valid for the duration of the notification.
struct Collision2D {
  // The other object's collider and body (null when it has none).
  Collider2D* collider = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  // This side's collider and body.
  Collider2D* ownCollider = nullptr;
  Rigidbody2D* ownRigidbody = nullptr;
  // Velocity of the other side relative to this one when the contact began (zero at an exit).
  Vec2 relativeVelocity;
  // Where the two touched when the contact began (empty at an exit).
  std::vector<ContactPoint2D> contacts;

  // The other object.
  SceneObject* sceneObject() const;
};

struct RaycastHit2D {
  Ref<Collider2D> collider;
  Vec2 point;
  Vec2 normal;
  // Distance from the ray's origin, and the same as a fraction of the ray's length.
  float distance = 0;
  float fraction = 0;
  explicit operator bool() const { return static_cast<bool>(collider); }
};

}  // namespace engine
