/*
 * Forwards the static physics calls to the current World and ties that world's lifetime to the
 * engine subsystem. Between Boot and Shutdown the calls reach the live world; with no world,
 * queries return empty results and setters do nothing.
 */
#include "engine/physics/physics2d.h"

#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"

namespace engine {

using physics_detail::World;

Vec2 Physics2D::gravity() {
  World* w = World::Current();
  // Without a world this reports a fixed default, and a gravity set in that state is not
  // remembered.
  return w ? w->gravity() : Vec2{0, -9.81f};
}
void Physics2D::SetGravity(Vec2 g) {
  if (World* w = World::Current()) w->SetGravity(g);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point) {
  World* w = World::Current();
  return w ? w->OverlapPointAll(point) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapPoint(Vec2 point) {
  auto all = OverlapPointAll(point);
  return all.empty() ? nullptr : all.front();
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, bool includeTriggers) {
  World* w = World::Current();
  if (!w) return {};
  // The last argument asks for the nearest hit only, so the list holds one entry at most.
  auto hits = w->RaycastAll(origin, direction, distance, includeTriggers, true);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, bool includeTriggers) {
  World* w = World::Current();
  return w ? w->RaycastAll(origin, direction, distance, includeTriggers, false) : std::vector<RaycastHit2D>{};
}

void Physics2D::SyncTransforms() {
  if (World* w = World::Current()) w->Sync();
}

int Physics2D::colliderCount() {
  World* w = World::Current();
  return w ? w->colliderCount() : 0;
}

PhysicsSubsystem::PhysicsSubsystem() = default;
PhysicsSubsystem::~PhysicsSubsystem() { Shutdown(); }

void PhysicsSubsystem::Boot(Engine& e) { world_ = std::make_unique<World>(e.project().gravity); }
// Resetting an empty pointer does nothing, so the destructor may call this again after an explicit
// Shutdown.
void PhysicsSubsystem::Shutdown() { world_.reset(); }
void PhysicsSubsystem::FixedStep(float dt) {
  if (world_) world_->Step(dt);
}

ENGINE_SUBSYSTEM(PhysicsSubsystem, 300)

}  // namespace engine
