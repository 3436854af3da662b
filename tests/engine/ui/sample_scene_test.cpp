// The content's RenderSample scene: it builds, draws, and its button and slider work from the pointer.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "ui_test_util.h"

using engine::Vec2;
using engine::testing::Harness;
using namespace engine::ui;

namespace {

// Searches the live objects for the first whose full path from the root matches, such as
// "Canvas/Panel/Button", and gives nullptr if there is none. The test uses the result at once, so
// the scene must contain the paths asked for.
engine::SceneObject* Find(const std::string& path) {
  for (engine::SceneObject* o : engine::Engine::Get().AllObjects())
    if (o->path() == path) return o;
  return nullptr;
}

// Screen position to tap, the mean of two diagonal corners. The object must have a RectTransform.
Vec2 CentreOf(engine::SceneObject* o) {
  Vec2 c[4];
  o->GetComponent<RectTransform>()->GetScreenCorners(c);
  return (c[0] + c[2]) / 2;
}

TEST(SampleScene, ButtonAndSliderWorkThroughThePointer) {
  Harness h(Harness::ProductContent());
  h.LoadScene("RenderSample");
  h.Step();
  auto* title = Find("Title")->GetComponent<engine::TextMesh>();
  auto* sun = Find("Sun")->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(title, nullptr);
  ASSERT_NE(sun, nullptr);
  ASSERT_NE(sun->sprite, nullptr);
  EXPECT_NE(title->text.find("ș"), std::string::npos);
  // The sky shows where nothing else is drawn.
  const auto img = h.Capture();
  EXPECT_TRUE(uitest::Near(img.At(1900, 1060), {0x87, 0xCE, 0xFA, 255}));

  h.TapScreen(CentreOf(Find("Canvas/Panel/Button")));
  EXPECT_EQ(title->text, "Ai apăsat butonul! Bravo!");

  engine::SceneObject* slider = Find("Canvas/Panel/Slider");
  Vec2 c[4];
  slider->GetComponent<RectTransform>()->GetScreenCorners(c);
  const float y = (c[0].y + c[2].y) / 2;
  // The drag starts 5 pixels inside the right end and stops a quarter of the width from the left,
  // so a slider running 0..1 should end near 0.25.
  h.Drag({c[2].x - 5, y}, {c[0].x + (c[2].x - c[0].x) * 0.25f, y}, 5);
  EXPECT_NEAR(sun->color.a, 0.25f, 0.05f);
  // Compared more tightly than above: pointer placement may be slightly off, but the sun's alpha
  // must equal the slider's value.
  EXPECT_NEAR(slider->GetComponent<Slider>()->value(), sun->color.a, 1e-4f);
}

TEST(SampleScene, ProductGrayscaleShaderIsDeclared) {
  Harness h(Harness::ProductContent());
  const engine::Shader* s = engine::Shader::Find("Sprites/KIVGrayScale");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->effect, engine::Shader::Effect::Grayscale);
  auto m = engine::Material::Create(s);
  // The value set under the property's name must come back through effectAmount().
  m->SetFloat("_EffectAmount", 0.4f);
  EXPECT_FLOAT_EQ(m->effectAmount(), 0.4f);
}

}  // namespace
