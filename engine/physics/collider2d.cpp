/*
 * Holds the settings of 2D colliders and answers point and bounds questions about them. A setter
 * refuses non-finite input, brings the rest into range and passes the change to ShapeChanged,
 * which only flags the shape in the physics world; the Box2D fixture is rebuilt at that world's
 * next Sync. OnEnable and OnDisable register and unregister the collider, and world_ is null while
 * it is unregistered. The geometry tests read world_map_ and inverse_, which Sync fills, so the
 * public queries sync first.
 */
#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// Lengths beyond this are clamped: Box2D works in metres, and its areas and masses overflow a float
// long before a length does.
constexpr float kMaxLength = 100'000.0f;

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
float ClampLength(float v) { return std::clamp(v, -kMaxLength, kMaxLength); }

// Says once per call what was refused or clamped, naming the object and the value.
void Refused(const Component& c, const char* what, const std::string& value, const char* outcome) {
  Log::Warning(c.type().name + " on " + c.sceneObject().name() + ": " + what + " " + value + " " + outcome);
}
std::string Text(float v) { return std::to_string(v); }
std::string Text(Vec2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }
}  // namespace

SceneObject* Collision2D::sceneObject() const { return collider ? &collider->sceneObject() : nullptr; }

void Collider2D::Describe(Fields<Collider2D>& f) {
  f.Property("isTrigger", &Collider2D::isTrigger, &Collider2D::SetTrigger)
      .Property("offset", &Collider2D::offset, &Collider2D::SetOffset)
      .Property("friction", &Collider2D::friction, &Collider2D::SetFriction)
      .Property("bounciness", &Collider2D::bounciness, &Collider2D::SetBounciness);
}

void Collider2D::SetTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  ShapeChanged();
}
void Collider2D::SetOffset(Vec2 o) {
  if (!Finite(o)) return Refused(*this, "offset", Text(o), "is not a finite number, ignored");
  // Clamping comes before the equality test below, so repeating an oversized value does not mark
  // the shape again: x = 200000 becomes 100000 both times.
  if (const Vec2 c{ClampLength(o.x), ClampLength(o.y)}; c != o) {
    Refused(*this, "offset", Text(o), "is too far, clamped");
    o = c;
  }
  if (offset_ == o) return;
  offset_ = o;
  ShapeChanged();
}
void Collider2D::SetFriction(float f) {
  if (!std::isfinite(f)) return Refused(*this, "friction", Text(f), "is not a finite number, ignored");
  // Negative friction becomes 0; there is no upper limit, unlike bounciness, which is held to
  // 0..1.
  friction_ = std::max(0.0f, f);
  ShapeChanged();
}
void Collider2D::SetBounciness(float b) {
  if (!std::isfinite(b)) return Refused(*this, "bounciness", Text(b), "is not a finite number, ignored");
  bounciness_ = std::clamp(b, 0.0f, 1.0f);
  ShapeChanged();
}

