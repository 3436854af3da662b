// The character controllers: the box of the arrow key mover and its held arrow buttons, the flappy
// character's taps, the rocket's triggers and jumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "framework/characters/arrow_key_mover.h"
#include "framework/characters/flappy_char.h"
#include "framework/characters/rocket_char.h"
#include "framework/interface/game_close_button.h"

using namespace engine;
using namespace KivUtils::Characters;

namespace {

// Drives each character controller through simulated keys and pointer input and reads back
// position, velocity and counters. SetUp places a tagged camera before each test body. The body
// then builds objects on the harness, sets the controller's public fields, sends input and steps
// frames so the controllers can react. A key or pointer stays down until it is released, so the
// tests let go of one direction before they press the opposite one.
class Characters : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    SceneObject* cam = h.Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
  }
  // The collider is solid on return; callers that want a trigger switch it on before the first
  // step.
  SceneObject* Box(const std::string& name, Vec2 at, Vec2 size = {1, 1}) {
    SceneObject* o = h.Create(name);
    o->transform().SetPosition({at.x, at.y, 0});
    o->AddComponent<BoxCollider2D>()->SetSize(size);
    return o;
  }
  float X(SceneObject* o) const { return o->transform().position().x; }
};

TEST_F(Characters, TheMoverStaysInsideItsBox) {
  SceneObject* c = h.Create("hero");
  c->transform().SetPosition({2, 0, 0});
  auto* m = c->AddComponent<ArrowKeyMover>();
  // Only the horizontal directions are enabled; the W check below relies on the vertical ones
  // staying off by default.
  m->canMoveLeft = m->canMoveRight = true;
  m->horizontalSpeed = 3;
  m->minX = -2;
  m->maxX = 2;
  // The hero already stands on maxX, so a single step to the right would break the exact
  // comparison with 2.
  h.KeyDown(KeyCode::RightArrow);
  h.Step(10);
  EXPECT_FLOAT_EQ(X(c), 2.0f);
  h.KeyUp(KeyCode::RightArrow);
  // A works as a second key for left. Ten frames at 60 a second and speed 3 cover about 0.5, so x
  // ends near 1.5, between the two limits checked.
  h.KeyDown(KeyCode::A);
  h.Step(10);
  EXPECT_LT(X(c), 2.0f);
  EXPECT_GT(X(c), 1.0f);
  h.KeyUp(KeyCode::A);
  h.Step();
  // A direction that is not allowed does not move.
  const float y = c->transform().position().y;
  h.KeyDown(KeyCode::W);
  h.Step(5);
  EXPECT_FLOAT_EQ(c->transform().position().y, y);
}

TEST_F(Characters, AReleaseAnywhereLetsGoOfTheArrowButton) {
  SceneObject* c = h.Create("hero");
  SceneObject* right = Box("right", {3, -3});
  // Hidden beforehand, so the activeSelf check proves that the mover itself shows the button of an
  // allowed direction.
  right->SetActive(false);
  auto* m = c->AddComponent<ArrowKeyMover>();
  m->canMoveRight = true;
  m->horizontalSpeed = 1;
  m->maxX = 100;
  m->rightArrow = Ref<SceneObject>(right);
  h.Step();
  EXPECT_TRUE(right->activeSelf());
  h.Press(h.WorldToScreen({3, -3}));
  h.Step(2);
  EXPECT_TRUE(m->GoRight);
  // The pointer slides off the button while still held down; GoRight has to survive that.
  h.Move(h.WorldToScreen({-4, 3}));
  h.Step(10);
  EXPECT_TRUE(m->GoRight);
  const float moved = X(c);
  EXPECT_GT(moved, 0.1f);
  h.Release(h.WorldToScreen({-4, 3}));
  h.Step(2);
  EXPECT_FALSE(m->GoRight);
  // Read only after the release has been handled, so ten further frames must add nothing.
  const float stopped = X(c);
  h.Step(10);
  EXPECT_FLOAT_EQ(X(c), stopped);
}

