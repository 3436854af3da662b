// Rigid bodies: gravity from the project, forces and impulses, mass, kinematic motion, write-back.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/testing/harness.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

TEST(PhysicsBodies, DynamicBodyFallsUnderTheProjectGravityAndWritesItsTransform) {
  engine::testing::Harness h;
  EXPECT_FLOAT_EQ(Physics2D::gravity().y, h.engine().project().gravity.y);
  SceneObject* ball = Circle("Ball", {0, 10}, 0.5f);
  ball->transform().SetPosition({0, 10, 3});
  auto* rb = ball->AddComponent<Rigidbody2D>();
  h.Advance(1.0);
  // Free fall for about a second: y = 10 - g t^2 / 2, with the integrator's own error.
  const float t = Time::fixedTime();
  const float expected = 10 + 0.5f * Physics2D::gravity().y * t * t;
  EXPECT_NEAR(ball->transform().position().y, expected, 0.15f);
  EXPECT_EQ(ball->transform().position().z, 3);  // depth is the transform's own
  EXPECT_NEAR(rb->velocity().y, Physics2D::gravity().y * t, 0.05f);

  // Without gravity it keeps its speed.
  rb->SetGravityScale(0);
  const float v = rb->velocity().y;
  h.Advance(0.5);
  EXPECT_NEAR(rb->velocity().y, v, 1e-4);
}

TEST(PhysicsBodies, ImpulsesChangeVelocityAtOnceByMassAndForcesActOverTheStep) {
  engine::testing::Harness h;
  SceneObject* o = Box("Body", {0, 0}, {1, 1});
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetMass(2);
  EXPECT_FLOAT_EQ(rb->mass(), 2);
  rb->AddForce({0, 5}, ForceMode2D::Impulse);
  EXPECT_NEAR(rb->velocity().y, 2.5f, 1e-5);
  rb->AddForce({0, 5}, ForceMode2D::Impulse);  // twice: two impulses
  EXPECT_NEAR(rb->velocity().y, 5.0f, 1e-5);

  rb->SetVelocity({0, 0});
  rb->AddForce({4, 0});  // 4 N on 2 kg for one fixed step
  EXPECT_EQ(rb->velocity().x, 0);
  h.StepUntil([&] { return rb->velocity().x != 0; });
  EXPECT_NEAR(rb->velocity().x, 2 * Time::fixedDeltaTime(), 1e-5);
  const float vx = rb->velocity().x;
  h.Advance(0.2);
  EXPECT_NEAR(rb->velocity().x, vx, 1e-5);  // the force was used up by that step

  // Automatic mass: density 1 over the 1 x 1 box.
  rb->SetUseAutoMass(true);
  EXPECT_NEAR(rb->mass(), 1.0f, 1e-3);
}

TEST(PhysicsBodies, KinematicBodyMovesByItsVelocityAndIgnoresForcesAndGravity) {
  engine::testing::Harness h;
  SceneObject* o = Box("K", {0, 0}, {1, 1});
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  rb->SetVelocity({2, 0});
  rb->AddForce({0, 100}, ForceMode2D::Impulse);
  h.Advance(1.0);
  const float t = Time::fixedTime();
  EXPECT_NEAR(o->transform().position().x, 2 * t, 1e-3);
  EXPECT_NEAR(o->transform().position().y, 0, 1e-6);
}

TEST(PhysicsBodies, CodeThatMovesABodysTransformTeleportsIt) {
  engine::testing::Harness h;
  SceneObject* o = Box("Body", {0, 0}, {1, 1});
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetAngularVelocity(90);
  h.Step(3);
  EXPECT_GT(o->transform().rotation(), 0);
  o->transform().SetPosition({7, 7, 0});
  EXPECT_NEAR(rb->position().x, 7, 1e-5);
  EXPECT_EQ(Physics2D::OverlapPoint({7.3f, 7.3f}) != nullptr, true);
  h.Step(3);
  EXPECT_NEAR(o->transform().position().x, 7, 1e-4);  // and stays there, not back where the body was

  // Rotation set through the body turns the object; freezing keeps it.
  rb->SetAngularVelocity(0);
  rb->SetRotation(45);
  EXPECT_NEAR(o->transform().rotation(), 45, 1e-4);
  rb->SetFreezeRotation(true);
  rb->AddTorque(50, ForceMode2D::Impulse);
  h.Step(5);
  EXPECT_NEAR(o->transform().rotation(), 45, 1e-3);
}

TEST(PhysicsBodies, ColliderAddedBeforeOrAfterTheBodyRidesOnIt) {
  engine::testing::Harness h;
  SceneObject* o = SceneObject::Create("Body");
  o->AddComponent<BoxCollider2D>()->SetSize({1, 1});
  auto* rb = o->AddComponent<Rigidbody2D>();
  SceneObject* child = Box("Part", {2, 0}, {1, 1});
  child->transform().SetParent(&o->transform());
  EXPECT_EQ(o->GetComponent<Collider2D>()->attachedRigidbody(), rb);
  EXPECT_EQ(child->GetComponent<Collider2D>()->attachedRigidbody(), rb);
  h.Advance(0.5);
  // The child falls with the body.
  EXPECT_LT(child->transform().position().y, -0.5f);
  EXPECT_EQ(Physics2D::OverlapPoint(child->transform().position().xy()), child->GetComponent<Collider2D>());

  // Without the body the collider stands on its own again.
  DestroyImmediate(rb);
  EXPECT_EQ(child->GetComponent<Collider2D>()->attachedRigidbody(), nullptr);
  const float y = child->transform().position().y;
  h.Advance(0.5);
  EXPECT_EQ(child->transform().position().y, y);
}