void Collider2D::ShapeChanged() {
  // An unregistered collider needs no notice: World::Add marks the shape dirty, so values set
  // earlier are picked up then.
  if (world_) world_->ShapeChanged(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // Which body a collider rides on is settled during Sync, so attached_ could be out of date
  // without this call.
  if (world_) world_->Sync();
  return attached_;
}

void Collider2D::Awake() {
  if (!sizeSet_) FitToRenderer();
}

void Collider2D::OnEnable() {
  if (auto* w = physics_detail::World::Current()) w->Add(*this);
}

void Collider2D::OnDisable() {
  if (world_) world_->Remove(*this);
}

bool Collider2D::OverlapPoint(Vec2 p) const {
  if (!world_) return false;
  world_->Sync();
  return ContainsWorld(p);
}

Rect Collider2D::bounds() const {
  if (world_) world_->Sync();
  else {
    // Not in the physics: measured from the transform as it is now.
    auto* self = const_cast<Collider2D*>(this);
    // Only the map is refreshed, not inverse_. That is enough here because WorldBounds never uses
    // the inverse.
    self->world_map_ = transform().LocalToWorld();
  }
  return WorldBounds();
}

bool Collider2D::ContainsWorld(Vec2 p) const {
  const Affine2D& m = world_map_;
  if (shape_ == Shape::Box) {
    // A transform squashed to zero area has no inverse, so such a box contains no point.
    if (m.a * m.d - m.b * m.c == 0) return false;
    // The point is taken into local space, where the box is axis-aligned. With size (2, 1) and
    // offset (1, 0), local point (1.9, 0.4) becomes (0.9, 0.4), inside the halves (1, 0.5).
    const Vec2 local = inverse_.Apply(p) - offset_;
    const Vec2 half = static_cast<const BoxCollider2D*>(this)->size_ * 0.5f;
    // A hair of slack so points on an edge count as inside despite rounding.
    constexpr float e = 1e-5f;
    return std::fabs(local.x) <= std::fabs(half.x) + e && std::fabs(local.y) <= std::fabs(half.y) + e;
  }
  const Vec2 center = m.Apply(offset_);
  // A circle stays a circle under uneven scale and takes the larger axis: radius 0.5 scaled by (2,
  // 3) gives 1.5. BuildFixture applies the same rule, and the two must agree.
  const float scale = std::max(Vec2(m.a, m.b).Length(), Vec2(m.c, m.d).Length());
  const float r = std::fabs(static_cast<const CircleCollider2D*>(this)->radius_) * scale;
  const Vec2 d = p - center;
  // Compares squares to avoid a root; the absolute term keeps some slack when the radius is 0.
  return Vec2::Dot(d, d) <= r * r * (1 + 1e-5f) + 1e-10f;
}

Rect Collider2D::WorldBounds() const {
  const Affine2D& m = world_map_;
  if (shape_ == Shape::Box) {
    const Vec2 half = static_cast<const BoxCollider2D*>(this)->size_ * 0.5f;
    // Starting from inverted infinities lets the first corner set all four limits.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Vec2 corner : {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{half.x, half.y}, Vec2{-half.x, half.y}}) {
      const Vec2 w = m.Apply(offset_ + corner);
      x0 = std::min(x0, w.x);
      y0 = std::min(y0, w.y);
      x1 = std::max(x1, w.x);
      y1 = std::max(y1, w.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
  const Vec2 center = m.Apply(offset_);
  const float scale = std::max(Vec2(m.a, m.b).Length(), Vec2(m.c, m.d).Length());
  const float r = std::fabs(static_cast<const CircleCollider2D*>(this)->radius_) * scale;
  return {center.x - r, center.y - r, 2 * r, 2 * r};
}

// ---- box ----

void BoxCollider2D::Describe(Fields<BoxCollider2D>& f) { f.Property("size", &BoxCollider2D::size, &BoxCollider2D::SetSize); }

void BoxCollider2D::SetSize(Vec2 s) {
  if (!Finite(s) || s.x < 0 || s.y < 0) return Refused(*this, "size", Text(s), "is no size, ignored");
  if (s.x > kMaxLength || s.y > kMaxLength) {
    Refused(*this, "size", Text(s), "is too large, clamped");
    s = {std::min(s.x, kMaxLength), std::min(s.y, kMaxLength)};
  }
  // Set before the equality test, so explicitly asking for the default 1 by 1 still stops Awake
  // from fitting the sprite.
  sizeSet_ = true;
  if (size_ == s) return;
  size_ = s;
  ShapeChanged();
}

bool BoxCollider2D::FitToRenderer() {
  auto b = physics_detail::RendererLocalBounds(sceneObject());
  if (!b) return false;
  // Written directly rather than through SetSize, so sizeSet_ stays false: a fitted size does not
  // count as an explicit one.
  size_ = {b->width, b->height};
  offset_ = b->center();
  ShapeChanged();
  return true;
}

// ---- circle ----

void CircleCollider2D::Describe(Fields<CircleCollider2D>& f) {
  f.Property("radius", &CircleCollider2D::radius, &CircleCollider2D::SetRadius);
}

void CircleCollider2D::SetRadius(float r) {
  if (!std::isfinite(r) || r < 0) return Refused(*this, "radius", Text(r), "is no size, ignored");
  if (r > kMaxLength) {
    Refused(*this, "radius", Text(r), "is too large, clamped");
    r = kMaxLength;
  }
  sizeSet_ = true;
  if (radius_ == r) return;
  radius_ = r;
  ShapeChanged();
}

bool CircleCollider2D::FitToRenderer() {
  auto b = physics_detail::RendererLocalBounds(sceneObject());
  if (!b) return false;
  // Half the larger side: bounds of 2 by 1 give radius 1, which reaches past the shorter side.
  radius_ = std::max(b->width, b->height) / 2;
  offset_ = b->center();
  ShapeChanged();
  return true;
}

}  // namespace engine
