// Sprites on screen: sorting by layer, order and depth; tint and alpha; letterboxing; grayscale; screenshots.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/application.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "render_test_util.h"

using engine::Color;
using engine::Color32;
using engine::testing::Harness;
using rtest::Near;

namespace {

const Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255};

TEST(SpriteRender, BackendDrawsHeadless) {
  Harness h;
  ASSERT_NE(engine::RenderSystem::Get(), nullptr);
  EXPECT_TRUE(engine::RenderSystem::Get()->ready());
  EXPECT_TRUE(engine::RenderSystem::Get()->headless());
  // This is the default screen size; the other tests take (960, 540) as its centre.
  EXPECT_EQ(engine::Screen::width(), 1920);
  EXPECT_EQ(engine::Screen::height(), 1080);
}

// Two overlapping sprites: the layer list decides first, then the order, then depth (farther first).
TEST(SpriteRender, SortingByLayerThenOrderThenDepth) {
  struct Case {
    const char* what;
    std::string layerA;
    int orderA;
    float zA;
    std::string layerB;
    int orderB;
    float zB;
    // Whether A, the red sprite, must show where the two overlap.
    bool aOnTop;
  };
  // In the first two cases the higher order sits in the earlier layer, so a sort that looked at
  // the order first would fail both.
  const Case cases[] = {
      {"later layer wins over higher order", "world2", 0, 0, "world1", 50, 0, true},
      {"earlier layer loses", "bg0", 9, 0, "front3", 0, 0, false},
      {"same layer, higher order wins", "world1", 3, 0, "world1", 2, 0, true},
      {"same layer, lower order loses", "Default", -1, 0, "Default", 0, 0, false},
      {"same layer and order, nearer wins", "world1", 0, -1, "world1", 0, 1, true},
      {"same layer and order, farther loses", "world1", 0, 2, "world1", 0, 1, false},
  };
  Harness h;
  rtest::MakeCamera(h);
  // With a side of 2 units A covers x from -1 to 1 and B from 0 to 2. They share 0 to 1, which the
  // probe at 0.5 tests; -0.5 and 1.5 each touch one sprite alone, and (5, 3) neither.
  auto* a = rtest::MakeSprite(h, "A", {1, 0, 0, 1}, {0, 0, 0});
  auto* b = rtest::MakeSprite(h, "B", {0, 0, 1, 1}, {1, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a->sortingLayerName = c.layerA, a->sortingOrder = c.orderA;
    // The camera stands at z = -10, so a smaller z is nearer to it: -1 is drawn over 1.
    a->transform().SetPosition({0, 0, c.zA});
    b->sortingLayerName = c.layerB, b->sortingOrder = c.orderB;
    b->transform().SetPosition({1, 0, c.zB});
    h.Step();
    const auto img = h.Capture();
    EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {0.5f, 0}), c.aOnTop ? kRed : kBlue));
    EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {-0.5f, 0}), kRed));
    EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {1.5f, 0}), kBlue));
    EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {5, 3}), kBlack));
  }
}

TEST(SpriteRender, PlacementFollowsCameraAndPixelsPerUnit) {
  Harness h;
  auto* cam = rtest::MakeCamera(h);
  // One unit wide at (2, 1) means a centre 200 pixels right of and 100 above the middle of the
  // screen, reaching 50 pixels each way. An offset of 45 is therefore inside and 55 outside.
  rtest::MakeSprite(h, "A", {0, 1, 0, 1}, {2, 1, 0}, 1);
  h.Step();
  auto img = h.Capture();
  // 100 pixels per unit at 1080 pixels for 10.8 units; the centre of the screen is the camera.
  EXPECT_TRUE(Near(img.At(960 + 200, 540 + 100), kGreen));
  EXPECT_TRUE(Near(img.At(960 + 200 + 45, 540 + 100 + 45), kGreen));
  EXPECT_TRUE(Near(img.At(960 + 200 + 55, 540 + 100), kBlack));
  cam->transform().SetPosition({2, 1, -10});
  h.Step();
  img = h.Capture();
  EXPECT_TRUE(Near(img.At(960, 540), kGreen));
  // This pixel now shows the world origin, where nothing stands.
  EXPECT_TRUE(Near(img.At(960 - 200, 540 - 100), kBlack));
}