TEST_F(Characters, TheFlappyCharacterDoesNotJumpOnTheCloseButton) {
  SceneObject* bird = Box("bird", {0, 0});
  auto* body = bird->AddComponent<Rigidbody2D>();
  // Without gravity, the upward speed checked at the end can only come from the jumps.
  body->SetGravityScale(0);
  auto* f = bird->AddComponent<FlappyChar>();
  SceneObject* close = Box("close", {-5, 3});
  close->AddComponent<KivUtils::Interface::GameCloseButton>();
  h.Step();
  // The body stays kinematic until Init, and taps before that are not counted.
  EXPECT_TRUE(body->isKinematic());
  h.Tap({2, 2});
  EXPECT_EQ(f->jumps(), 0);  // not started yet
  f->Init();
  h.Step();
  EXPECT_FALSE(body->isKinematic());
  h.Tap({-5, 3});
  EXPECT_EQ(f->jumps(), 0);
  // Elsewhere: one impulse as the pointer goes down, two as the touch ends.
  h.Tap({2, -2});
  // The earlier taps left the counter at 0, so this one tap accounts for all 3.
  EXPECT_EQ(f->jumps(), 3);
  EXPECT_GT(body->velocity().y, 0.0f);
  EXPECT_FLOAT_EQ(body->velocity().x, f->speed);
}

TEST_F(Characters, TheRocketReportsStarsNotItsArrowsAndJumpsByWhatIsLeft) {
  SceneObject* rocket = Box("rocket", {0, 0});
  auto* body = rocket->AddComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  auto* r = rocket->AddComponent<RocketChar>();
  std::vector<std::string> triggered;
  r->RocketCharTriggered.Add([&](RocketChar*, Collider2D* other) { triggered.push_back(other->sceneObject().name()); });
  // Both boxes overlap the 1x1 rocket at the same time, offset by only 0.2, so the missing
  // LeftArrow entry is due to filtering and not to distance.
  Box("LeftArrow", {0, 0.2f})->GetComponent<BoxCollider2D>()->SetTrigger(true);
  Box("Star", {0.2f, 0})->GetComponent<BoxCollider2D>()->SetTrigger(true);
  h.Step(3);
  EXPECT_EQ(triggered, (std::vector<std::string>{"Star"}));

  // Already rising, so the jump gets only part of the maximum force.
  body->SetVelocity({0, 2});
  r->addJump();
  EXPECT_GT(r->lastJumpForce(), 0.0f);
  EXPECT_LT(r->lastJumpForce(), r->jumpMaxForce);
  body->SetVelocity({0, -3});
  r->addJump();
  EXPECT_FLOAT_EQ(r->lastJumpForce(), r->jumpMaxForce);
  // Read without a step in between: addJump has cleared the falling speed of -3.
  EXPECT_FLOAT_EQ(body->velocity().y, 0.0f);
}

TEST_F(Characters, TheRocketMovesOnlyInsideItsBounds) {
  SceneObject* rocket = Box("rocket", {0, 0});
  rocket->AddComponent<Rigidbody2D>()->SetGravityScale(0);
  auto* r = rocket->AddComponent<RocketChar>();
  r->minX = -0.5f;
  r->maxX = 0.5f;
  r->horizontalSpeed = 2;
  h.KeyDown(KeyCode::D);
  // One second at speed 2 would cover 2 units, so the rocket is stopped by maxX and has to end
  // close to it.
  h.Step(60);
  EXPECT_LE(X(rocket), 0.5f);
  EXPECT_GT(X(rocket), 0.4f);
  h.KeyUp(KeyCode::D);
  h.KeyDown(KeyCode::LeftArrow);
  h.Step(60);
  EXPECT_GE(X(rocket), -0.5f);
  EXPECT_LT(X(rocket), -0.4f);
}

}  // namespace
