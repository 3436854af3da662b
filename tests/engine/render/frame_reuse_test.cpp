// Frames that draw nothing new are not drawn again: the frame-drawn counter of the render system counts
// the frames whose drawing reached the target. A still scene draws once; every change draws one frame;
// a running tween draws every frame; headless memory stays flat over thousands of drawn frames.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/render/render_system.h"
#include "engine/render/text_mesh.h"
#include "engine/tween/render_tweens.h"
#include "engine/tween/tweens.h"
#include "render_test_util.h"

using engine::Color;
using engine::testing::Harness;

namespace {

std::uint64_t Drawn() { return engine::RenderSystem::Get()->framesDrawn(); }

TEST(FrameReuse, StillSceneDrawsOnceThenNotAgain) {
  Harness h;
  rtest::MakeCamera(h);
  rtest::MakeSprite(h, "A", {1, 0, 0, 1}, {0, 0, 0});
  rtest::MakeSprite(h, "B", {0, 0, 1, 1}, {1, 1, 0}, 1, "Default", 2);
  h.Step();
  const std::uint64_t first = Drawn();
  h.Step(120);
  EXPECT_EQ(Drawn(), first) << "an unchanged scene was drawn again";
  // The target still holds the picture for screenshots.
  const auto img = h.Capture();
  EXPECT_TRUE(rtest::Near(rtest::PixelAtWorld(h, img, {-0.5f, -0.5f}), {255, 0, 0, 255}));
}

// Each change draws exactly one frame, and the scene is still again after it.
TEST(FrameReuse, OneChangeDrawsOneFrame) {
  Harness h;
  rtest::MakeCamera(h);
  auto* a = rtest::MakeSprite(h, "A", {1, 0, 0, 1}, {0, 0, 0});
  auto* b = rtest::MakeSprite(h, "B", {0, 0, 1, 1}, {1, 1, 0});
  auto* text = h.Create("Label")->AddComponent<engine::TextMesh>();
  text->text = "Bună";
  text->transform().SetPosition({-3, 2, 0});
  const std::shared_ptr<engine::Sprite> other = rtest::SolidSprite({0, 1, 0, 1}, 2, 2);
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"position", [&] { a->transform().SetPosition({0.5f, 0, 0}); }},
      {"rotation", [&] { a->transform().SetLocalRotation(30); }},
      {"scale", [&] { b->transform().SetLocalScale({2, 2, 1}); }},
      {"colour", [&] { a->color = {1, 1, 0, 1}; }},
      {"sprite", [&] { a->sprite = other; }},
      {"order", [&] { a->sortingOrder = 5; }},
      {"hidden", [&] { b->SetEnabled(false); }},
      {"shown", [&] { b->SetEnabled(true); }},
      {"object off", [&] { b->sceneObject().SetActive(false); }},
      {"object on", [&] { b->sceneObject().SetActive(true); }},
      {"text", [&] { text->text = "Hai"; }},
      {"new sprite", [&] { rtest::MakeSprite(h, "C", {1, 1, 1, 1}, {-2, -2, 0}); }},
      {"screen size", [&] { h.SetScreenSize(1280, 720); }},
  };
  h.Step(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t before = Drawn();
    c.change();
    h.Step();
    EXPECT_EQ(Drawn(), before + 1);
    h.Step(10);
    EXPECT_EQ(Drawn(), before + 1);
  }
}

