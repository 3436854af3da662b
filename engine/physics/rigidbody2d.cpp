/*
 * Keeps a body's settings in its own fields and passes them on to the Box2D body while one exists,
 * so they can be set before there is a body. Numeric setters first refuse values that are not
 * finite. Position and rotation are written to the transform, not to the body, and World::Sync
 * carries them across; reads sync first for the same reason. Forces are not stored: without a
 * dynamic body they are dropped.
 */
#include "engine/physics/rigidbody2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V2(const b2Vec2& v) { return {v.x, v.y}; }
// The lightest body Box2D can integrate sensibly.
constexpr float kMinMass = 1e-4f;

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// A value that is no finite number would poison the whole world at the next step: refused, said once.
bool Refused(const Rigidbody2D& rb, const char* what, bool finite) {
  if (finite) return false;
  Log::Warning("Rigidbody2D on " + rb.sceneObject().name() + ": " + what + " is not a finite number, ignored");
  return true;
}
}  // namespace

void Rigidbody2D::Describe(Fields<Rigidbody2D>& f) {
  f.Property("bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::SetBodyType)
      .Property("mass", &Rigidbody2D::mass, &Rigidbody2D::SetMass)
      .Property("useAutoMass", &Rigidbody2D::useAutoMass, &Rigidbody2D::SetUseAutoMass)
      .Property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::SetGravityScale)
      .Property("drag", &Rigidbody2D::drag, &Rigidbody2D::SetDrag)
      .Property("angularDrag", &Rigidbody2D::angularDrag, &Rigidbody2D::SetAngularDrag)
      .Property("freezeRotation", &Rigidbody2D::freezeRotation, &Rigidbody2D::SetFreezeRotation)
      .Property("bullet", &Rigidbody2D::bullet, &Rigidbody2D::SetBullet)
      .Property("velocity", &Rigidbody2D::velocity, &Rigidbody2D::SetVelocity)
      .Property("angularVelocity", &Rigidbody2D::angularVelocity, &Rigidbody2D::SetAngularVelocity);
}

void Rigidbody2D::OnEnable() {
  if (auto* w = physics_detail::World::Current()) w->Add(*this);
}

// Leaves the world it belongs to, which need not be the current one.
void Rigidbody2D::OnDisable() {
  if (world_) world_->Remove(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
  bodyType_ = t;
  if (!body_) return;
  switch (t) {
    case RigidbodyType2D::Dynamic: body_->SetType(b2_dynamicBody); break;
    case RigidbodyType2D::Kinematic: body_->SetType(b2_kinematicBody); break;
    case RigidbodyType2D::Static: body_->SetType(b2_staticBody); break;
  }
  // Box2D recomputes the mass from the fixtures when a body changes type, so a mass set by hand
  // has to be applied again.
  ApplyMass();
}

float Rigidbody2D::mass() const {
  // Box2D gives static and kinematic bodies mass 0, so auto mass reads 0 for them; without a body
  // the stored value is returned.
  if (useAutoMass_ && body_) return body_->GetMass();
  return mass_;
}
void Rigidbody2D::SetMass(float m) {
  if (Refused(*this, "mass", std::isfinite(m))) return;
  mass_ = std::max(m, kMinMass);
  ApplyMass();
}
void Rigidbody2D::SetUseAutoMass(bool on) {
  useAutoMass_ = on;
  ApplyMass();
}

// Box2D first works out mass, centre and inertia from the fixtures; a manual mass then replaces
// that mass and scales the inertia with it, leaving the centre where the shapes put it.
void Rigidbody2D::ApplyMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  body_->ResetMassData();
  if (useAutoMass_) return;
  b2MassData md;
  body_->GetMassData(&md);
  const float centerSq = b2Dot(md.center, md.center);
  if (md.mass > 0) {
    // Box2D gives the inertia about the body's origin, so the part due to the centre's offset is
    // taken off before scaling and put back with the new mass. With mass 4, a centre 1 unit away
    // and I 6, the central part is 2; for mass_ 2 the result is 2 * 0.5 + 2 * 1 = 3.
    const float centralI = md.I - md.mass * centerSq;
    md.I = centralI * (mass_ / md.mass) + mass_ * centerSq;
  }
  md.mass = mass_;
  body_->SetMassData(&md);
}

