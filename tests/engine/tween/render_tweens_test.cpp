// Sprite colour and alpha tweens.
#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/testing/harness.h"
#include "engine/tween/render_tweens.h"
#include "engine/tween/tweens.h"

using namespace engine;
using engine::Tween;

// Runs colour, alpha and anchored-position tweens on a sprite, a text and a canvas image, and
// checks the values after stepping the harness past known times. The first test follows one sprite
// renderer through a delayed fade, a forced completion and its own destruction. The second checks
// that a fade leaves the other colour channels alone and that tweens of different properties run
// side by side. Each test builds its own harness, which has to exist before the objects do.
TEST(RenderTweens, SpriteColourAndAlphaFadeFromZeroAndDieWithTheRenderer) {
  engine::testing::Harness h;
  SceneObject* o = SceneObject::Create("Bg");
  auto* sr = o->AddComponent<SpriteRenderer>();
  sr->color = Color(0.2f, 0.4f, 0.6f, 1);
  // A fade in from transparent keeps the colour and shows alpha 0 at once.
  tween::Fade(*sr, 1, 0.5f).From(0.0f).SetDelay(0.2f);
  EXPECT_EQ(sr->color, Color(0.2f, 0.4f, 0.6f, 0));
  // The delay of 0.2 and the duration of 0.5 end at 0.7, so 0.8 is past the end.
  h.Advance(0.8);
  EXPECT_EQ(sr->color, Color(0.2f, 0.4f, 0.6f, 1));

  bool done = false;
  tween::ColorTo(*sr, Color::Black(), 1).SetEase(Ease::Linear).OnComplete([&] { done = true; });
  h.Advance(0.5);
  // Halfway through a linear run to black, blue has gone from 0.6 to 0.3.
  EXPECT_NEAR(sr->color.b, 0.3f, 0.02f);
  // Killing the object completes its renderer's tweens too.
  tween::Kill(*o, true);
  EXPECT_TRUE(done);
  EXPECT_EQ(sr->color, Color::Black());

  done = false;
  tween::Fade(*sr, 0, 1).OnComplete([&] { done = true; });
  // Only the component goes, not its object, and that is enough to drop the fade without calling
  // its completion.
  DestroyImmediate(sr);
  h.Advance(1.5);
  EXPECT_FALSE(done);
  EXPECT_EQ(tween::Count(), 0);
}

TEST(RenderTweens, TextFadesKeepTheirOwnColourAndCanvasElementsMoveByAnchoredPosition) {
  engine::testing::Harness h;
  SceneObject* t = SceneObject::Create("Text");
  auto* text = t->AddComponent<TextMesh>();
  text->color = Color(0.9f, 0.1f, 0.3f, 0);
  // The screen's colour goes to opaque white; the text takes only its alpha.
  tween::Fade(*text, 1, 0.5f).SetEase(Ease::Linear);
  h.Advance(0.25);
  EXPECT_NEAR(text->color.a, 0.5f, 0.04f);
  EXPECT_EQ(text->color.r, 0.9f);
  h.Advance(0.3);
  EXPECT_EQ(text->color, Color(0.9f, 0.1f, 0.3f, 1));
  tween::ColorTo(*text, Color::White(), 0.1f);
  h.Advance(0.2);
  EXPECT_EQ(text->color, Color::White());

  SceneObject* bar = SceneObject::Create("Bar");
  auto* rect = bar->AddComponent<ui::RectTransform>();
  auto* image = bar->AddComponent<ui::Image>();
  rect->anchoredPosition = {0, -80};
  Tween move = tween::AnchoredMove(*rect, {0, 40}, 1).SetEase(Ease::Linear);
  tween::Fade(*image, 0, 1).SetEase(Ease::Linear);
  h.Advance(0.5);
  // Stopped where it stands.
  move.Kill();
  const Vec2 stood = rect->anchoredPosition;
  // Half of the way from -80 to 40 is 60, which gives -20.
  EXPECT_NEAR(stood.y, -20, 1.5f);
  EXPECT_NEAR(image->color.a, 0.5f, 0.04f);
  h.Advance(0.6);
  // The fade still ran to its end in this time, so killing the move stopped nothing else.
  EXPECT_EQ(rect->anchoredPosition, stood);
  EXPECT_EQ(image->color.a, 0);
  tween::AnchoredMoveX(*rect, 30, 0.2f);
  tween::AnchoredMoveY(*rect, 10, 0.2f);
  h.Advance(0.3);
  // Two single-axis tweens overlap on one rectangle; each must write its own axis only, or one
  // would undo the other.
  EXPECT_EQ(rect->anchoredPosition, (Vec2{30, 10}));
}
