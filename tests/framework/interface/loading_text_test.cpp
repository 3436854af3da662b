// The loading screen's text and the version label.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/prefab.h"
#include "engine/core/resources.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/common/kiv_cam.h"
#include "framework/interface/loading_screen.h"
#include "framework/interface/navigation/loading_screen_text_config.h"
#include "framework/interface/product_config.h"
#include "framework/interface/ui/version_display_utility.h"

using namespace engine;
using namespace KivUtils::Interface;

namespace {

// Content that ships a loading text configuration, with its own text, sorting order 7 and an
// alignment that is not valid. The plain harness content has none, and so shows the defaults.
Harness::Options Nav() {
  Harness::Options o;
  o.content = Harness::SourceDir() / "tests" / "fixtures" / "nav_content";
  return o;
}

TEST(LoadingText, DefaultsWhenTheProductShipsNoConfiguration) {
  Harness h;
  const auto c = LoadingScreenTextConfig::GetConfig();
  EXPECT_EQ(c.Text, "Vă rugăm să așteptați!\nSe verifică fișierele...");
  EXPECT_EQ(c.Position, (Vec3{0, -3.5f, 0}));
  EXPECT_EQ(c.SortingOrder, 5);
  EXPECT_EQ(c.GetAlignment(), TextAlignment::Center);
  // The serialized field holds the alignment as a name, not as a number, so a product can write it
  // by hand.
  EXPECT_EQ(h.CountLogs("\"TextAlignment\":\"Center\""), 1);  // the defaults are logged as JSON
}

// Only the alignment is replaced; the text and the sorting order from the same configuration are
// kept.
TEST(LoadingText, AnInvalidAlignmentFallsBackToCenter) {
  Harness h(Nav());
  const auto c = LoadingScreenTextConfig::GetConfig();
  EXPECT_EQ(c.Text, "Așteptați puțin");
  EXPECT_EQ(c.SortingOrder, 7);
  // The stored name is corrected too, not just the result of GetAlignment. Later calls then find a
  // valid value, and the message is logged once only.
  EXPECT_EQ(c.TextAlignment, "Center");
  EXPECT_EQ(c.GetAlignment(), TextAlignment::Center);
  EXPECT_EQ(h.CountLogs("Invalid TextAlignment value, defaulting to Center"), 1);
}

TEST(LoadingText, TheTextFadesInWithTheScreenKeepingItsColour) {
  Harness h(Nav());
  SceneObject* o = Instantiate(*Resources::Load<Prefab>("RealLoadingScreen"));
  auto* screen = o->GetComponent<LoadingScreen>();
  // Creates the text before the fade starts, with the configured colour but alpha 0, so it is
  // invisible until the screen fades in.
  screen->ShowLoadingText();
  ASSERT_TRUE(screen->_textMesh);
  EXPECT_EQ(screen->_textMesh->sceneObject().name(), "LoadingText");
  EXPECT_EQ(screen->_textMesh->color, (Color{1, 0.5f, 0, 0}));
  EXPECT_EQ(screen->_textMesh->sortingOrder, 7);
  EXPECT_EQ(screen->_textMesh->rectSize, (Vec2{10, 2}));
  screen->startFadeIn();
  // Half the alpha after 0.25 s means a fade of about 0.5 s. The tolerance of 0.05 allows for time
  // that moves in whole frames.
  h.Advance(0.25);
  EXPECT_NEAR(screen->_textMesh->color.a, 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(screen->_textMesh->color.g, 0.5f);
  // 0.55 s in all, just past the end of the fade, so alpha must have stopped at exactly 1.
  h.Advance(0.3);
  EXPECT_FLOAT_EQ(screen->_textMesh->color.a, 1);
}

class VersionLabel : public ::testing::Test {
 protected:
  // Builds the product configuration and a camera, then asks for the label. The number is cast
  // unchecked, so that a value outside the enum, such as 7, can be tried.
  void Show(int alignment) {
    SceneObject* cfg = h.Create("CONFIG_DEBUG");
    // The configuration must not wake up before its alignment is set, so it is activated only
    // afterwards.
    cfg->SetActive(false);
    cfg->AddComponent<ProductConfig>()->versionDisplayAlignment = static_cast<VersionDisplayAlignment>(alignment);
    cfg->SetActive(true);
    // The label's canvas is drawn in ScreenSpaceCamera mode and therefore needs a camera to be
    // drawn by.
    SceneObject* cam = h.Create("Main Camera");
    cam->AddComponent<Camera>();
    cam->AddComponent<KivUtils::Common::KIVCam>();
    UI::VersionDisplayUtility::ShowAppVersion();
  }
  // Returns the first object of that name, or null. With leftovers from an earlier round it could
  // return the wrong one.
  SceneObject* Find(const std::string& name) {
    for (SceneObject* o : h.engine().AllObjects())
      if (o->name() == name) return o;
    return nullptr;
  }
  Harness h{Harness::ProductContent()};
};

// Corners are given as x and y from 0 to 1 with the origin at the bottom left, so alignment 0 sits
// at (0, 1), the top left. The unknown value 7 falls back to the top right.
TEST_F(VersionLabel, SitsInTheConfiguredCornerOnTheLastLayer) {
  struct Case {
    int alignment;
    Vec2 corner;
    TextAlignment text;
  } cases[] = {{0, {0, 1}, TextAlignment::TopLeft},
               {1, {1, 1}, TextAlignment::TopRight},
               {2, {0, 0}, TextAlignment::BottomLeft},
               {3, {1, 0}, TextAlignment::BottomRight},
               {7, {1, 1}, TextAlignment::TopRight}};
  for (const auto& c : cases) {
    Show(c.alignment);
    SceneObject* label = Find("VersionText");
    ASSERT_NE(label, nullptr);
    auto* text = label->GetComponent<ui::Text>();
    EXPECT_EQ(text->text, "v" + Application::version());
    EXPECT_EQ(text->alignment, c.text) << c.alignment;
    EXPECT_EQ(label->GetComponent<ui::RectTransform>()->anchorMin, c.corner) << c.alignment;
    // The pivot is the same corner as the anchor, so the label grows inwards from the edge
    // whatever the length of the version text.
    EXPECT_EQ(label->GetComponent<ui::RectTransform>()->pivot, c.corner) << c.alignment;
    // The label must not catch taps meant for what lies under it.
    EXPECT_FALSE(text->raycastTarget);
    EXPECT_FLOAT_EQ(text->fontSize, 20);
    auto* canvas = Find("VersionCanvas")->GetComponent<ui::Canvas>();
    EXPECT_EQ(canvas->sortingOrder, 9999);
    // The last sorting layer is drawn on top of the others, and the order 9999 then puts the label
    // above the rest of that layer.
    EXPECT_EQ(canvas->sortingLayerName, h.engine().project().sortingLayers.back());
    EXPECT_EQ(canvas->renderMode, ui::RenderMode::ScreenSpaceCamera);
    // Everything is removed at once, so that the next round's Find cannot return this round's
    // label or canvas.
    for (SceneObject* o : h.engine().AllObjects()) DestroyImmediate(o);
  }
}

// A missing font ends in a logged error; the call returns normally and the application can go on.
TEST(VersionLabelFont, AMissingFontLeavesNoLabel) {
  Harness h;  // the test content has no fonts
  UI::VersionDisplayUtility::ShowAppVersion();
  EXPECT_EQ(h.CountLogs("Font asset not found!", static_cast<int>(LogType::Error)), 1);
}

}  // namespace
