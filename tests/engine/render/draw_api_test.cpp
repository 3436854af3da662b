// The drawing calls other modules build on: a Renderer subclass drawing its own triangles (as particle
// systems do) and a film texture fed with YUV planes (as the video player does).
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "render_test_util.h"

using engine::Color32;
using engine::Vec2;
using engine::testing::Harness;
using rtest::Near;

namespace {

// Two quads of coloured triangles in world units, one textured.
class Confetti : public engine::Renderer {
 public:
  std::shared_ptr<engine::Texture> texture;
  void Draw(engine::DrawContext& ctx) override {
    const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    const engine::Vertex plain[4] = {{{-3, -1}, red, {}}, {{-1, -1}, red, {}}, {{-1, 1}, green, {}}, {{-3, 1}, green, {}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    ctx.DrawTriangles(nullptr, plain, idx, sharedMaterial.get());
    const engine::Vertex tex[4] = {{{1, -1}, {1, 1, 1, 1}, {0, 0}},
                                   {{3, -1}, {1, 1, 1, 1}, {1, 0}},
                                   {{3, 1}, {1, 1, 1, 1}, {1, 1}},
                                   {{1, 1}, {1, 1, 1, 1}, {0, 1}}};
    ctx.DrawTriangles(texture.get(), tex, idx, sharedMaterial.get());
  }
};

TEST(DrawApi, RendererSubclassDrawsTrianglesSortedLikeSprites) {
  Harness h;
  rtest::MakeCamera(h);
  auto* c = h.Create("Confetti")->AddComponent<Confetti>();
  // Left half of the texture white, right half black.
  std::vector<std::uint8_t> px(4 * 2 * 4, 255);
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 4; ++x) px[(y * 4 + x) * 4 + 0] = px[(y * 4 + x) * 4 + 1] = px[(y * 4 + x) * 4 + 2] = 0;
  c->texture = engine::Texture::FromPixels(4, 2, px.data());
  c->texture->SetFilterMode(engine::FilterMode::Point);
  c->sortingLayerName = "world1";
  auto* cover = rtest::MakeSprite(h, "Cover", {0, 0, 1, 1}, {-2, 0.75f, 0}, 0.5f, "world1", 1);
  h.Step();
  auto img = h.Capture();
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {-2, -0.9f}), {245, 10, 0, 255}, 16));  // red at the bottom
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {-2, 0.9f}), {0, 0, 255, 255}));         // covered by the later order
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {-2.9f, 0.3f}), {90, 165, 0, 255}, 24));  // a blend on the way up
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {1.5f, 0}), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {2.5f, 0}), {0, 0, 0, 255}));
  cover->sortingOrder = -1;
  h.Step();
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, h.Capture(), {-2, 0.9f}), {10, 245, 0, 255}, 16));
  // A grayscale material applies to these triangles too.
  c->sharedMaterial = engine::Material::Create(engine::Shader::Find("Sprites/Grayscale"));
  h.Step();
  const Color32 g = rtest::PixelAtWorld(h, h.Capture(), {-2, -0.9f});
  EXPECT_NEAR(g.r, g.g, 4);
  EXPECT_NEAR(g.g, g.b, 4);
}

TEST(DrawApi, FilmTextureTakesYuvPlanesOnARawImage) {
  Harness h;
  auto video = engine::Texture::CreateVideo(64, 32);
  EXPECT_TRUE(video->isVideo());
  // A pure red frame in BT.601 limited range: Y 81, U 90, V 240.
  std::vector<std::uint8_t> y(64 * 32, 81), u(32 * 16, 90), v(32 * 16, 240);
  ASSERT_TRUE(video->UpdateYUV(y.data(), 64, u.data(), 32, v.data(), 32));
  engine::SceneObject* canvas = h.Create("Canvas");
  canvas->AddComponent<engine::ui::Canvas>();
  engine::SceneObject* screen = engine::SceneObject::Create("Film");
  screen->transform().SetParent(&canvas->transform(), false);
  auto* rt = screen->AddComponent<engine::ui::RectTransform>();
  rt->Stretch();
  auto* raw = screen->AddComponent<engine::ui::RawImage>();
  raw->texture = video;
  h.Step();
  auto img = h.Capture();
  const Color32 c = img.At(960, 540);
  EXPECT_GT(c.r, 200);
  EXPECT_LT(c.g, 40);
  EXPECT_LT(c.b, 40);
  // Interleaved chroma (U, V in pairs): the left half red, the right half blue (Y 41, U 240, V 110).
  std::vector<std::uint8_t> y2(64 * 32), uv(32 * 16 * 2);
  for (int row = 0; row < 32; ++row)
    for (int x = 0; x < 64; ++x) y2[static_cast<std::size_t>(row) * 64 + x] = x < 32 ? 81 : 41;
  for (int row = 0; row < 16; ++row)
    for (int x = 0; x < 32; ++x) {
      uv[static_cast<std::size_t>(row) * 64 + 2 * x] = x < 16 ? 90 : 240;
      uv[static_cast<std::size_t>(row) * 64 + 2 * x + 1] = x < 16 ? 240 : 110;
    }
  ASSERT_TRUE(video->UpdateNV12(y2.data(), 64, uv.data(), 64));
  h.Step();
  img = h.Capture();
  const Color32 left = img.At(480, 540), right = img.At(1440, 540);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 40);
  EXPECT_LT(right.r, 40);
  EXPECT_GT(right.b, 200);
  // Tinted black, as the player hides it.
  raw->color = {0, 0, 0, 1};
  h.Step();
  EXPECT_TRUE(Near(h.Capture().At(960, 540), {0, 0, 0, 255}));
  // Not a film texture: no planes.
  EXPECT_FALSE(engine::Texture::Solid({1, 1, 1, 1})->UpdateYUV(y.data(), 64, u.data(), 32, v.data(), 32));
  EXPECT_FALSE(engine::Texture::Solid({1, 1, 1, 1})->UpdateNV12(y2.data(), 64, uv.data(), 64));
}

}  // namespace
