// Trigger and collision notifications: after the step, to every component of both objects, once each.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/physics2d.h"
#include "engine/testing/harness.h"
#include "engine/tween/tweens.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {
// Moves its object by a fixed step each frame, as a scrolling road or a tween would.
class Mover : public Component {
 public:
  Vec2 step;
  void Update() override { transform().SetPosition(transform().position() + Vec3(step, 0)); }
};
}  // namespace

TEST(PhysicsNotifications, TwoCodeMovedTriggersReportEnterAndExitOnceEachToEveryComponent) {
  engine::testing::Harness h;
  SceneObject* a = Box("A", {-3, 0}, {1, 1}, true);
  SceneObject* b = Box("B", {0, 0}, {1, 1}, true);
  auto* a1 = a->AddComponent<Recorder>();
  auto* a2 = a->AddComponent<Recorder>();
  auto* b1 = b->AddComponent<Recorder>();
  a->AddComponent<Mover>()->step = {0.1f, 0};
  h.Advance(2.0);  // A passes right through B
  for (Recorder* r : {a1, a2}) EXPECT_EQ(r->events, (std::vector<std::string>{"enter:B", "exit:B"}));
  EXPECT_EQ(b1->events, (std::vector<std::string>{"enter:A", "exit:A"}));
}

TEST(PhysicsNotifications, TwoTweenMovedTriggersReportEnterAndExitOnceEach) {
  engine::testing::Harness h;
  // A lane-changing figure and an obstacle on a scrolling road, neither with a body.
  SceneObject* road = SceneObject::Create("Road");
  SceneObject* obstacle = Box("Obstacle", {6, 3.5f}, {1, 1}, true);
  obstacle->SetTag("Obstacle");
  obstacle->transform().SetParent(&road->transform());
  SceneObject* hedgehog = Box("Hedgehog", {0, 0}, {1, 1}, true);
  auto* rh = hedgehog->AddComponent<Recorder>();
  auto* ro = obstacle->AddComponent<Recorder>();
  tween::MoveX(road->transform(), -12, 2.0f).SetEase(Ease::Linear);
  tween::MoveY(hedgehog->transform(), 3.5f, 0.5f).SetEase(Ease::OutExpo);
  h.Advance(2.5);
  EXPECT_EQ(rh->events, (std::vector<std::string>{"enter:Obstacle", "exit:Obstacle"}));
  EXPECT_EQ(ro->events, (std::vector<std::string>{"enter:Hedgehog", "exit:Hedgehog"}));
}

TEST(PhysicsNotifications, AKinematicTriggerMovedByATweenMeetsTriggersOfATweenMovedParent) {
  engine::testing::Harness h;
  // The figure has a kinematic body; the obstacles sit under a scrolling road, in three lanes.
  SceneObject* road = SceneObject::Create("Road");
  SceneObject* hedgehog = Box("Hedgehog", {-6, 0}, {1.2f, 1.2f}, true);
  hedgehog->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  auto* rh = hedgehog->AddComponent<Recorder>();
  std::vector<Recorder*> obstacles;
  // An obstacle met is destroyed at once, its recorder with it: what the first one heard is kept here.
  std::vector<std::string> heardByFirst;
  const float lanes[] = {3.75f, 0, -3.75f};
  for (int i = 0; i < 3; ++i) {
    SceneObject* o = Box("Obstacle" + std::to_string(i), {4.0f + 8.0f * i, lanes[i]}, {1.5f, 1.5f}, true);
    o->transform().SetParent(&road->transform());
    obstacles.push_back(o->AddComponent<Recorder>());
  }
  obstacles[0]->copy = &heardByFirst;
  rh->onTriggerEnter = [&](Collider2D& c) { Destroy(&c.sceneObject()); };
  // The road passes all three obstacles; the figure changes to the top lane, then to the bottom lane
  // before the middle obstacle comes.
  tween::MoveX(road->transform(), -30, 3.0f).SetEase(Ease::Linear);
  tween::MoveY(hedgehog->transform(), 3.5f, 0.5f).SetEase(Ease::OutExpo);
  h.Advance(1.2);
  EXPECT_EQ(rh->events, (std::vector<std::string>{"enter:Obstacle0"}));
  EXPECT_EQ(heardByFirst, (std::vector<std::string>{"enter:Hedgehog"}));
  tween::MoveY(hedgehog->transform(), -3.5f, 0.5f).SetEase(Ease::OutExpo);
  h.Advance(2.0);
  EXPECT_EQ(rh->events, (std::vector<std::string>{"enter:Obstacle0", "enter:Obstacle2"}));
  EXPECT_EQ(h.CountLogs("xception"), 0);
}

