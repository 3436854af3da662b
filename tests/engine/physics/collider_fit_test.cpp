// Colliders added without a size fit their object's sprite; explicit sizes win.
#include <gtest/gtest.h>

#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {
// A 200 x 100 pixel picture: 2 x 1 world units at 100 pixels per unit.
SceneObject* Picture(const char* name, Vec2 pivot) {
  SceneObject* o = SceneObject::Create(name);
  auto* sr = o->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::Create(Texture::Solid(Color::White(), 200, 100), {0, 0, 200, 100}, pivot);
  return o;
}
}  // namespace

TEST(ColliderFit, ColliderAddedWithoutASizeTakesTheSpriteBounds) {
  engine::testing::Harness h;
  SceneObject* lesson = Picture("Lesson3", {0.5f, 0.5f});
  auto* box = lesson->AddComponent<BoxCollider2D>();
  EXPECT_EQ(box->size(), (Vec2{2, 1}));
  EXPECT_EQ(box->offset(), (Vec2{0, 0}));
  EXPECT_TRUE(box->OverlapPoint({0.95f, 0.45f}));
  EXPECT_FALSE(box->OverlapPoint({1.05f, 0}));

  // A pivot at the corner moves the shape with the picture; a circle takes half the larger side.
  SceneObject* game = Picture("joc2", {0, 0});
  game->transform().SetPosition({10, 0, 0});
  auto* circle = game->AddComponent<CircleCollider2D>();
  EXPECT_EQ(circle->radius(), 1);
  EXPECT_EQ(circle->offset(), (Vec2{1, 0.5f}));
  EXPECT_EQ(Physics2D::OverlapPoint({11, 0.5f}), circle);

  // The object's scale applies on top, as it does to the picture.
  lesson->transform().SetLocalScale({2, 2, 1});
  EXPECT_TRUE(box->OverlapPoint({1.9f, 0.9f}));

  // An explicit size overrides the fit; without a sprite the default stays.
  SceneObject* area = Picture("Area", {0.5f, 0.5f});
  auto* sized = area->AddComponent<BoxCollider2D>();
  sized->SetSize({4, 3});
  EXPECT_EQ(sized->size(), (Vec2{4, 3}));
  SceneObject* bare = SceneObject::Create("Bare");
  EXPECT_EQ(bare->AddComponent<BoxCollider2D>()->size(), (Vec2{1, 1}));
  EXPECT_EQ(bare->AddComponent<CircleCollider2D>()->radius(), 0.5f);
}
