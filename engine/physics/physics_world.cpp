/*
 * Keeps a Box2D world in step with the scene's transforms and turns its contacts into
 * notifications. Colliders and bodies register through Add, which leaves fixtures to the next
 * Sync; Sync attaches colliders to bodies, moves bodies, then rebuilds the fixtures whose shape or
 * relative placement changed. Step runs Sync, the Box2D step, WriteBack, TriggerPass and Deliver
 * in that order. Contact callbacks and the trigger pass only append to queue_, and Deliver calls
 * the components once Box2D is no longer stepping. Queries sync first, then use the broad phase.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"

namespace engine::physics_detail {

namespace {
World* g_current = nullptr;

// Shapes thinner than this are widened to it: Box2D cannot build a polygon without area.
constexpr float kMinHalfExtent = b2_linearSlop;

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V2(const b2Vec2& v) { return {v.x, v.y}; }

bool Same(const Affine2D& x, const Affine2D& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}
bool Near(const Affine2D& x, const Affine2D& y) {
  // The tolerance absorbs rounding from multiplying by an inverse pose, which an exact comparison
  // such as Same would take for a change.
  constexpr float e = 1e-5f;
  return std::fabs(x.a - y.a) < e && std::fabs(x.b - y.b) < e && std::fabs(x.c - y.c) < e &&
         std::fabs(x.d - y.d) < e && std::fabs(x.tx - y.tx) < e && std::fabs(x.ty - y.ty) < e;
}
bool NearPosition(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f; }
bool NearAngle(float a, float b) {
  // Angles are compared around the circle: 350 and -10 differ by 360, which folds to 0 and counts
  // as equal.
  float d = std::fmod(std::fabs(a - b), 360.0f);
  if (d > 180.0f) d = 360.0f - d;
  return d < 1e-4f;
}
// A quarter turn counter-clockwise: (1, 0) becomes (0, 1).
Vec2 Perp(Vec2 v) { return {-v.y, v.x}; }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
}  // namespace

World* World::Current() { return g_current; }

World::World(Vec2 gravity) : world_(B2(gravity)) {
  world_.SetContactListener(this);
  world_.SetContactFilter(this);
  g_current = this;
}

World::~World() {
  // Whatever is still registered forgets its Box2D state; the b2World frees it.
  for (Collider2D* c : colliders_) {
    // Colliders and bodies can outlive the world, so their pointers into it are cleared; a later
    // OnDisable then sees a null world_ and does nothing.
    c->world_ = nullptr;
    c->fixture_ = nullptr;
    c->ownBody_ = nullptr;
    c->attached_ = nullptr;
  }
  for (Rigidbody2D* rb : bodies_) {
    rb->world_ = nullptr;
    rb->body_ = nullptr;
  }
  world_.SetContactListener(nullptr);
  world_.SetContactFilter(nullptr);
  // Cleared only if it still points here, so destroying an older world does not unset a newer one.
  if (g_current == this) g_current = nullptr;
}

Vec2 World::gravity() const { return V2(world_.GetGravity()); }
void World::SetGravity(Vec2 g) { world_.SetGravity(B2(g)); }

World::PairKey World::KeyOf(const Collider2D& a, const Collider2D& b) {
  // The smaller id goes first, so a pair has one key whichever side comes first: ids 7 and 3 give
  // {3, 7} in both orders.
  const auto x = a.instanceId(), y = b.instanceId();
  return x < y ? PairKey{x, y} : PairKey{y, x};
}

// ---- registration ----

void World::Add(Collider2D& c) {
  if (c.world_) return;
  c.world_ = this;
  c.index_ = colliders_.size();
  c.needsAttach_ = true;
  c.shapeDirty_ = true;
  colliders_.push_back(&c);
  collidersAt_[&c.transform()].push_back(&c);
  // Only flags are raised here. Finding the body and building the fixture wait for Sync, so
  // several changes in a row cost one rebuild.
  attachDirty_ = true;
  shapesDirty_ = true;
}

void World::Remove(Collider2D& c) {
  if (c.world_ != this) return;
  // Trigger exits are queued here, while Detach queues collision exits through EndContact. Both
  // are sent by the next Deliver, not from inside this call.
  DropPairs(c, true);
  Detach(c);
  const std::size_t i = c.index_;
  // Removal in constant time: the last collider takes the freed slot and its index_ is corrected.
  // Removing slot 0 of three moves slot 2 to slot 0, so the order of colliders_ is not stable.
  colliders_[i] = colliders_.back();
  colliders_[i]->index_ = i;
  colliders_.pop_back();
  if (auto it = collidersAt_.find(&c.transform()); it != collidersAt_.end()) {
    std::erase(it->second, &c);
    if (it->second.empty()) collidersAt_.erase(it);
  }
  c.world_ = nullptr;
  c.attached_ = nullptr;
  c.needsAttach_ = true;
}

void World::Add(Rigidbody2D& rb) {
  if (rb.world_) return;
  Transform& t = rb.transform();
  b2BodyDef def;
  switch (rb.bodyType_) {
    case RigidbodyType2D::Dynamic: def.type = b2_dynamicBody; break;
    case RigidbodyType2D::Kinematic: def.type = b2_kinematicBody; break;
    case RigidbodyType2D::Static: def.type = b2_staticBody; break;
  }
  // Recording the starting pose as already synced keeps the next SyncBody from treating it as a
  // move.
  rb.syncedPosition_ = t.position().xy();
  rb.syncedRotation_ = t.rotation();
  def.position = B2(rb.syncedPosition_);
  // Transforms and Rigidbody2D hold degrees while Box2D takes radians, so angles and angular
  // velocities are converted at this border.
  def.angle = rb.syncedRotation_ * mathf::kDeg2Rad;
  def.linearVelocity = B2(rb.velocity_);
  def.angularVelocity = rb.angularVelocity_ * mathf::kDeg2Rad;
  def.linearDamping = rb.drag_;
  def.angularDamping = rb.angularDrag_;
  def.gravityScale = rb.gravityScale_;
  def.fixedRotation = rb.freezeRotation_;
  def.bullet = rb.bullet_;
  rb.body_ = world_.CreateBody(&def);
  rb.world_ = this;
  rb.index_ = bodies_.size();
  bodies_.push_back(&rb);
  bodyAt_[&rb.transform()] = &rb;
  rb.ApplyMass();
  // Colliders of its object and children move over to it at the next sync.
  attachDirty_ = true;
}

void World::Remove(Rigidbody2D& rb) {
  if (rb.world_ != this) return;
  for (Collider2D* c : colliders_) {
    // Colliders leave first because DestroyBody also frees the body's fixtures, which would leave
    // their fixture_ pointers dangling. They are marked to find another body at the next Sync.
    if (c->attached_ != &rb) continue;
    Detach(*c);
    c->attached_ = nullptr;
    c->needsAttach_ = true;
  }
  // The velocities are saved before the body goes, and Add hands them to the new one, so a body
  // that is removed and added again keeps its motion.
  rb.velocity_ = V2(rb.body_->GetLinearVelocity());
  rb.angularVelocity_ = rb.body_->GetAngularVelocity() * mathf::kRad2Deg;
  world_.DestroyBody(rb.body_);
  rb.body_ = nullptr;
  const std::size_t i = rb.index_;
  bodies_[i] = bodies_.back();
  bodies_[i]->index_ = i;
  bodies_.pop_back();
  // The map holds one body per transform, so the entry is erased only if it belongs to this body
  // and has not been replaced by another.
  if (auto it = bodyAt_.find(&rb.transform()); it != bodyAt_.end() && it->second == &rb) bodyAt_.erase(it);
  rb.world_ = nullptr;
  attachDirty_ = true;
}

void World::ShapeChanged(Collider2D& c) {
  if (c.world_ != this) return;
  c.shapeDirty_ = true;
  shapesDirty_ = true;
}

void World::MassChanged(Rigidbody2D& rb) {
  if (rb.world_ == this) rb.ApplyMass();
}

Rigidbody2D* World::FindBody(Collider2D& c) const {
  // Walks from the collider's own object towards the root, so the nearest body wins. Bodies not
  // registered in this world are passed over and the search goes on upwards.
  for (Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& comp : t->sceneObject().components())
      if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->world_ == this) return rb;
  return nullptr;
}

void World::DestroyFixture(Collider2D& c) {
  if (!c.fixture_) return;
  b2Body* body = c.fixture_->GetBody();
  b2Fixture* f = c.fixture_;
  // The pointer is cleared before Box2D is called, so it is already null while EndContact runs.
  c.fixture_ = nullptr;
  body->DestroyFixture(f);  // ends its touching contacts through EndContact
  // A body's mass depends on its fixtures, so it is worked out again when one goes.
  if (c.attached_ && c.attached_->body_ == body) c.attached_->ApplyMass();
}

void World::Detach(Collider2D& c) {
  DestroyFixture(c);
  if (c.ownBody_) {
    world_.DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
  }
}

void World::BuildFixture(Collider2D& c) {
  // While this flag is set, EndContact parks exits in suspendedExits_ instead of queueing them. If
  // the new fixture touches the same collider in the next step, BeginContact drops the parked
  // exit; otherwise changing a shape in contact would report an exit and a fresh enter.
  rebuilding_ = true;
  DestroyFixture(c);
  rebuilding_ = false;

  b2Body* body = nullptr;
  if (c.attached_) {
    body = c.attached_->body_;
  } else {
    // A collider without a Rigidbody2D gets a static body at its own position and angle. Box2D
    // bodies have no scale, so scale stays in rel_ and is baked into the shape.
    if (!c.ownBody_) {
      b2BodyDef def;
      def.type = b2_staticBody;
      const Affine2D& m = c.world_map_;
      def.position = {m.tx, m.ty};
      def.angle = std::atan2(m.b, m.a);
      c.ownBody_ = world_.CreateBody(&def);
    }
    body = c.ownBody_;
  }

  const Affine2D& rel = c.rel_;
  b2PolygonShape poly;
  b2CircleShape circle;
  b2FixtureDef def;
  def.density = 1;
  def.friction = c.friction_;
  def.restitution = c.bounciness_;
  def.isSensor = c.isTrigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  const Vec2 center = rel.Apply(c.offset_);
  if (c.shape_ == Collider2D::Shape::Box) {
    const Vec2 size = static_cast<BoxCollider2D&>(c).size_;
    // u and v are the box's half axes in the body's frame, carrying scale and shear: size (2, 1)
    // at scale 3 gives u = (3, 0) and v = (0, 1.5).
    Vec2 u = rel.ApplyVector({std::fabs(size.x) / 2, 0});
    Vec2 v = rel.ApplyVector({0, std::fabs(size.y) / 2});
    const float lu = u.Length(), lv = v.Length();
    // An axis that is too short is replaced by a minimal one at right angles to the other, or
    // along x if both vanish. For a box 0 wide and 1 high, v = (0, 0.5) gives u = (kMinHalfExtent,
    // 0).
    if (lu < kMinHalfExtent) u = lv > 0 ? Perp(v) * (-kMinHalfExtent / lv) : Vec2{kMinHalfExtent, 0};
    if (lv < kMinHalfExtent) v = Perp(u) * (kMinHalfExtent / std::max(u.Length(), kMinHalfExtent));
    // Two long axes can still be parallel after a sheared or flattened transform, leaving no area,
    // so v is turned square to u.
    if (std::fabs(Cross(u, v)) < kMinHalfExtent * kMinHalfExtent) v = Perp(u) * (kMinHalfExtent / u.Length());
    const b2Vec2 pts[4] = {B2(center + u + v), B2(center - u + v), B2(center - u - v), B2(center + u - v)};
    // Set builds a convex hull from the points, so a mirrored transform that reverses their order
    // does no harm.
    poly.Set(pts, 4);
    def.shape = &poly;
  } else {
    const float r = std::fabs(static_cast<CircleCollider2D&>(c).radius_);
    const float scale = std::max(Vec2(rel.a, rel.b).Length(), Vec2(rel.c, rel.d).Length());
    circle.m_p = B2(center);
    // The larger axis scale is used, as in ContainsWorld and WorldBounds, so Box2D and the point
    // queries see the same circle.
    circle.m_radius = std::max(r * scale, kMinHalfExtent);
    def.shape = &circle;
  }
  c.fixture_ = body->CreateFixture(&def);
  if (c.attached_) c.attached_->ApplyMass();
}

// ---- transforms into Box2D ----

void World::Sync() {
  // Box2D is locked during its step and cannot create or destroy bodies or fixtures, so a sync
  // asked for from a callback is skipped.
  if (stepping_) return;
  // Attachment is settled before any pose is synced, because a collider's relative map depends on
  // which body it rides on.
  if (attachDirty_) {
    attachDirty_ = false;
    for (Collider2D* c : colliders_) {
      Rigidbody2D* rb = FindBody(*c);
      // A collider whose body is unchanged keeps its fixture; needsAttach_ forces the work for one
      // that is new or whose body was removed, even if the answer is again null.
      if (!c->needsAttach_ && rb == c->attached_) continue;
      Detach(*c);
      c->attached_ = rb;
      c->needsAttach_ = false;
      c->shapeDirty_ = true;
      shapesDirty_ = true;
    }
  }
  const std::uint64_t change = Transform::changeCount();
  // The list is taken even when the early return below applies. When it returns false, changed_ is
  // not relied on and everything is checked.
  const bool listed = Transform::TakeChanges(changed_);
  if (change == syncedChange_ && !shapesDirty_) return;
  syncedChange_ = change;
  if (fullSync_ || !listed || shapesDirty_) {
    fullSync_ = false;
    shapesDirty_ = false;
    // Bodies moved by code are teleported.
    for (Rigidbody2D* rb : bodies_) SyncBody(*rb);
    // Colliders follow the bodies because SyncCollider measures them against the body's synced
    // position and rotation.
    for (Collider2D* c : colliders_) SyncCollider(*c);
    lastSyncVisits_ = static_cast<int>(colliders_.size());
    return;
  }
  // Only what sits on a changed transform or below one can have moved.
  ++visit_;
  moved_.clear();
  movedBodies_.clear();
  // Walks the subtree below each changed transform with an explicit stack. A parent and its child
  // may both be listed, so the visit_ stamp keeps a collider or body from being collected twice.
  std::vector<const Transform*> stack;
  for (const Transform* t : changed_) {
    if (!t) continue;
    stack.push_back(t);
    while (!stack.empty()) {
      const Transform* x = stack.back();
      stack.pop_back();
      if (auto it = collidersAt_.find(x); it != collidersAt_.end())
        for (Collider2D* c : it->second)
          if (c->syncVisit_ != visit_) c->syncVisit_ = visit_, moved_.push_back(c);
      if (auto it = bodyAt_.find(x); it != bodyAt_.end() && it->second->syncVisit_ != visit_)
        it->second->syncVisit_ = visit_, movedBodies_.push_back(it->second);
      for (const Transform* k : x->children()) stack.push_back(k);
    }
  }
  for (Rigidbody2D* rb : movedBodies_) SyncBody(*rb);
  for (Collider2D* c : moved_) SyncCollider(*c);
  lastSyncVisits_ = static_cast<int>(moved_.size());
}

void World::SyncBody(Rigidbody2D& rb) {
  Transform& t = rb.transform();
  const Vec2 p = t.position().xy();
  const float r = t.rotation();
  // Poses that WriteBack stored match here, so only moves made from outside the physics teleport
  // the body. Without this test each step would reset bodies to their own results.
  if (NearPosition(p, rb.syncedPosition_) && NearAngle(r, rb.syncedRotation_)) return;
  rb.body_->SetTransform(B2(p), r * mathf::kDeg2Rad);
  // A sleeping body would stay still at its new place and WriteBack would skip it, so a teleport
  // wakes it.
  rb.body_->SetAwake(true);
  rb.syncedPosition_ = p;
  rb.syncedRotation_ = r;
}

void World::SyncCollider(Collider2D& col) {
  Collider2D* c = &col;
  // Nothing up the parent chain changed: the collider stands where it stood.
  std::uint64_t stamp = 0;
  // The newest stamp on the chain decides: own stamp 5 under a parent stamped 12 gives 12, so
  // moving the parent alone is noticed.
  for (const Transform* t = &c->transform(); t; t = t->parent()) stamp = std::max(stamp, t->changeStamp());
  if (!c->shapeDirty_ && c->fixture_ && stamp == c->chainStamp_) return;
  c->chainStamp_ = stamp;
  const Affine2D m = c->transform().LocalToWorld();
  // A transform can be stamped as changed and still give the same map, for instance when moved and
  // put back; then nothing needs doing.
  if (!c->shapeDirty_ && c->fixture_ && Same(m, c->world_map_)) return;
  c->world_map_ = m;
  c->inverse_ = m.Inverse();
  Affine2D pose;
  if (c->attached_) {
    // The pose carries no scale, so any scale ends up in rel. With the body at (3, 0) unrotated
    // and the collider at (4, 0), rel is a shift of (1, 0).
    pose = Affine2D::TRS(c->attached_->syncedPosition_, c->attached_->syncedRotation_, {1, 1});
  } else {
    const float angle = std::atan2(m.b, m.a);
    pose = Affine2D::TRS({m.tx, m.ty}, angle * mathf::kRad2Deg, {1, 1});
    if (c->ownBody_) {
      const b2Vec2 bp = c->ownBody_->GetPosition();
      // Moving the collider's own body is enough for a plain move or turn; the fixture survives
      // unless rel changes as well.
      if (bp.x != m.tx || bp.y != m.ty || c->ownBody_->GetAngle() != angle) c->ownBody_->SetTransform({m.tx, m.ty}, angle);
    }
  }
  const Affine2D rel = pose.Inverse() * m;
  // A collider moving rigidly with its body keeps the same rel and so its fixture and contacts.
  // rel_ is stored only on a rebuild, so slow drift is measured from the built shape and still
  // triggers one in the end.
  if (c->shapeDirty_ || !c->fixture_ || !Near(rel, c->rel_)) {
    c->rel_ = rel;
    BuildFixture(*c);
  }
  c->shapeDirty_ = false;
}

void World::WriteBack() {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    // Static and sleeping bodies were not moved by the step, so their transforms are left alone.
    if (b->GetType() == b2_staticBody || !b->IsAwake()) continue;
    const Vec2 p = V2(b->GetPosition());
    const float angle = b->GetAngle() * mathf::kRad2Deg;
    const bool moved = !NearPosition(p, rb->syncedPosition_);
    const bool turned = !NearAngle(angle, rb->syncedRotation_);
    if (!moved && !turned) continue;
    Transform& t = rb->transform();
    // Box2D knows nothing of z, so the transform keeps its own.
    if (moved) t.SetPosition({p, t.position().z});
    if (turned) t.SetRotation(angle);
    // Read back from the transform rather than copied from Box2D, so rounding on the way through a
    // parent does not look like a move at the next SyncBody.
    rb->syncedPosition_ = t.position().xy();
    rb->syncedRotation_ = t.rotation();
  }
}

// ---- stepping and notifications ----

void World::Step(float dt) {
  Sync();
  stepping_ = true;
  world_.Step(dt, 8, 3);
  stepping_ = false;
  // Contacts that ended when their fixture was rebuilt and did not resume in this step end now.
  for (auto& [key, e] : suspendedExits_) queue_.push_back(std::move(e));
  suspendedExits_.clear();
  WriteBack();
  // Runs after WriteBack so that handlers called by Deliver find transforms, collision events and
  // trigger events all from the same finished step.
  TriggerPass();
  Deliver();
}

bool World::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  // Sensors make no Box2D contacts at all; if they did, trigger overlaps would be reported as
  // collisions besides the events from TriggerPass.
  if (a->IsSensor() || b->IsSensor()) return false;
  return b2ContactFilter::ShouldCollide(a, b);
}

void World::BeginContact(b2Contact* contact) {
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b) return;
  if (suspendedExits_.erase(KeyOf(*a, *b))) return;  // a rebuilt fixture touching again: no new contact
  Pending e{Kind::CollisionEnter, Ref<Collider2D>(a), Ref<Collider2D>(b), {}, {}};
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  const int n = contact->GetManifold()->pointCount;
  const Vec2 normal = V2(wm.normal);
  b2Body* ba = contact->GetFixtureA()->GetBody();
  b2Body* bb = contact->GetFixtureB()->GetBody();
  Vec2 rel{};
  for (int i = 0; i < n; ++i) {
    e.contacts.push_back({V2(wm.points[i]), normal, wm.separations[i]});
    // Velocities are taken at the contact points, so spin counts, and then averaged. The result is
    // b's velocity as seen from a; view flips it for b's side.
    rel += V2(bb->GetLinearVelocityFromWorldPoint(wm.points[i]) - ba->GetLinearVelocityFromWorldPoint(wm.points[i]));
  }
  e.relativeVelocity = n > 0 ? rel / static_cast<float>(n) : V2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
  queue_.push_back(std::move(e));
}

void World::EndContact(b2Contact* contact) {
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b) return;
  Pending e{Kind::CollisionExit, Ref<Collider2D>(a), Ref<Collider2D>(b), {}, {}};
  // Keyed by pair, so a later BeginContact for the same two colliders can find the parked exit and
  // cancel it.
  if (rebuilding_) suspendedExits_[KeyOf(*a, *b)] = std::move(e);
  else queue_.push_back(std::move(e));
}

void World::TriggerPass() {
  // Mark and sweep: every known pair starts unseen, the queries mark those still overlapping, and
  // the loop at the end turns the rest into exits.
  for (auto& [key, pair] : triggerPairs_) pair.seen = false;

  struct Query final : b2QueryCallback {
    World* self = nullptr;
    Collider2D* trigger = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* other = ColliderOf(f);
      if (!other || other == trigger || !other->fixture_) return true;
      if (&other->sceneObject() == &trigger->sceneObject()) return true;
      // The null check matters: two colliders without a Rigidbody2D both have a null attached_ but
      // do not share a body.
      if (other->attached_ && other->attached_ == trigger->attached_) return true;
      const PairKey key = KeyOf(*trigger, *other);
      auto it = self->triggerPairs_.find(key);
      if (it != self->triggerPairs_.end() && it->second.seen) return true;  // both triggers: found from each side
      const b2Fixture* tf = trigger->fixture_;
      // The query compares only bounding boxes, so the exact shapes are tested here; a circle near
      // a box's corner can overlap its bounds without touching it.
      if (!b2TestOverlap(tf->GetShape(), 0, f->GetShape(), 0, tf->GetBody()->GetTransform(), f->GetBody()->GetTransform()))
        return true;
      if (it != self->triggerPairs_.end()) {
        it->second.seen = true;
      } else {
        self->triggerPairs_[key] = Pair{Ref<Collider2D>(trigger), Ref<Collider2D>(other), true};
        self->queue_.push_back({Kind::TriggerEnter, Ref<Collider2D>(trigger), Ref<Collider2D>(other), {}, {}});
      }
      return true;
    }
  } query;
  query.self = this;
  for (Collider2D* c : colliders_) {
    // Only triggers start a query, so a pair of solid colliders never gets here.
    if (!c->isTrigger_ || !c->fixture_) continue;
    query.trigger = c;
    world_.QueryAABB(&query, c->fixture_->GetAABB(0));
  }

  for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    // The exit is copied to the queue before the pair is erased, since erasing destroys the
    // references it holds.
    queue_.push_back({Kind::TriggerExit, it->second.a, it->second.b, {}, {}});
    it = triggerPairs_.erase(it);
  }
}

void World::DropPairs(Collider2D& c, bool tellExit) {
  for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
    if (it->second.a.get() != &c && it->second.b.get() != &c) {
      ++it;
      continue;
    }
    // With tellExit false the pair disappears without an event, and TriggerPass will not report it
    // later because it is no longer in the map.
    if (tellExit) queue_.push_back({Kind::TriggerExit, it->second.a, it->second.b, {}, {}});
    it = triggerPairs_.erase(it);
  }
}

void World::Notify(Collider2D& side, const std::function<void(Component&)>& fn) {
  SceneObject* objects[2] = {&side.sceneObject(), nullptr};
  // The body's object is added only when it differs from the collider's, so a component is not
  // told twice.
  if (side.attached_ && &side.attached_->sceneObject() != objects[0]) objects[1] = &side.attached_->sceneObject();
  std::vector<Ref<SceneObject>> targets;
  for (SceneObject* o : objects)
    if (o) targets.emplace_back(o);
  for (const Ref<SceneObject>& target : targets) {
    SceneObject* o = target.get();
    if (!o) continue;
    // The receivers are copied first because a handler may add or remove components, which would
    // upset a loop over the live list.
    std::vector<Ref<Component>> receivers;
    receivers.reserve(o->components().size());
    for (const auto& comp : o->components()) receivers.emplace_back(comp.get());
    for (const Ref<Component>& r : receivers) {
      Component* comp = r.get();
      // Checked again before each call, since an earlier handler may have destroyed or disabled
      // this component, or destroyed or deactivated its object.
      if (!comp || !comp->enabled() || !target || !o->activeInHierarchy()) continue;
      Guarded([&] { fn(*comp); });
    }
  }
}

void World::Deliver() {
  // Handlers may disable or destroy colliders, which queues their exits: those go out in a later round.
  for (int round = 0; round < 4 && !queue_.empty(); ++round) {
    std::vector<Pending> batch;
    // Swapping leaves queue_ empty for events raised by handlers, so the batch being looped over
    // never grows.
    batch.swap(queue_);
    for (Pending& e : batch) {
      // A reference to a destroyed collider is empty, and the event is then dropped for both
      // sides.
      if (!e.a || !e.b) continue;
      switch (e.kind) {
        case Kind::TriggerEnter:
        case Kind::TriggerExit: {
          const bool enter = e.kind == Kind::TriggerEnter;
          Notify(*e.a, [&](Component& x) {
            if (Collider2D* other = e.b.get()) enter ? x.OnTriggerEnter2D(*other) : x.OnTriggerExit2D(*other);
          });
          // The handlers on a's side may have destroyed either collider, so both are checked again
          // before b's side is told.
          if (!e.a || !e.b) break;
          Notify(*e.b, [&](Component& x) {
            if (Collider2D* other = e.a.get()) enter ? x.OnTriggerEnter2D(*other) : x.OnTriggerExit2D(*other);
          });
          break;
        }
        case Kind::CollisionEnter:
        case Kind::CollisionExit: {
          const bool enter = e.kind == Kind::CollisionEnter;
          // Turns the event, stored from a's side, into one side's view. If a rests and b moves at
          // (-2, 0), a sees (-2, 0) and b sees (2, 0). Box2D's normal runs from a to b, so a gets
          // it negated and b gets it as it is.
          auto view = [&](Collider2D& own, Collider2D& other, float sign) {
            Collision2D c;
            c.collider = &other;
            c.rigidbody = other.attached_;
            c.ownCollider = &own;
            c.ownRigidbody = own.attached_;
            c.relativeVelocity = e.relativeVelocity * sign;
            for (const ContactPoint2D& p : e.contacts) c.contacts.push_back({p.point, p.normal * -sign, p.separation});
            return c;
          };
          {
            const Collision2D c = view(*e.a, *e.b, 1.0f);
            Notify(*e.a, [&](Component& x) {
              if (e.b) enter ? x.OnCollisionEnter2D(c) : x.OnCollisionExit2D(c);
            });
          }
          if (!e.a || !e.b) break;
          {
            // Built only now, so b's view shows the attached bodies as a's handlers left them.
            const Collision2D c = view(*e.b, *e.a, -1.0f);
            Notify(*e.b, [&](Component& x) {
              if (e.a) enter ? x.OnCollisionEnter2D(c) : x.OnCollisionExit2D(c);
            });
          }
          break;
        }
      }
    }
  }
}

// ---- queries ----

std::vector<Collider2D*> World::OverlapPointAll(Vec2 p) {
  Sync();
  struct Query final : b2QueryCallback {
    Vec2 p;
    std::vector<Collider2D*>* out = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = ColliderOf(f);
      // The broad phase returns candidates by bounding box; ContainsWorld makes the exact
      // decision.
      if (c && c->ContainsWorld(p)) out->push_back(c);
      return true;
    }
  } query;
  std::vector<Collider2D*> out;
  query.p = p;
  query.out = &out;
  b2AABB box;
  // The box is a little larger than the point so that colliders whose edge passes through it are
  // still offered as candidates.
  box.lowerBound = {p.x - 1e-4f, p.y - 1e-4f};
  box.upperBound = {p.x + 1e-4f, p.y + 1e-4f};
  world_.QueryAABB(&query, box);
  // The broad phase reports in no useful order; sorting by id makes the result repeatable and
  // decides which one OverlapPoint returns.
  std::sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return a->instanceId() < b->instanceId(); });
  return out;
}

std::vector<RaycastHit2D> World::RaycastAll(Vec2 origin, Vec2 direction, float distance, bool includeTriggers,
                                            bool nearestOnly) {
  std::vector<RaycastHit2D> hits;
  const float len = direction.Length();
  const Vec2 dir = len > 0 ? direction / len : Vec2{};
  // A Box2D ray does not report a shape it starts inside, so those are found by a point query and
  // given distance 0. This call also does the sync for the ray cast below.
  std::vector<Collider2D*> inside = OverlapPointAll(origin);
  for (Collider2D* c : inside) {
    if (!includeTriggers && c->isTrigger_) continue;
    RaycastHit2D h;
    h.collider = Ref<Collider2D>(c);
    h.point = origin;
    h.normal = -dir;
    hits.push_back(std::move(h));
    // When several colliders contain the origin, the one with the lowest id wins, as
    // OverlapPointAll sorts them.
    if (nearestOnly) return hits;
  }
  // Written as a negation so that a NaN distance stops here too, along with zero and negative
  // ones.
  if (len == 0 || !(distance > 0)) return hits;
  // The ray needs a finite end point, so an infinite distance reaches 100000 units. Hit distances
  // are scaled from this value: fraction 0.25 of a reach of 20 is 5.
  const float reach = std::isfinite(distance) ? distance : 1e5f;

  struct Cast final : b2RayCastCallback {
    std::vector<Collider2D*>* inside = nullptr;
    std::vector<RaycastHit2D>* hits = nullptr;
    bool includeTriggers = true;
    bool nearestOnly = false;
    float reach = 0;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      Collider2D* c = ColliderOf(f);
      // Returning -1 makes Box2D ignore this fixture and carry on with the ray unshortened.
      if (!c || (!includeTriggers && c->isTrigger())) return -1;
      if (std::find(inside->begin(), inside->end(), c) != inside->end()) return -1;
      RaycastHit2D h;
      h.collider = Ref<Collider2D>(c);
      h.point = V2(point);
      h.normal = V2(normal);
      h.fraction = fraction;
      h.distance = fraction * reach;
      if (nearestOnly) {
        hits->clear();
        hits->push_back(std::move(h));
        // Returning the fraction cuts the ray at this hit, so a later report can only be as near
        // or nearer; replacing the list each time therefore ends with the nearest. Returning 1
        // below keeps the full length and collects them all.
        return fraction;
      }
      hits->push_back(std::move(h));
      return 1;
    }
  } cast;
  cast.inside = &inside;
  cast.hits = &hits;
  cast.includeTriggers = includeTriggers;
  cast.nearestOnly = nearestOnly;
  cast.reach = reach;
  world_.RayCast(&cast, B2(origin), B2(origin + dir * reach));
  // Box2D reports hits in no set order. A stable sort keeps the colliders around the origin, all
  // at distance 0, in id order at the front.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) { return x.distance < y.distance; });
  return hits;
}

}  // namespace engine::physics_detail
