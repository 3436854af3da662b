// Canvases on screen: anchoring, scaling, overlay order, camera-space canvases among sprites, layout groups.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout.h"
#include "ui_test_util.h"

using engine::Color32;
using engine::Vec2;
using engine::testing::Harness;
using namespace engine::ui;
using uitest::Near;

namespace {

// Expected pixel values. kBlack is what a test expects where neither a canvas nor a sprite has
// drawn.
const Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255},
    kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

TEST(Canvas, ElementsAnchoredToEachCorner) {
  struct Case {
    const char* name;
    Vec2 anchor;
    engine::Color colour;
    Color32 want;
  };
  const Case corners[] = {{"BottomLeft", {0, 0}, {1, 0, 0, 1}, kRed},
                          {"TopLeft", {0, 1}, {0, 1, 0, 1}, kGreen},
                          {"TopRight", {1, 1}, {0, 0, 1, 1}, kBlue},
                          {"BottomRight", {1, 0}, {1, 1, 0, 1}, kYellow}};
  // The same four boxes are checked twice. On the 1920 x 1080 screen the reference of 960 x 540
  // gives a factor of 2 on both axes, so a box of 100 units covers 200 pixels.
  for (const bool scaled : {false, true}) {
    SCOPED_TRACE(scaled ? "scaled by 2" : "unscaled");
    Harness h;
    engine::SceneObject* canvas = uitest::MakeCanvas(h);
    if (scaled) {
      auto* s = canvas->AddComponent<CanvasScaler>();
      s->uiScaleMode = ScaleMode::ScaleWithScreenSize;
      s->referenceResolution = {960, 540};
    }
    for (const Case& c : corners) uitest::Box(canvas, c.name, c.anchor, {0, 0}, {100, 100}, c.colour);
    h.Step();
    const auto img = h.Capture();
    const int k = scaled ? 2 : 1;
    for (const Case& c : corners) {
      SCOPED_TRACE(c.name);
      // Pixels count from the bottom left, so anchor 1 maps to the last index, 1919 or 1079, and
      // not to the size itself.
      const int x = c.anchor.x == 0 ? 0 : 1919, y = c.anchor.y == 0 ? 0 : 1079;
      // The probes straddle the box's inner edge with a small margin: 95 and 105 around 100, or
      // 190 and 210 around 200 when scaled.
      const int in = 95 * k, out = 105 * k;
      // The signs point from the corner into the screen, so one set of checks serves the four
      // corners.
      const int sx = c.anchor.x == 0 ? 1 : -1, sy = c.anchor.y == 0 ? 1 : -1;
      EXPECT_TRUE(Near(img.At(x, y), c.want));
      EXPECT_TRUE(Near(img.At(x + sx * in, y + sy * in), c.want));
      // Going out along one axis while staying 5 pixels from the edge on the other catches a box
      // that is too wide or too tall separately.
      EXPECT_TRUE(Near(img.At(x + sx * out, y + sy * 5), kBlack));
      EXPECT_TRUE(Near(img.At(x + sx * 5, y + sy * out), kBlack));
    }
  }
}

TEST(Canvas, ScalerMatchesWidthOrHeight) {
  // ScaleFor is a plain calculation, so no harness or canvas is needed. The width ratio is 2048 /
  // 1024 = 2 and the height ratio 720 / 720 = 1; a match of 0 picks the first and 1 the second.
  CanvasScaler s;
  s.uiScaleMode = ScaleMode::ScaleWithScreenSize;
  s.referenceResolution = {1024, 720};
  s.matchWidthOrHeight = 0;
  EXPECT_NEAR(s.ScaleFor(2048, 720), 2.0f, 1e-5f);
  s.matchWidthOrHeight = 1;
  EXPECT_NEAR(s.ScaleFor(2048, 720), 1.0f, 1e-5f);
  s.matchWidthOrHeight = 0.5f;
  // Halfway the ratios blend as powers, 2^0.5 * 1^0.5 = 1.414. A plain average would give 1.5 and
  // fail here.
  EXPECT_NEAR(s.ScaleFor(2048, 720), std::sqrt(2.0f), 1e-4f);
  s.matchWidthOrHeight = 0;
  // The raw ratio is 1 / 1024, about 0.001, which is raised to 0.01.
  EXPECT_NEAR(s.ScaleFor(1, 720), 0.01f, 1e-6f);  // never below the minimum
}

