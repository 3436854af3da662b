// Sprite colour and alpha tweens.
#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "engine/tween/render_tweens.h"
#include "engine/tween/tweens.h"

using namespace engine;

TEST(RenderTweens, SpriteColourAndAlphaFadeFromZeroAndDieWithTheRenderer) {
  engine::testing::Harness h;
  SceneObject* o = SceneObject::Create("Bg");
  auto* sr = o->AddComponent<SpriteRenderer>();
  sr->color = Color(0.2f, 0.4f, 0.6f, 1);
  // A fade in from transparent keeps the colour and shows alpha 0 at once.
  tween::Fade(*sr, 1, 0.5f).From(0.0f).SetDelay(0.2f);
  EXPECT_EQ(sr->color, Color(0.2f, 0.4f, 0.6f, 0));
  h.Advance(0.8);
  EXPECT_EQ(sr->color, Color(0.2f, 0.4f, 0.6f, 1));

  bool done = false;
  tween::ColorTo(*sr, Color::Black(), 1).SetEase(Ease::Linear).OnComplete([&] { done = true; });
  h.Advance(0.5);
  EXPECT_NEAR(sr->color.b, 0.3f, 0.02f);
  // Killing the object completes its renderer's tweens too.
  tween::Kill(*o, true);
  EXPECT_TRUE(done);
  EXPECT_EQ(sr->color, Color::Black());

  done = false;
  tween::Fade(*sr, 0, 1).OnComplete([&] { done = true; });
  DestroyImmediate(sr);
  h.Advance(1.5);
  EXPECT_FALSE(done);
  EXPECT_EQ(tween::Count(), 0);
}
