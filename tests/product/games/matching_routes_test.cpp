// The roads to the matching and dressing games in the whole product: from the main menu's game button
// through the opening to the game's end in "Outro", and from a chapter's element to the end, where the
// closing scene speaks of the game that was played.
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/testing/harness.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/game_end.h"
#include "framework/interface/navigation/navigator.h"
#include "product/startup/services_init.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Interface::GameEnd;
using KivUtils::Interface::InterfacePlayList::ActionList;

namespace {

Harness::Options Product() {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  o.beforeBoot = [] { AndroidInit::DisableAnalytcs(); };
  return o;
}

TEST(MatchingGameRoads, FromTheMenuButtonThroughTheOpeningAndFromAChapterElementToOutro) {
  Harness h{Product()};
  h.SetScreenSize(480, 270);  // a small frame: drawing is most of a frame's cost
  int ended = 0;
  GameEnd::Ended().Add([&](Component*) { ++ended; });
  ASSERT_TRUE(h.StepUntil([] { return KivUtils::Data::SettingsFactory::Settings() != nullptr; }, 120));
  KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);
  ASSERT_TRUE(scenetest::Settle(h, "Interface"));

  // The main menu's vehicles button: the opening speaks of the game, its end starts it.
  scenetest::Tap(h, "cap2game4");
  ASSERT_TRUE(scenetest::Settle(h, "Intro"));
  h.Step();
  EXPECT_EQ(scenetest::Playing("VOICE"), std::vector<std::string>{"c2i4"});
  ASSERT_TRUE(scenetest::Settle(h, "cap2game4", 1800));
  ASSERT_TRUE(scenetest::PlayToEnd(h, 6000));
  ASSERT_TRUE(scenetest::Settle(h, "Outro"));
  h.Step();
  EXPECT_EQ(scenetest::Playing("VOICE"), std::vector<std::string>{"c2o4"});
  EXPECT_EQ(ended, 1);

  // Back to the menu, chapter 1, its element game4: dressing Dumo, then the closing of that game.
  ASSERT_TRUE(KivUtils::Interface::Navigation::Navigator::getInstance()->LoadLevel("Interface"));
  ASSERT_TRUE(scenetest::Settle(h, "Interface"));
  scenetest::Tap(h, "cap1");
  ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol"));
  ASSERT_EQ(ActionList::currentChapterIndex, 0);
  scenetest::Tap(h, "Capitol1/game4");
  scenetest::Tap(h, "Capitol1/game4");
  ASSERT_TRUE(scenetest::Settle(h, "cap1game4", 1800));
  ASSERT_TRUE(scenetest::PlayToEnd(h, 6000));
  ASSERT_TRUE(scenetest::Settle(h, "Outro"));
  h.Step();
  EXPECT_EQ(scenetest::Playing("VOICE"), std::vector<std::string>{"c1o4"});
  EXPECT_EQ(ended, 2);
}

}  // namespace