TEST(Canvas, OverlaysOrderAmongThemselvesAndCoverTheWorld) {
  Harness h;
  engine::SceneObject* cam = h.Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<engine::Camera>();
  auto* sprite = h.Create("Sprite")->AddComponent<engine::SpriteRenderer>();
  // 40 x 40 texels at 1 per unit make a sprite 40 world units wide, large enough to lie behind
  // both boxes and the probe beside them.
  sprite->sprite = engine::Sprite::FromTexture(engine::Texture::Solid({0, 1, 0, 1}, 40, 40), 1);
  sprite->sortingLayerName = "loading20";
  // A very high sprite order, 32767 against 10 and 5 on the canvases, shows that sprite sorting
  // can't lift the world above an overlay.
  sprite->sortingOrder = 32767;
  // The canvas with the higher order is created first, so creation order alone would give the
  // opposite picture.
  engine::SceneObject* high = uitest::MakeCanvas(h, RenderMode::ScreenSpaceOverlay, 10);
  engine::SceneObject* low = uitest::MakeCanvas(h, RenderMode::ScreenSpaceOverlay, 5);
  // Blue covers x 860..1060 and red 960..1160. Pixel 1000 is in both, 1150 in red alone and 700 in
  // neither.
  uitest::Box(high, "Blue", {0.5f, 0.5f}, {0, 0}, {200, 200}, {0, 0, 1, 1});
  uitest::Box(low, "Red", {0.5f, 0.5f}, {100, 0}, {200, 200}, {1, 0, 0, 1});
  h.Step();
  auto img = h.Capture();
  EXPECT_TRUE(Near(img.At(1000, 540), kBlue));   // overlap: the higher order
  EXPECT_TRUE(Near(img.At(1150, 540), kRed));
  EXPECT_TRUE(Near(img.At(700, 540), kGreen));   // the world below
  // Now 1 is less than the other canvas's 5, so red must win the same overlap pixel.
  high->GetComponent<Canvas>()->sortingOrder = 1;
  h.Step();
  EXPECT_TRUE(Near(h.Capture().At(1000, 540), kRed));
}