TEST(PhysicsNotifications, TriggerAgainstSolidColliderAndAgainstDynamicBody) {
  engine::testing::Harness h;
  SceneObject* zone = Box("Zone", {0, 0}, {2, 2}, true);
  auto* rz = zone->AddComponent<Recorder>();
  SceneObject* wall = Box("Wall", {5, 0}, {1, 1});
  auto* rw = wall->AddComponent<Recorder>();
  SceneObject* ball = Circle("Ball", {0, 3}, 0.25f);
  ball->AddComponent<Rigidbody2D>();
  auto* rbl = ball->AddComponent<Recorder>();

  zone->transform().SetPosition({5, 0, 0});  // a fixed trigger moved onto a fixed collider
  h.Advance(1.5);                            // and the ball falls through the zone's old place
  EXPECT_EQ(rz->Count("enter:Wall"), 1);
  EXPECT_EQ(rw->Count("enter:Zone"), 1);
  EXPECT_EQ(rbl->Count("enter:Zone"), 0);
  zone->transform().SetPosition({0, -30, 0});
  h.Advance(0.3);
  EXPECT_EQ(rz->Count("exit:Wall"), 1);
  EXPECT_EQ(rw->Count("exit:Zone"), 1);

  // A dynamic body that falls into a trigger.
  SceneObject* pit = Box("Pit", {0, -20}, {10, 1}, true);
  auto* rp = pit->AddComponent<Recorder>();
  h.StepUntil([&] { return rp->Count("enter:Ball") > 0; }, 600);
  EXPECT_EQ(rbl->Count("enter:Pit"), 1);
}

TEST(PhysicsNotifications, CollisionEnterAndExitReachBothSidesWithTheOtherCollider) {
  engine::testing::Harness h;
  SceneObject* ground = Box("Ground", {0, 0}, {20, 1});
  auto* rg = ground->AddComponent<Recorder>();
  SceneObject* crate = Box("Crate", {0, 2}, {1, 1});
  auto* body = crate->AddComponent<Rigidbody2D>();
  auto* rc = crate->AddComponent<Recorder>();
  ASSERT_TRUE(h.StepUntil([&] { return rc->Count("hit:Ground") > 0; }, 300));
  EXPECT_EQ(rg->Count("hit:Crate"), 1);
  EXPECT_EQ(rc->lastCollision.collider, ground->GetComponent<Collider2D>());
  EXPECT_EQ(rc->lastCollision.ownRigidbody, body);
  EXPECT_EQ(rg->lastCollision.rigidbody, body);
  ASSERT_FALSE(rc->lastCollision.contacts.empty());
  // The crate came down onto the ground: seen from the crate, the ground rises towards it.
  EXPECT_GT(rc->lastCollision.relativeVelocity.y, 0);
  EXPECT_GT(rc->lastCollision.contacts[0].normal.y, 0.9f);
  EXPECT_LT(rg->lastCollision.contacts[0].normal.y, -0.9f);

  h.Advance(1.0);  // resting contact: no more enters
  EXPECT_EQ(rc->Count("hit:Ground"), 1);
  body->AddForce({0, 30}, ForceMode2D::Impulse);
  ASSERT_TRUE(h.StepUntil([&] { return rc->Count("unhit:Ground") > 0; }, 60));
  EXPECT_EQ(rg->Count("unhit:Crate"), 1);
}

