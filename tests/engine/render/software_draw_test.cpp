// Drawing on SDL's software renderer (what a machine without OpenGL gets): turned, mirrored, sheared and
// partial pictures land where their transforms put them, and a picture the size of the screen is read
// only inside its pixels (SDL's large blocks lie between inaccessible pages here, so a read past a
// picture's rows stops the test).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/testing/guarded_memory.h"
#include "render_test_util.h"

using engine::Color32;
using engine::Vec2;
using engine::testing::Harness;
using rtest::Near;

namespace {

const Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255},
    kBlack{0, 0, 0, 255};

// 4x4 pixels in quadrants: red bottom-left, green bottom-right, blue top-left, yellow top-right.
std::shared_ptr<engine::Texture> Quadrants() {
  std::vector<std::uint8_t> px(4 * 4 * 4);
  for (int row = 0; row < 4; ++row)  // row 0 is the top
    for (int x = 0; x < 4; ++x) {
      const bool top = row < 2, right = x >= 2;
      const Color32 c = top ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
      std::uint8_t* p = &px[static_cast<size_t>((row * 4 + x) * 4)];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
  auto t = engine::Texture::FromPixels(4, 4, px.data());
  t->SetFilterMode(engine::FilterMode::Point);
  return t;
}

// One textured triangle in world units: the picture's lower-left half on a right triangle.
class Wedge : public engine::Renderer {
 public:
  std::shared_ptr<engine::Texture> texture;
  void Draw(engine::DrawContext& ctx) override {
    const engine::Color w{1, 1, 1, 1};
    const engine::Vertex v[3] = {{{-8, -5}, w, {0, 0}}, {{8, -5}, w, {1, 0}}, {{-8, 5}, w, {0, 1}}};
    ctx.DrawTriangles(texture.get(), v, {}, sharedMaterial.get());
  }
};

class SoftwareDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::testing::GuardSdlMemory();
  }
};

TEST_F(SoftwareDraw, TransformedSpritesLandWhereTheirTransformsPutThem) {
  struct Case {
    const char* what;
    float rotation;
    engine::Vec3 scale;
    bool flipX, flipY;
    // A parent turned and stretched unevenly: the sprite becomes a parallelogram.
    bool sheared;
  };
  const Case cases[] = {
      {"straight", 0, {1, 1, 1}, false, false, false},
      {"mirrored left to right", 0, {1, 1, 1}, true, false, false},
      {"mirrored top to bottom", 0, {1, 1, 1}, false, true, false},
      {"mirrored both ways", 0, {1, 1, 1}, true, true, false},
      {"a quarter turn", 90, {1, 1, 1}, false, false, false},
      {"turned 30 degrees and stretched", 30, {1.5f, 0.7f, 1}, false, false, false},
      {"turned 200 degrees, mirrored", 200, {1, 1, 1}, true, false, false},
      {"negative scale", 0, {-1, 1, 1}, false, false, false},
      {"sheared by its parent", 45, {1, 1, 1}, false, false, true},
  };
  Harness h;
  ASSERT_STREQ(engine::RenderSystem::Get()->backendName(), "software");
  rtest::MakeCamera(h);
  engine::SceneObject* parent = h.Create("Parent");
  engine::SceneObject* o = h.Create("Sprite");
  o->transform().SetParent(&parent->transform(), false);
  auto* r = o->AddComponent<engine::SpriteRenderer>();
  r->sprite = engine::Sprite::FromTexture(Quadrants(), 1.5f);  // 4 px at 1.5 px a unit: 2.67 units wide
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    parent->transform().SetLocalRotation(c.sheared ? 30 : 0);
    parent->transform().SetLocalScale(c.sheared ? engine::Vec3{1.8f, 0.8f, 1} : engine::Vec3{1, 1, 1});
    o->transform().SetLocalRotation(c.rotation);
    o->transform().SetLocalScale(c.scale);
    r->flipX = c.flipX;
    r->flipY = c.flipY;
    h.Step();
    const engine::Image img = h.Capture();
    const engine::Affine2D m = o->transform().LocalToWorld();
    const float q = 1.333f / 2;  // the middle of a quadrant, in the sprite's own units
    struct Probe {
      Vec2 local;
      Color32 want;
    };
    const bool fx = c.flipX, fy = c.flipY;
    const Probe probes[] = {{{fx ? q : -q, fy ? q : -q}, kRed},
                            {{fx ? -q : q, fy ? q : -q}, kGreen},
                            {{fx ? q : -q, fy ? -q : q}, kBlue},
                            {{fx ? -q : q, fy ? -q : q}, kYellow}};
    for (const Probe& p : probes) EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, m.Apply(p.local)), p.want));
    EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, m.Apply({2.2f, 0})), kBlack));
  }
}

TEST_F(SoftwareDraw, PartOfAPictureShowsOnlyThatPart) {
  Harness h;
  rtest::MakeCamera(h);
  auto* r = h.Create("Right half")->AddComponent<engine::SpriteRenderer>();
  r->sprite = engine::Sprite::Create(Quadrants(), {2, 0, 2, 4}, {0.5f, 0.5f}, 1);  // 2 x 4 units
  r->transform().SetRotation(15);
  h.Step();
  const engine::Image img = h.Capture();
  const engine::Affine2D m = r->transform().LocalToWorld();
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, m.Apply({0, -1})), kGreen));
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, m.Apply({0, 1})), kYellow));
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, m.Apply({-1.3f, 0})), kBlack));  // no red or blue beside it
}

TEST_F(SoftwareDraw, ScreenSizedPictureAndLargeTrianglesAreDrawnWholeAndReadInside) {
  Harness h;
  h.SetScreenSize(1920, 1080);
  rtest::MakeCamera(h);
  // A 1920 x 1080 picture on the whole screen: left half red, right half blue.
  std::vector<std::uint8_t> px(1920 * 1080 * 4, 255);
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x) {
      std::uint8_t* p = &px[(static_cast<size_t>(y) * 1920 + x) * 4];
      p[0] = x < 960 ? 255 : 0, p[1] = 0, p[2] = x < 960 ? 0 : 255;
    }
  auto* page = h.Create("Page")->AddComponent<engine::SpriteRenderer>();
  page->sprite = engine::Sprite::FromTexture(engine::Texture::FromPixels(1920, 1080, px.data()), 100);
  h.Step();
  engine::Image img = h.Capture();
  EXPECT_TRUE(Near(img.At(2, 2), kRed));
  EXPECT_TRUE(Near(img.At(957, 1077), kRed));
  EXPECT_TRUE(Near(img.At(963, 540), kBlue));
  EXPECT_TRUE(Near(img.At(1917, 1077), kBlue));
  // A textured triangle larger than the screen, through the triangle path.
  page->SetEnabled(false);
  auto* wedge = h.Create("Wedge")->AddComponent<Wedge>();
  wedge->texture = Quadrants();
  h.Step();
  img = h.Capture();
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {-7, -4}), kRed));
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {4, -4.5f}), kGreen));
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {-7.5f, 4}), kBlue));
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {7, 4}), kBlack));  // beyond the long edge
  EXPECT_GT(engine::testing::GuardedSdlBlocks(), 0);
}

}  // namespace