TEST(Canvas, CameraSpaceCanvasInterleavesWithSprites) {
  Harness h;
  engine::SceneObject* camObj = h.Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<engine::Camera>();
  // Each sprite is 2 units square, so at x = -1 and x = 1 they meet at the screen's centre line,
  // one filling the probe 100 pixels to the left and the other the one to the right.
  auto sprite = [&](const char* name, engine::Color c, float x, const char* layer, int order) {
    auto* r = h.Create(name)->AddComponent<engine::SpriteRenderer>();
    r->sprite = engine::Sprite::FromTexture(engine::Texture::Solid(c, 2, 2), 1);
    r->transform().SetPosition({x, 0, 0});
    r->sortingLayerName = layer;
    r->sortingOrder = order;
  };
  sprite("Below", {0, 1, 0, 1}, -1, "world1", 0);  // under the canvas
  sprite("Above", {0, 0, 1, 1}, 1, "world2", 0);   // over it
  engine::SceneObject* canvas = uitest::MakeCanvas(h, RenderMode::ScreenSpaceCamera);
  auto* c = canvas->GetComponent<Canvas>();
  c->worldCamera = cam;
  // The canvas sorts by the same keys as the sprites: layer first, then order. Order 1 in "world1"
  // puts it over "Below" (order 0, same layer), while "Above" wins by its layer although its order
  // is lower.
  c->sortingLayerName = "world1";
  c->sortingOrder = 1;
  // Anchors at opposite corners with a zero size stretch the element over the whole canvas; the
  // probe at (10, 10) relies on that.
  auto* full = uitest::Element(canvas, "Full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  full->sceneObject().AddComponent<Image>()->color = {1, 1, 1, 1};
  h.Step();
  const auto img = h.Capture();
  EXPECT_TRUE(Near(img.At(960 - 100, 540), kWhite));  // the canvas hides the sprite below
  EXPECT_TRUE(Near(img.At(960 + 100, 540), kBlue));   // the sprite above shows
  EXPECT_TRUE(Near(img.At(10, 10), kWhite));
  // Order -1 drops the canvas behind "Below" within the shared layer, so the green sprite comes
  // back.
  c->sortingOrder = -1;
  h.Step();
  EXPECT_TRUE(Near(h.Capture().At(960 - 100, 540), kGreen));
}

TEST(Canvas, CameraSpaceCanvasFollowsTheLetterboxedViewport) {
  Harness h;
  h.SetScreenSize(1024, 768);
  engine::SceneObject* camObj = h.Create("Main Camera");
  camObj->SetTag("MainCamera");
  auto* cam = camObj->AddComponent<engine::Camera>();
  // The viewport starts at 0.125 * 768 = 96 and is 0.75 * 768 = 576 high, leaving bars of 96
  // pixels below and above. The box must start at y = 96, so y = 106 is red and y = 80 is still in
  // the bar.
  cam->rect = {0, 0.125f, 1, 0.75f};
  engine::SceneObject* canvas = uitest::MakeCanvas(h, RenderMode::ScreenSpaceCamera);
  canvas->GetComponent<Canvas>()->worldCamera = cam;
  uitest::Box(canvas, "BL", {0, 0}, {0, 0}, {50, 50}, {1, 0, 0, 1});
  h.Step();
  const auto img = h.Capture();
  EXPECT_TRUE(Near(img.At(10, 96 + 10), kRed));
  EXPECT_TRUE(Near(img.At(10, 80), kBlack));
}

TEST(Canvas, VerticalLayoutGroupStacksChildren) {
  Harness h;
  engine::SceneObject* canvas = uitest::MakeCanvas(h);
  // The height of 10 is only a starting value that the fitter must replace; the width of 400 is
  // kept and limits the rows.
  auto* panel = uitest::Element(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 10});
  auto* group = panel->sceneObject().AddComponent<VerticalLayoutGroup>();
  group->padding = {32, 32, 28, 28};
  group->spacing = 18;
  group->childAlignment = engine::TextAlignment::Top;
  group->childForceExpandHeight = false;
  auto* fit = panel->sceneObject().AddComponent<ContentSizeFitter>();
  fit->verticalFit = FitMode::PreferredSize;
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 3; ++i) {
    // Rows start at 10 x 10, unlike the expected 336 x 50, so the size checks pass only if the
    // group has resized them.
    auto* r = uitest::Element(&panel->sceneObject(), "Row" + std::to_string(i), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* le = r->sceneObject().AddComponent<LayoutElement>();
    le->preferredHeight = 50;
    rows.push_back(r);
  }
  h.Step();
  // 28 + 3 * 50 + 2 * 18 + 28
  EXPECT_NEAR(panel->rect().height, 242, 1e-3f);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(rows[i]->rect().width, 400 - 64, 1e-3f);
    EXPECT_NEAR(rows[i]->rect().height, 50, 1e-3f);
    // Centre of row i, from the panel's top edge downward.
    const Vec2 centre = rows[i]->toCanvas().Apply({0, 0});
    const float panelTop = panel->toCanvas().Apply({0, panel->rect().yMax()}).y;
    // With a padding of 28, rows of 50 and gaps of 18, the centres lie 53, 121 and 189 below the
    // top. The last row then ends at 214, and 28 more gives the panel's 242.
    EXPECT_NEAR(panelTop - centre.y, 28 + i * (50 + 18) + 25, 1e-3f);
    EXPECT_NEAR(centre.x, panel->toCanvas().Apply({0, 0}).x, 1e-3f);
  }
}

TEST(Canvas, SafeAreaAnchorsToTheScreensSafeRectangle) {
  Harness h;
  // The rectangle is x, y, width, height, which leaves 100 pixels free at each side and 50 below
  // and above. The corner box therefore starts at (100, 50), between the probes at x = 95 and x =
  // 105.
  engine::Screen::SetSafeArea({100, 50, 1720, 980});
  engine::SceneObject* canvas = uitest::MakeCanvas(h);
  auto* area = uitest::Element(canvas, "Safe", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  area->sceneObject().AddComponent<SafeArea>();
  uitest::Box(&area->sceneObject(), "Corner", {0, 0}, {0, 0}, {20, 20}, {1, 0, 0, 1});
  h.Step();
  const auto img = h.Capture();
  EXPECT_TRUE(Near(img.At(105, 55), kRed));
  EXPECT_TRUE(Near(img.At(95, 55), kBlack));
  EXPECT_NEAR(area->rect().width, 1720, 1e-3f);
  // The safe area is set through a static call and not on the harness, so the full screen is put
  // back for later tests. The checks above are EXPECTs, which don't return, so a failed one still
  // reaches this line.
  engine::Screen::SetSafeArea({0, 0, 1920, 1080});
}

}  // namespace

