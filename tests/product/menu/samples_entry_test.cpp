// The makers' way into the framework's samples: the settings dialog's "Mostre" opens "Samples".
#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "engine/ui/controls.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/main_interface.h"
#include "framework/interface/ui/settings_canvas.h"
#include "tests/support/scene_support.h"

using namespace engine;

namespace {

// Runs the product from its first scene to a settled menu, opens the settings with a tap, then
// taps the button inside and expects the "Samples" scene.
TEST(SamplesEntry, TheSettingsDialogsMostreButtonOpensTheSamples) {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  Harness h(o);
  // Settings() can still be null in the first steps, and the next line dereferences it.
  ASSERT_TRUE(h.StepUntil([] { return KivUtils::Data::SettingsFactory::Settings() != nullptr; }, 120));
  // Set before the menu settles, since a menu that finds the intro unseen leaves for the film.
  KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);
  ASSERT_TRUE(scenetest::Settle(h, "Interface"));
  // Not on the menu itself: only inside the dialog.
  SceneObject* mostre = scenetest::FindNamed(h, "Samples");
  ASSERT_NE(mostre, nullptr);
  EXPECT_FALSE(mostre->activeInHierarchy());
  scenetest::Tap(h, *scenetest::FindNamed(h, "Setari"));
  h.Step();
  auto* canvas = h.engine().FindFirst<KivUtils::Interface::MainInterface>()->settingsCanvas.get();
  ASSERT_TRUE(canvas->sceneObject().activeSelf());
  // The same object as before the tap, so opening the dialog is what made it visible.
  ASSERT_TRUE(mostre->activeInHierarchy());
  EXPECT_EQ(canvas->SamplesButton.get(), mostre->GetComponent<ui::Button>());
  h.TapScreen(scenetest::ScreenMiddle(*mostre));
  EXPECT_TRUE(scenetest::Settle(h, "Samples"));
}

}  // namespace