void Rigidbody2D::SetGravityScale(float g) {
  if (Refused(*this, "gravity scale", std::isfinite(g))) return;
  gravityScale_ = g;
  if (body_) body_->SetGravityScale(g);
}
void Rigidbody2D::SetDrag(float d) {
  if (Refused(*this, "drag", std::isfinite(d))) return;
  // Negative damping would speed the body up, so it is cut to 0.
  drag_ = std::max(0.0f, d);
  if (body_) body_->SetLinearDamping(drag_);
}
void Rigidbody2D::SetAngularDrag(float d) {
  if (Refused(*this, "angular drag", std::isfinite(d))) return;
  angularDrag_ = std::max(0.0f, d);
  if (body_) body_->SetAngularDamping(angularDrag_);
}
void Rigidbody2D::SetFreezeRotation(bool on) {
  freezeRotation_ = on;
  if (body_) body_->SetFixedRotation(on);
}
void Rigidbody2D::SetBullet(bool on) {
  bullet_ = on;
  if (body_) body_->SetBullet(on);
}

Vec2 Rigidbody2D::velocity() const { return body_ ? V2(body_->GetLinearVelocity()) : velocity_; }
void Rigidbody2D::SetVelocity(Vec2 v) {
  if (Refused(*this, "velocity", Finite(v))) return;
  velocity_ = v;
  if (body_) body_->SetLinearVelocity(B2(v));
}
float Rigidbody2D::angularVelocity() const {
  // Box2D works in radians, this class in degrees: 180 degrees per second is about 3.14 in the
  // body.
  return body_ ? body_->GetAngularVelocity() * mathf::kRad2Deg : angularVelocity_;
}
void Rigidbody2D::SetAngularVelocity(float dps) {
  if (Refused(*this, "angular velocity", std::isfinite(dps))) return;
  angularVelocity_ = dps;
  if (body_) body_->SetAngularVelocity(dps * mathf::kDeg2Rad);
}

Vec2 Rigidbody2D::position() const {
  if (world_) world_->Sync();
  return body_ ? V2(body_->GetPosition()) : transform().position().xy();
}
void Rigidbody2D::SetPosition(Vec2 p) {
  if (Refused(*this, "position", Finite(p))) return;
  Transform& t = transform();
  // The z is kept, as the physics knows only x and y.
  t.SetPosition({p, t.position().z});
  if (world_) world_->Sync();
}
float Rigidbody2D::rotation() const {
  if (world_) world_->Sync();
  return body_ ? body_->GetAngle() * mathf::kRad2Deg : transform().rotation();
}
void Rigidbody2D::SetRotation(float degrees) {
  if (Refused(*this, "rotation", std::isfinite(degrees))) return;
  transform().SetRotation(degrees);
  if (world_) world_->Sync();
}
Vec2 Rigidbody2D::worldCenterOfMass() const {
  if (world_) world_->Sync();
  return body_ ? V2(body_->GetWorldCenter()) : transform().position().xy();
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (Refused(*this, "force", Finite(force))) return;
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (world_) world_->Sync();
  // Passing true wakes a sleeping body; otherwise Box2D would drop the force.
  if (mode == ForceMode2D::Force) body_->ApplyForceToCenter(B2(force), true);
  else body_->ApplyLinearImpulseToCenter(B2(force), true);
}
void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 point, ForceMode2D mode) {
  if (Refused(*this, "force", Finite(force) && Finite(point))) return;
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  // The torque depends on the arm from the centre of mass to the point, so the body's pose must be
  // current first.
  if (world_) world_->Sync();
  if (mode == ForceMode2D::Force) body_->ApplyForce(B2(force), B2(point), true);
  else body_->ApplyLinearImpulse(B2(force), B2(point), true);
}
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (Refused(*this, "torque", std::isfinite(torque))) return;
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Force) body_->ApplyTorque(torque, true);
  else body_->ApplyAngularImpulse(torque, true);
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }
void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}
void Rigidbody2D::Sleep() {
  // Box2D also zeroes the velocities and pending forces of a body put to sleep, so waking it does
  // not resume its motion.
  if (body_) body_->SetAwake(false);
}

}  // namespace engine
