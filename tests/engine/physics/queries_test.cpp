// Point and ray queries: which colliders are found, and that moved transforms are seen at once.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world.h"
#include "engine/testing/harness.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

TEST(PhysicsQueries, PointQueryReturnsEveryOverlappingColliderTriggersIncluded) {
  engine::testing::Harness h;
  Box("Back", {0, 0}, {4, 4});
  Circle("Round", {0.5f, 0}, 1.0f);
  Box("Trigger", {0, 0}, {1, 1}, true);
  Box("Far", {10, 0}, {1, 1});
  SceneObject* disabled = Box("Disabled", {0, 0}, {2, 2});
  disabled->GetComponent<Collider2D>()->SetEnabled(false);
  SceneObject* inactive = Box("Inactive", {0, 0}, {2, 2});
  inactive->SetActive(false);

  EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.1f, 0.1f})), (std::vector<std::string>{"Back", "Round", "Trigger"}));
  EXPECT_EQ(Names(Physics2D::OverlapPointAll({1.8f, 1.8f})), (std::vector<std::string>{"Back"}));
  EXPECT_TRUE(Physics2D::OverlapPointAll({5, 5}).empty());
  EXPECT_EQ(Physics2D::OverlapPoint({10, 0})->sceneObject().name(), "Far");

  // Enabling and activating brings them back; destroying takes one out.
  disabled->GetComponent<Collider2D>()->SetEnabled(true);
  inactive->SetActive(true);
  EXPECT_EQ(Physics2D::OverlapPointAll({0.1f, 0.1f}).size(), 5u);
  DestroyImmediate(disabled);
  EXPECT_EQ(Physics2D::OverlapPointAll({0.1f, 0.1f}).size(), 4u);
}

TEST(PhysicsQueries, QueriesSeeTransformsMovedByCodeAtOnce) {
  engine::testing::Harness h;
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* child = Box("Child", {0, 0}, {1, 1});
  child->transform().SetParent(&parent->transform());
  h.Step();

  // Moving the parent moves the child's collider, without any physics step in between.
  parent->transform().SetPosition({5, 0, 0});
  EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}).empty());
  EXPECT_EQ(Names(Physics2D::OverlapPointAll({5.4f, 0.4f})), std::vector<std::string>{"Child"});

  // Scale and rotation are part of the shape.
  parent->transform().SetLocalScale({3, 1, 1});
  EXPECT_EQ(Physics2D::OverlapPointAll({6.4f, 0}).size(), 1u);
  EXPECT_TRUE(Physics2D::OverlapPointAll({5, 0.6f}).empty());
  parent->transform().SetRotation(90);
  EXPECT_EQ(Physics2D::OverlapPointAll({5, 1.4f}).size(), 1u);
  EXPECT_TRUE(Physics2D::OverlapPointAll({6.4f, 0}).empty());
  auto* c = child->GetComponent<Collider2D>();
  EXPECT_TRUE(c->OverlapPoint({5.2f, -1.4f}));
  const Rect b = c->bounds();
  EXPECT_NEAR(b.width, 1.0f, 1e-4);
  EXPECT_NEAR(b.height, 3.0f, 1e-4);

  // A flipped (negative) scale still contains what it covers.
  parent->transform().SetRotation(0);
  parent->transform().SetLocalScale({-2, 1, 1});
  EXPECT_EQ(Physics2D::OverlapPointAll({4.1f, 0}).size(), 1u);
}

TEST(PhysicsQueries, OffsetsSizesAndShapesChangedAfterCreation) {
  engine::testing::Harness h;
  SceneObject* o = Box("B", {0, 0}, {1, 1});
  auto* box = o->GetComponent<BoxCollider2D>();
  box->SetOffset({2, 0});
  EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}).empty());
  EXPECT_EQ(Physics2D::OverlapPointAll({2.4f, 0}).size(), 1u);
  box->SetSize({0, 0});  // degenerate: contains nothing but its centre line, never crashes
  EXPECT_TRUE(Physics2D::OverlapPointAll({2.4f, 0}).empty());
  box->SetSize({2, 2});
  EXPECT_EQ(Physics2D::OverlapPointAll({2.9f, 0.9f}).size(), 1u);

  SceneObject* r = Circle("C", {0, 5}, 1);
  EXPECT_EQ(Physics2D::OverlapPointAll({0.7f, 5.7f}).size(), 1u);  // inside the circle
  EXPECT_TRUE(Physics2D::OverlapPointAll({0.8f, 5.8f}).empty());   // inside its square, outside the circle
  r->transform().SetLocalScale({1, 2, 1});                        // a circle stays round: the larger scale wins
  EXPECT_EQ(Physics2D::OverlapPointAll({1.9f, 5}).size(), 1u);
}