namespace {

TEST(Canvas, WorldSpaceCanvasSitsInTheWorldAndTakesTaps) {
  Harness h;
  engine::SceneObject* camObj = h.Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().SetPosition({0, 0, -10});
  camObj->AddComponent<engine::Camera>();
  engine::SceneObject* canvas = uitest::MakeCanvas(h, RenderMode::WorldSpace);
  canvas->transform().SetPosition({2, 1, 0});
  // At 0.01 the 200 x 100 canvas centred on (2, 1) covers x 1..3 and y 0.5..1.5. The red probes
  // sit just inside opposite corners, and x = 3.1 is just past the right edge.
  canvas->transform().SetLocalScale({0.01f, 0.01f, 1});
  auto* rt = canvas->GetComponent<RectTransform>();
  rt->sizeDelta = {200, 100};  // 2 x 1 world units
  auto* full = uitest::Element(canvas, "Full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  full->sceneObject().AddComponent<Image>()->color = {1, 0, 0, 1};
  auto* button = full->sceneObject().AddComponent<Button>();
  int clicks = 0;
  button->onClick.listeners.Add([&] { ++clicks; });
  h.Step();
  const auto img = h.Capture();
  EXPECT_TRUE(Near(img.At(h.WorldToScreen({2.9f, 1.4f})), kRed));
  EXPECT_TRUE(Near(img.At(h.WorldToScreen({1.1f, 0.6f})), kRed));
  EXPECT_TRUE(Near(img.At(h.WorldToScreen({3.1f, 1})), kBlack));
  // Tap takes world coordinates, unlike TapScreen: (2.5, 1.2) is on the canvas and (0, 0) is off
  // it.
  h.Tap({2.5f, 1.2f});
  EXPECT_EQ(clicks, 1);
  h.Tap({0, 0});
  EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

TEST(Canvas, ImageMaterialGreysAndHorizontalGroupAlignsRight) {
  Harness h;
  engine::SceneObject* canvas = uitest::MakeCanvas(h);
  auto* img = uitest::Box(canvas, "Grey", {0.5f, 0.5f}, {0, 200}, {100, 100}, {1, 0, 0, 1});
  // The texture is white, so the image's red tint alone decides the colour that reaches the
  // material.
  img->sprite = engine::Sprite::FromTexture(engine::Texture::Solid({1, 1, 1, 1}, 4, 4), 4);
  img->material = engine::Material::Create(engine::Shader::Find("Sprites/Grayscale"));
  // A row of two 100-wide boxes, spacing 8, pushed to the right end of a 600-wide bar.
  auto* bar = uitest::Element(canvas, "Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {600, 60});
  auto* row = bar->sceneObject().AddComponent<HorizontalLayoutGroup>();
  row->spacing = 8;
  row->childAlignment = engine::TextAlignment::Right;
  // With neither size control nor expansion the boxes keep their 100 x 60, and the spare 600 - 208
  // = 392 units stay to their left.
  row->childControlWidth = row->childControlHeight = false;
  row->childForceExpandWidth = row->childForceExpandHeight = false;
  uitest::Box(&bar->sceneObject(), "A", {0, 0}, {0, 0}, {100, 60}, {0, 1, 0, 1});
  uitest::Box(&bar->sceneObject(), "B", {0, 0}, {0, 0}, {100, 60}, {0, 0, 1, 1});
  h.Step();
  const auto shot = h.Capture();
  // Green and blue are 0, so only red's weight counts: 0.299 * 255 + 0.5 = 76.7, cut to 76.
  const int lum = static_cast<int>(0.299 * 255 + 0.5);
  EXPECT_TRUE(Near(shot.At(960, 740), {static_cast<std::uint8_t>(lum), static_cast<std::uint8_t>(lum), static_cast<std::uint8_t>(lum), 255}));
  // The bar spans 660..1260: B ends at its right edge, A 8 units before B.
  EXPECT_TRUE(Near(shot.At(1255, 340), kBlue));
  // B covers 1160..1260 and A 1052..1152. So 1165 is just inside B, 1155 in the gap, 1148 just
  // inside A and 1045 left of the row.
  EXPECT_TRUE(Near(shot.At(1165, 340), kBlue));
  EXPECT_TRUE(Near(shot.At(1155, 340), kBlack));
  EXPECT_TRUE(Near(shot.At(1148, 340), kGreen));
  EXPECT_TRUE(Near(shot.At(1045, 340), kBlack));
}

}  // namespace