TEST(PhysicsNotifications, AHandlerMayDestroyTheOtherObjectAtOnceOrAtTheEndOfTheFrame) {
  for (bool immediate : {true, false}) {
    SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
    engine::testing::Harness h;
    SceneObject* hedgehog = Box("Hedgehog", {0, 0}, {1, 3}, true);
    auto* rh = hedgehog->AddComponent<Recorder>();
    SceneObject* obstacle = Box("Obstacle", {3, 0}, {1, 1}, true);
    std::vector<std::string> obstacleHeard;
    obstacle->AddComponent<Recorder>()->copy = &obstacleHeard;
    obstacle->AddComponent<Recorder>();
    SceneObject* other = Box("Other", {3, 1.2f}, {1, 1}, true);  // beside the obstacle, not on it
    auto* rother = other->AddComponent<Recorder>();
    Ref<SceneObject> obstacleRef(obstacle);
    rh->onTriggerEnter = [&](Collider2D& c) {
      // The handler also adds a collider: the world is not locked in a step.
      SceneObject* spark = Box("Spark", {50, 50}, {1, 1});
      (void)spark;
      if (c.sceneObject().name() != "Obstacle") return;
      if (immediate) DestroyImmediate(&c.sceneObject());
      else Destroy(&c.sceneObject());
    };
    h.Step();
    hedgehog->transform().SetPosition({3, 0, 0});
    h.Step(3);
    EXPECT_FALSE(obstacleRef);
    EXPECT_EQ(rh->Count("enter:Obstacle"), 1);
    EXPECT_EQ(rh->Count("enter:Other"), 1);
    EXPECT_EQ(rother->Count("enter:Hedgehog"), 1);
    // The destroyed side is told nothing more, and no exit comes for an object that is gone.
    EXPECT_EQ(rh->Count("exit:Obstacle"), 0);
    if (immediate) {
      EXPECT_TRUE(obstacleHeard.empty());  // gone before its side was told
    } else {
      EXPECT_EQ(obstacleHeard, std::vector<std::string>{"enter:Hedgehog"});  // told before it went
    }
    EXPECT_EQ(h.CountLogs("xception"), 0);
    h.Step(10);
  }
}

TEST(PhysicsNotifications, DisablingAColliderEndsItsContactsWithExits) {
  engine::testing::Harness h;
  SceneObject* a = Box("A", {0, 0}, {1, 1}, true);
  SceneObject* b = Box("B", {0.5f, 0}, {1, 1});
  auto* ra = a->AddComponent<Recorder>();
  auto* rb = b->AddComponent<Recorder>();
  h.Step(3);
  EXPECT_EQ(ra->events, (std::vector<std::string>{"enter:B"}));
  b->GetComponent<Collider2D>()->SetEnabled(false);
  h.Step(3);
  EXPECT_EQ(ra->events, (std::vector<std::string>{"enter:B", "exit:B"}));
  EXPECT_EQ(rb->events, (std::vector<std::string>{"enter:A", "exit:A"}));
  // Disabled components are not told.
  b->GetComponent<Collider2D>()->SetEnabled(true);
  ra->SetEnabled(false);
  h.Step(3);
  EXPECT_EQ(ra->events.size(), 2u);
  EXPECT_EQ(rb->Count("enter:A"), 2);
}

TEST(PhysicsNotifications, ChildColliderReportsToItsObjectAndToTheBodysObject) {
  engine::testing::Harness h;
  SceneObject* rocket = SceneObject::Create("Rocket");
  auto* body = rocket->AddComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  auto* rr = rocket->AddComponent<Recorder>();
  SceneObject* nose = Box("Nose", {0, 0}, {1, 1});
  nose->transform().SetParent(&rocket->transform());
  auto* rn = nose->AddComponent<Recorder>();
  Box("Star", {0, 3}, {1, 1}, true);
  body->SetVelocity({0, 5});
  h.Advance(1.0);
  EXPECT_EQ(rn->Count("enter:Star"), 1);
  EXPECT_EQ(rr->Count("enter:Star"), 1);
}