TEST(PhysicsQueries, RaycastFindsTheNearestAndRaycastAllFindsEveryCollider) {
  engine::testing::Harness h;
  Box("Near", {3, 0}, {1, 1});
  Box("Far", {6, 0}, {1, 1});
  Box("Trigger", {4.5f, 0}, {0.5f, 0.5f}, true);
  Box("Start", {0, 0}, {1, 1});

  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->sceneObject().name(), "Start");  // the origin is inside it
  EXPECT_EQ(hit.distance, 0);

  hit = Physics2D::Raycast({1, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->sceneObject().name(), "Near");
  EXPECT_NEAR(hit.point.x, 2.5f, 1e-4);
  EXPECT_NEAR(hit.distance, 1.5f, 1e-4);
  EXPECT_NEAR(hit.normal.x, -1, 1e-4);

  auto all = Physics2D::RaycastAll({1, 0}, {1, 0});
  std::vector<std::string> names;
  for (auto& x : all) names.push_back(x.collider->sceneObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"Near", "Trigger", "Far"}));
  EXPECT_EQ(Physics2D::RaycastAll({1, 0}, {1, 0}, 10, false).size(), 2u);
  EXPECT_EQ(Physics2D::RaycastAll({1, 0}, {1, 0}, 2).size(), 1u);  // limited length
  EXPECT_FALSE(Physics2D::Raycast({1, 0}, {-1, 0}, 0.4f));

  // A zero direction tests the origin alone.
  EXPECT_EQ(Physics2D::Raycast({6, 0}, {0, 0}).collider->sceneObject().name(), "Far");
  EXPECT_FALSE(Physics2D::Raycast({1, 0}, {0, 0}));
}

// After a move, a point query re-syncs only the colliders on the moved transforms and below them, and
// still finds every collider where it now stands.
TEST(PhysicsQueries, AMoveResyncsOnlyWhatMoved) {
  engine::testing::Harness h;
  std::vector<SceneObject*> still;
  for (int i = 0; i < 200; ++i)
    still.push_back(Box("Still" + std::to_string(i), {static_cast<float>(i % 20) * 2, static_cast<float>(i / 20) * 2}, {1, 1}));
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* a = Box("A", {0, 0}, {1, 1});
  SceneObject* b = Box("B", {1, 0}, {1, 1});
  a->transform().SetParent(&parent->transform());
  b->transform().SetParent(&parent->transform());
  SceneObject* lone = Box("Lone", {-10, -10}, {1, 1});
  h.Step();
  ASSERT_EQ(Physics2D::OverlapPointAll({40, 40}).size(), 0u);
  auto* world = physics_detail::World::Current();
  ASSERT_NE(world, nullptr);

  struct Case {
    const char* what;
    std::function<void()> move;
    int visits;
    Vec2 probe;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"one collider", [&] { lone->transform().SetPosition({-20, -20, 0}); }, 1, {-20.2f, -20.2f}, {"Lone"}},
      {"a parent carries its children", [&] { parent->transform().SetPosition({-5, 5, 0}); }, 2, {-3.8f, 5.2f}, {"B"}},
      {"a child alone", [&] { a->transform().SetLocalPosition({0, 3, 0}); }, 1, {-5, 8}, {"A"}},
      {"nothing", [] {}, 1, {-20.2f, -20.2f}, {"Lone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.move();
    EXPECT_EQ(Names(Physics2D::OverlapPointAll(c.probe)), c.found);
    EXPECT_EQ(world->lastSyncVisits(), c.visits);
    // The colliders that stood still are found where they stand.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({38, 18})), std::vector<std::string>{"Still199"});
  }
}
