// The main menu's bottom row (site, privacy, contents, settings) with and without kiosk mode: the shown
// buttons are evenly spaced around the same centre, each label stays above its button, and a tap on the
// moved privacy button still opens its screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "framework/data/settings_factory.h"
#include "tests/support/scene_support.h"

using namespace engine;

namespace {

TEST(MenuBottomRow, TheShownButtonsAreEvenlySpacedAroundTheRowsCentreWithAndWithoutKiosk) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> shown;
  } cases[] = {{"windowed", {}, {"Site", "PrivacyPolicy", "Cuprins", "Setari"}},
               {"kiosk", {"--kiosk"}, {"PrivacyPolicy", "Cuprins", "Setari"}}};
  const std::vector<std::pair<std::string, std::string>> row = {
      {"Site", "SiteLabel"}, {"PrivacyPolicy", "PrivacyLabel"}, {"Cuprins", "CuprinsLabel"}, {"Setari", "SetariLabel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness::Options o = Harness::ProductContent();
    o.loadFirstScene = true;
    o.args = c.args;
    Harness h(o);
    ASSERT_TRUE(h.StepUntil([] { return KivUtils::Data::SettingsFactory::Settings() != nullptr; }, 120));
    KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);
    ASSERT_TRUE(scenetest::Settle(h, "Interface"));
    std::vector<std::string> shown;
    std::vector<float> xs;
    for (const auto& [button, label] : row) {
      SceneObject* b = scenetest::FindNamed(h, button);
      ASSERT_NE(b, nullptr) << button;
      if (!b->activeInHierarchy()) continue;
      shown.push_back(button);
      xs.push_back(b->transform().position().x);
      EXPECT_NEAR(scenetest::FindNamed(h, label)->transform().position().x, xs.back(), 1e-3) << label;
    }
    ASSERT_EQ(shown, c.shown);
    for (std::size_t i = 2; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], xs[1] - xs[0], 1e-3) << shown[i];
    EXPECT_GT(xs[1] - xs[0], 2.4f);  // room for "Confidențialitate" between its neighbours' labels
    EXPECT_NEAR((xs.front() + xs.back()) / 2, 3.0f, 1e-3);
    if (c.args.empty()) continue;
    scenetest::Tap(h, *scenetest::FindNamed(h, "PrivacyPolicy"));
    EXPECT_TRUE(scenetest::Settle(h, "PrivacyPolicy", 600));
  }
}

}  // namespace