TEST(SpriteRender, TintAndAlphaMultiply) {
  Harness h;
  auto* cam = rtest::MakeCamera(h);
  // A blue background makes the blending visible; over black, a lower alpha would look the same as
  // a darker tint.
  cam->backgroundColor = {0, 0, 1, 1};
  auto* s = rtest::MakeSprite(h, "White", {1, 1, 1, 1}, {0, 0, 0});
  struct Case {
    Color tint;
    Color32 want;
  };
  // The result is tint x alpha + background x (1 - alpha). Red at alpha 0.25 gives 255 x 0.25 = 64
  // in red and leaves 255 x 0.75 = 191 of the blue.
  const Case cases[] = {
      {{1, 0, 0, 1}, {255, 0, 0, 255}},
      {{0.5f, 1, 0, 1}, {128, 255, 0, 255}},
      {{1, 1, 1, 0.5f}, {128, 128, 255, 255}},  // half white over blue
      {{1, 0, 0, 0.25f}, {64, 0, 191, 255}},
      {{1, 1, 1, 0}, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    s->color = c.tint;
    h.Step();
    EXPECT_TRUE(Near(h.Capture().At(960, 540), c.want, 8)) << "tint " << c.tint.r << "," << c.tint.g << "," << c.tint.b << "," << c.tint.a;
  }
}

TEST(SpriteRender, DisabledOrInactiveDrawsNothing) {
  Harness h;
  rtest::MakeCamera(h);
  auto* s = rtest::MakeSprite(h, "Red", {1, 0, 0, 1}, {0, 0, 0});
  h.Step();
  EXPECT_TRUE(Near(h.Capture().At(960, 540), kRed));
  s->SetEnabled(false);
  h.Step();
  EXPECT_TRUE(Near(h.Capture().At(960, 540), kBlack));
  // Enabled again first, so that only the inactive object can be what hides the sprite.
  s->SetEnabled(true);
  s->sceneObject().SetActive(false);
  h.Step();
  EXPECT_TRUE(Near(h.Capture().At(960, 540), kBlack));
}

// A 16:9 view on a 4:3 screen: the camera's viewport rectangle (0, 0.125, 1, 0.75) letterboxes it.
TEST(SpriteRender, LetterboxOfWideCameraOnFourThreeScreen) {
  Harness h;
  h.SetScreenSize(1024, 768);
  auto* cam = rtest::MakeCamera(h);
  cam->backgroundColor = {0, 0, 1, 1};
  // On 768 pixels the viewport starts at 768 x 0.125 = 96 and is 576 high, so the view fills rows
  // 96 to 671.
  cam->rect = {0, 0.125f, 1, 0.75f};
  // A sprite that covers more than the whole view.
  rtest::MakeSprite(h, "Big", {1, 0, 0, 1}, {0, 0, 0}, 40);
  h.Step();
  const auto img = h.Capture();
  ASSERT_EQ(img.width, 1024);
  ASSERT_EQ(img.height, 768);
  EXPECT_TRUE(Near(img.At(512, 384), kRed));
  // Rows 97 and 670 lie just inside the view's edges, while 90 and 680 lie just outside. The
  // sprite is larger than the view, so it would paint the bars red if it were not clipped to the
  // viewport.
  EXPECT_TRUE(Near(img.At(10, 97), kRed));
  EXPECT_TRUE(Near(img.At(10, 670), kRed));
  EXPECT_TRUE(Near(img.At(512, 90), kBlack));   // bar below
  EXPECT_TRUE(Near(img.At(512, 680), kBlack));  // bar above
  EXPECT_TRUE(Near(img.At(0, 0), kBlack));
  // The view inside the viewport is 16:9: 10.8 units over 576 pixels.
  EXPECT_NEAR(cam->pixelsPerUnit(), 576.0f / 10.8f, 1e-3f);
  EXPECT_NEAR(cam->aspect(), 16.0f / 9.0f, 1e-3f);
  // Screen <-> world honours the viewport.
  const auto w = cam->ScreenToWorld({512, 96});
  EXPECT_NEAR(w.x, 0, 1e-3f);
  EXPECT_NEAR(w.y, -5.4f, 1e-3f);
  // The view's top right corner: 9.6 units x 53.33 pixels + 512 = 1024, and 5.4 x 53.33 + 384 =
  // 672.
  const auto s = cam->WorldToScreen({9.6f, 5.4f});
  EXPECT_NEAR(s.x, 1024, 1e-2f);
  EXPECT_NEAR(s.y, 672, 1e-2f);
}

TEST(SpriteRender, GrayscaleAmountBlendsTowardGrey) {
  Harness h;
  rtest::MakeCamera(h);
  auto* s = rtest::MakeSprite(h, "Red", {1, 0, 0, 1}, {0, 0, 0});
  const engine::Shader* grey = engine::Shader::Find("Sprites/Grayscale");
  ASSERT_NE(grey, nullptr);
  auto mat = engine::Material::Create(grey);
  s->sharedMaterial = mat;
  // The grey of pure red: 0.299 x 255 = 76.2, which rounds to 76.
  const int lum = static_cast<int>(0.299 * 255 + 0.5);
  struct Case {
    float amount;
    Color32 want;
  };
  // Half way each channel is the mean of the colour and its grey: (255 + 76) / 2 = 165 for red and
  // 76 / 2 = 38 for the others.
  const Case cases[] = {
      {0, {255, 0, 0, 255}},
      {1, {static_cast<std::uint8_t>(lum), static_cast<std::uint8_t>(lum), static_cast<std::uint8_t>(lum), 255}},
      {0.5f, {static_cast<std::uint8_t>((255 + lum) / 2), static_cast<std::uint8_t>(lum / 2), static_cast<std::uint8_t>(lum / 2), 255}},
      {2, {static_cast<std::uint8_t>(lum), static_cast<std::uint8_t>(lum), static_cast<std::uint8_t>(lum), 255}},  // clamped
  };
  for (const Case& c : cases) {
    // The sprite holds this same material object, so a new amount shows on the next step without
    // assigning it again.
    mat->SetFloat("amount", c.amount);
    h.Step();
    EXPECT_TRUE(Near(h.Capture().At(960, 540), c.want, 8)) << "amount " << c.amount;
  }
  // A tinted picture turns grey as well: the tint counts toward the grey.
  s->sprite = rtest::SolidSprite({1, 1, 1, 1}, 2, 2);
  // White tinted red must give the same 76 as the red picture. Were the grey taken before the
  // tint, white would stay white and the result would be pure red.
  s->color = {1, 0, 0, 1};
  mat->SetFloat("amount", 1);
  h.Step();
  EXPECT_TRUE(Near(h.Capture().At(960, 540), {static_cast<std::uint8_t>(lum), static_cast<std::uint8_t>(lum), static_cast<std::uint8_t>(lum), 255}, 8));
}

TEST(SpriteRender, ScreenshotWritesTheFrameAsPng) {
  Harness h;
  rtest::MakeCamera(h);
  rtest::MakeSprite(h, "Red", {1, 0, 0, 1}, {0, 0, 0});
  h.Step();
  const auto file = h.userRoot() / "shot.png";
  ASSERT_TRUE(h.Screenshot(file));
  // Reading the file back checks the written PNG itself, not the frame in memory. The sprite spans
  // 200 pixels around the centre, so (10, 10) is background.
  const auto img = engine::Image::LoadPng(file);
  ASSERT_EQ(img.width, 1920);
  ASSERT_EQ(img.height, 1080);
  EXPECT_TRUE(Near(img.At(960, 540), kRed));
  EXPECT_TRUE(Near(img.At(10, 10), kBlack));
}

TEST(SpriteRender, BoundsFollowSpriteAndTransform) {
  Harness h;
  auto* s = rtest::MakeSprite(h, "S", {1, 1, 1, 1}, {3, 2, 0}, 2);
  // MakeSprite builds a sprite for each call, so moving the pivot here touches no other renderer.
  // The position (3, 2) becomes the bottom-left corner.
  s->sprite->pivot = {0, 0};
  s->transform().SetLocalScale({2, 1, 1});
  const auto b = s->bounds();
  EXPECT_NEAR(b.min().x, 3, 1e-4f);
  EXPECT_NEAR(b.min().y, 2, 1e-4f);
  // Two units wide x a scale of 2 = 4, while the height keeps its 2. The local bounds below leave
  // out both scale and position.
  EXPECT_NEAR(b.size().x, 4, 1e-4f);
  EXPECT_NEAR(b.size().y, 2, 1e-4f);
  EXPECT_EQ(s->localBounds(), (engine::Rect{0, 0, 2, 2}));
}

}  // namespace