TEST(FrameReuse, RunningTweenDrawsEveryFrame) {
  struct Case {
    const char* what;
    std::function<void(engine::SpriteRenderer&)> start;
  };
  const Case cases[] = {
      {"move", [](engine::SpriteRenderer& s) { engine::tween::Move(s.transform(), {3, 0, 0}, 1.0f); }},
      {"colour", [](engine::SpriteRenderer& s) { engine::tween::ColorTo(s, {0, 1, 0, 1}, 1.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    rtest::MakeCamera(h);
    auto* a = rtest::MakeSprite(h, "A", {1, 0, 0, 1}, {0, 0, 0});
    h.Step(2);
    c.start(*a);
    h.Step();
    const std::uint64_t before = Drawn();
    h.Step(30);
    EXPECT_EQ(Drawn(), before + 30);
    h.Advance(1.5);  // the tween ends; the scene is still again
    const std::uint64_t after = Drawn();
    h.Step(30);
    EXPECT_EQ(Drawn(), after);
  }
}

// A frame where one small sprite moved draws only the region it left and the one it took (the render
// system counts the pixels it draws), and the rest of the frame keeps its pixels. A move of less than a
// pixel draws nothing; once the moves add up to a pixel the sprite is drawn where it is.
TEST(FrameReuse, OneMovingSpriteDrawsOnlyItsRegion) {
  Harness h;
  h.SetScreenSize(960, 540);
  rtest::MakeCamera(h);  // 50 pixels a unit at this size
  rtest::MakeSprite(h, "Back", {0.2f, 0.3f, 0.8f, 1}, {0, 0, 0}, 16);
  rtest::MakeSprite(h, "Still", {0, 1, 0, 1}, {3, 2, 0}, 1, "Default", 1);
  auto* mover = rtest::MakeSprite(h, "Mover", {1, 0, 0, 1}, {-3, -1, 0}, 0.5f, "Default", 2);  // 25 x 25 pixels
  h.Step(2);
  const engine::RenderSystem& rs = *engine::RenderSystem::Get();
  const engine::Image before = h.Capture();
  std::uint64_t frames = Drawn(), pixels = rs.pixelsDrawn();

  mover->transform().SetPosition({-2.8f, -1, 0});  // 10 pixels to the right
  h.Step();
  EXPECT_EQ(Drawn(), frames + 1);
  // The old and new bounds together are 35 x 25 pixels; the pixels they touch and one around them for
  // smoothing are drawn.
  const std::uint64_t drawn = rs.pixelsDrawn() - pixels;
  EXPECT_GE(drawn, 35u * 25u);
  EXPECT_LE(drawn, 39u * 29u);
  const engine::Image after = h.Capture();
  ASSERT_EQ(after.rgba.size(), before.rgba.size());
  const engine::Vec2 lo = h.WorldToScreen({-3.25f, -1.25f}), hi = h.WorldToScreen({-2.55f, -0.75f});
  int changedOutside = 0;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x) {
      const bool inside = x >= lo.x - 2 && x <= hi.x + 2 && y >= lo.y - 2 && y <= hi.y + 2;
      if (!inside && !(after.At(x, y) == before.At(x, y))) ++changedOutside;
    }
  EXPECT_EQ(changedOutside, 0);
  EXPECT_TRUE(rtest::Near(rtest::PixelAtWorld(h, after, {-2.6f, -1}), {255, 0, 0, 255}));
  EXPECT_TRUE(rtest::Near(rtest::PixelAtWorld(h, after, {-3.2f, -1}), {51, 77, 204, 255}));

  // Moves of half a pixel: the first draws nothing, the second adds up to a pixel and draws.
  frames = Drawn(), pixels = rs.pixelsDrawn();
  mover->transform().SetPosition({-2.79f, -1, 0});
  h.Step();
  EXPECT_EQ(Drawn(), frames);
  EXPECT_EQ(rs.pixelsDrawn(), pixels);
  EXPECT_EQ(h.Capture().rgba, after.rgba);
  mover->transform().SetPosition({-2.78f, -1, 0});
  h.Step();
  EXPECT_EQ(Drawn(), frames + 1);
  EXPECT_LE(rs.pixelsDrawn() - pixels, 30u * 29u);
  const engine::Image moved = h.Capture();

  // The same frame drawn whole (hiding and showing a sprite changes what is drawn, not only where) has
  // the same pixels as the one drawn in part.
  auto* extra = h.Create("Extra")->AddComponent<engine::SpriteRenderer>();
  extra->sprite = rtest::SolidSprite({1, 1, 1, 1}, 1, 1);
  h.Step();
  pixels = rs.pixelsDrawn();
  extra->SetEnabled(false);
  h.Step();
  EXPECT_EQ(rs.pixelsDrawn() - pixels, 960u * 540u);
  EXPECT_EQ(h.Capture().rgba, moved.rgba);
}

long ResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      in >> kb;
      return kb;
    }
    std::getline(in, key);
  }
  return -1;
}

// Every frame draws (a sprite turns all the time); what a frame leaves behind in the driver is released
// by the end of the frame, so memory after 5,000 frames is what it was after the first few hundred.
TEST(FrameReuse, HeadlessMemoryStaysFlatOverManyDrawnFrames) {
  Harness h;
  h.SetScreenSize(480, 270);
  rtest::MakeCamera(h);
  std::vector<engine::SpriteRenderer*> sprites;
  for (int i = 0; i < 50; ++i)
    sprites.push_back(rtest::MakeSprite(h, "S" + std::to_string(i), {1, 0.5f, 0.2f, 0.8f},
                                        {static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 2, 0}, 0.8f));
  auto spin = [&](int frames) {
    for (int f = 0; f < frames; ++f) {
      for (auto* s : sprites) s->transform().SetLocalRotation(s->transform().localRotation() + 10);  // corners move by pixels, not less
      h.Step();
    }
  };
  spin(500);
  const long warm = ResidentKb();
  const std::uint64_t drawnBefore = Drawn();
  spin(5000);
  const long end = ResidentKb();
  EXPECT_EQ(Drawn(), drawnBefore + 5000);
  ASSERT_GT(warm, 0);
  RecordProperty("rss_after_500_kb", std::to_string(warm));
  RecordProperty("rss_after_5500_kb", std::to_string(end));
  // Generous: a leak of a few kilobytes a frame would be hundreds of megabytes here. Under
  // AddressSanitizer freed blocks wait in its quarantine (256 MB at most) before they are reused.
#if defined(__SANITIZE_ADDRESS__)
  const long margin = (24 + 256) * 1024;
#else
  const long margin = 24 * 1024;
#endif
  EXPECT_LT(end - warm, margin) << "resident memory grew from " << warm << " kB to " << end << " kB";
}

}  // namespace
