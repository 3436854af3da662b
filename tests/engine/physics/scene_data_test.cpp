// Colliders and bodies written in scene files: fields, fitting to a sprite, and the content check.
#include <gtest/gtest.h>

#include "engine/core/scene_loader.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {
// Builds objects from inline JSON through SceneLoader and reads the results back from the
// components, a point query and the running simulation. A full build returns the root objects in
// the order of the JSON array, which is why the tests pick them by index. A check-only build is
// judged solely by the problems it adds to the list. Both tests create the harness before they
// load anything.
const char* kScene = R"({"objects": [
  {"name": "Ground", "pos": [0, -3], "components": [{"type": "BoxCollider2D", "size": [20, 1], "friction": 0.8}]},
  {"name": "Ball", "pos": [0, 2], "components": [
    {"type": "CircleCollider2D", "radius": 0.5, "bounciness": 0.5},
    {"type": "Rigidbody2D", "mass": 2, "gravityScale": 1, "drag": 0.1, "freezeRotation": true}]},
  {"name": "Mover", "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic", "velocity": [1, 0]},
    {"type": "BoxCollider2D", "isTrigger": true, "offset": [0.5, 0]}]}
]})";

std::vector<SceneObject*> Build(const char* json, bool checkOnly, std::vector<ContentProblem>& problems) {
  SceneLoader::Options o;
  o.checkOnly = checkOnly;
  return SceneLoader::Build(Json::parse(json)["objects"], "scenes/Physics.json", o, problems);
}
}  // namespace

TEST(PhysicsSceneData, CollidersAndBodiesFromAScene) {
  engine::testing::Harness h;
  std::vector<ContentProblem> problems;
  auto roots = Build(kScene, false, problems);
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
  ASSERT_EQ(roots.size(), 3u);
  auto* ball = roots[1]->GetComponent<Rigidbody2D>();
  EXPECT_EQ(ball->mass(), 2);
  EXPECT_TRUE(ball->freezeRotation());
  auto* mover = roots[2]->GetComponent<Rigidbody2D>();
  EXPECT_EQ(mover->bodyType(), RigidbodyType2D::Kinematic);
  EXPECT_TRUE(roots[2]->GetComponent<Collider2D>()->isTrigger());
  // The Mover stands at the origin and its 1 by 1 box is shifted 0.5 to the right, so it spans x
  // from 0 to 1. Without the offset it would end at 0.5 and the point at 0.9 would miss it.
  EXPECT_EQ(Physics2D::OverlapPoint({0.9f, 0}), roots[2]->GetComponent<Collider2D>());
  // The ground's top is at -3 + 0.5 = -2.5, so a ball of radius 0.5 rests with its centre at -2.
  h.Advance(4.0);
  // The ball came to rest on the ground (bounced, then settled) and the kinematic body moved on.
  EXPECT_NEAR(roots[1]->transform().position().y, -2, 0.05f);
  // From x = 0 at 1 unit per second for 4 seconds.
  EXPECT_NEAR(roots[2]->transform().position().x, 4, 0.05f);

  // Emptied so that the check-only pass is judged alone. The valid scene must add nothing, because
  // the count below covers both builds.
  problems.clear();
  Build(kScene, true, problems);
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
  Build(R"({"objects": [{"name": "X", "components": [{"type": "Rigidbody2D", "bodyType": "Floating"},
    {"type": "BoxCollider2D", "size": 3}]}]})", true, problems);
  // One for the unknown body type, one for a size given as a single number instead of a pair.
  EXPECT_EQ(problems.size(), 2u);
}

TEST(PhysicsSceneData, ASceneColliderWithoutASizeFitsTheSpriteOfItsObject) {
  engine::testing::Harness h;
  // Neither component has any fields, so the size can only come from the sprite that the hook
  // below assigns.
  const std::string json = R"({"objects": [{"name": "Cap", "components": [
    {"type": "BoxCollider2D"}, {"type": "SpriteRenderer"}]}]})";
  std::vector<ContentProblem> problems;
  SceneLoader::Options o;
  o.beforeActivate = [](SceneObject& root) {
    // The sprite arrives with the object, before anything wakes.
    root.GetComponent<SpriteRenderer>()->sprite = Sprite::FromTexture(Texture::Solid(Color::White(), 300, 50), 100);
  };
  auto roots = SceneLoader::Build(Json::parse(json)["objects"], "scenes/Fit.json", o, problems);
  ASSERT_EQ(roots.size(), 1u);
  // 300 / 100 = 3 wide and 50 / 100 = 0.5 high.
  EXPECT_EQ(roots[0]->GetComponent<BoxCollider2D>()->size(), (Vec2{3, 0.5f}));
}
