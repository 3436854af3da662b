// Tap targets: what counts as one (a collider with a pointer event component, an interactable canvas
// control), their size on the reference screen whatever the window's shape, and the lines for targets
// too small or too close for a child's finger on a 7-inch tablet.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/common/kiv_cam.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/input/tap_targets.h"

using namespace engine;
using namespace KivUtils::Events;

namespace {

const Vec2 kRef{1920, 1080};

class Targets : public ::testing::Test {
 protected:
  void SetUp() override {
    h.SetScreenSize(960, 540);
    SceneObject* cam = h.Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->halfHeight = 5.4f;  // 100 reference pixels a unit
    cam->AddComponent<KivUtils::Common::KIVCam>();
  }
  SceneObject* Box(const std::string& name, Vec2 at, Vec2 size, bool events = true) {
    SceneObject* o = h.Create(name);
    o->transform().SetPosition(Vec3(at, 0));
    o->AddComponent<BoxCollider2D>()->SetSize(size);
    if (events) o->AddComponent<MouseEventSystem>();
    return o;
  }
  ui::RectTransform* CanvasButton(const std::string& name, Vec2 size) {
    SceneObject* c = h.Create("Canvas");
    c->AddComponent<ui::Canvas>();
    auto* scaler = c->AddComponent<ui::CanvasScaler>();
    scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = kRef;
    scaler->matchWidthOrHeight = 0.5f;  // as the content's canvases
    SceneObject* b = SceneObject::Create(name);
    b->transform().SetParent(&c->transform(), false);
    auto* rt = b->AddComponent<ui::RectTransform>();
    rt->sizeDelta = size;
    b->AddComponent<ui::Image>();
    b->AddComponent<ui::Button>();
    return rt;
  }
  const TapTarget* Find(const std::vector<TapTarget>& all, const std::string& name) {
    auto it = std::find_if(all.begin(), all.end(), [&](const TapTarget& t) { return t.object == name; });
    return it == all.end() ? nullptr : &*it;
  }
  std::vector<std::string> Lines() {
    h.Step(2);
    return TapTargets::Check(TapTargets::Collect(kRef), kRef);
  }

  Harness h;
};

TEST(FingerRule, ASevenInchSixteenByTenTabletShowsTheReferenceScreenAcrossItsWidth) {
  // 7 inches at 16:10 is 150.8 x 94.2 mm; 1920 x 1080 fills its width first.
  EXPECT_NEAR(FingerRule{}.MmPerPixel(kRef), 150.8f / 1920, 1e-4);
  // 15 mm is 191 reference pixels (1.91 units through a camera of half-height 5.4).
  EXPECT_NEAR(15 / FingerRule{}.MmPerPixel(kRef), 191, 1);
  // A reference screen taller than the tablet fills its height instead.
  EXPECT_NEAR(FingerRule{}.MmPerPixel({1000, 1000}), 94.2f / 1000, 1e-4);
}

TEST_F(Targets, SmallAndCloseTargetsAreListedAndTheRestAreNot) {
  Box("Big", {-6, 2}, {2, 2});          // 15.7 mm
  Box("Small", {0, 3}, {1.9f, 1.0f});   // 7.9 mm across (its smaller side)
  Box("Scenery", {4, 3}, {0.5f, 0.5f}, /*events=*/false);
  Box("Left", {-3, -3}, {2, 2});
  Box("Right", {-0.8f, -3}, {2, 2});    // 0.2 units (1.6 mm) from Left
  Box("Board", {5, -2.5f}, {5, 5});
  Box("Piece", {5, -2.5f}, {2, 2});     // on the board: a target on a target
  Box("Edge", {9.6f, 0}, {2.4f, 2.4f});  // half of it past the right edge: 1.2 units on the screen
  Box("Away", {30, 0}, {0.5f, 0.5f});    // wholly off the screen: not a target
  SceneObject* off = Box("Hidden", {8, 0}, {0.3f, 0.3f});
  off->SetActive(false);
  CanvasButton("Tiny", {60, 60});  // 60 reference pixels: 4.7 mm
  const std::vector<std::string> want = {
      "Small (collider): 7.9 mm across, at least 15.0 mm",
      "Edge (collider): 9.4 mm across, at least 15.0 mm",
      "Canvas/Tiny (Button): 4.7 mm across, at least 15.0 mm",
      "Left and Right: 1.6 mm apart, at least 3.0 mm",
  };
  std::vector<std::string> got = Lines();
  std::sort(got.begin(), got.end());
  std::vector<std::string> sorted = want;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(got, sorted);
}

TEST_F(Targets, TheMeasureIsTheSameInEveryWindowShape) {
  Box("Piece", {-2, 1}, {2, 1.5f});
  CanvasButton("Button", {200, 240});
  struct Size {
    int w, h;
  };
  for (Size s : {Size{960, 540}, Size{1280, 800}, Size{800, 600}, Size{600, 900}, Size{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    h.SetScreenSize(s.w, s.h);
    h.Step(2);
    const std::vector<TapTarget> all = TapTargets::Collect(kRef);
    const TapTarget* piece = Find(all, "Piece");
    const TapTarget* button = Find(all, "Canvas/Button");
    ASSERT_NE(piece, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_NEAR(piece->rect.width, 200, 1);
    EXPECT_NEAR(piece->rect.height, 150, 1);
    EXPECT_NEAR(piece->rect.center().x, 960 - 200, 1);
    EXPECT_NEAR(piece->rect.center().y, 540 + 100, 1);
    EXPECT_NEAR(button->rect.width, 200, 1);
    EXPECT_NEAR(button->rect.height, 240, 1);
    EXPECT_NEAR(button->rect.center().x, 960, 1);
  }
}

TEST_F(Targets, TheWorldBehindAnOverlayThatHoldsThePointerOffIsNotATarget) {
  Box("Piece", {0, 0}, {2, 2});
  h.Step(2);
  EXPECT_NE(Find(TapTargets::Collect(kRef), "Piece"), nullptr);
  MouseEventProccessor::Instance()->setCaptureEvents(false);
  EXPECT_EQ(Find(TapTargets::Collect(kRef), "Piece"), nullptr);
}

}  // namespace
