// The house game (cap1game5): played from its menu button to the closing scene, eight objects, each
// sent to its room, an object again only after every object of its kind; a wrong room sounds once;
// taps while the object moves do nothing; relisten replays only when the question is silent.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "product/games/arrange_house_interior/arrange_house_interior.h"
#include "tests/product/games/question_games_support.h"

using namespace engine;

namespace {

TEST(ArrangeHouseInterior, PlayedFromTheMenuEightObjectsGoToTheirRoomsEachAgainOnlyAfterItsKind) {
  Harness h(qgames::WholeProduct());
  ASSERT_TRUE(qgames::ReachMenu(h));
  Random::Seed(6);
  ASSERT_TRUE(qgames::StartFromMenu(h, "cap1game5"));
  auto* game = scenetest::FindInScene<ArrangeHouseInterior>();
  ASSERT_NE(game, nullptr);
  std::map<int, std::vector<int>> perKind;
  int taps = 0;
  ASSERT_TRUE(qgames::PlayWith(h, *game, [&](const AutoPlayStep& step) {
    ++taps;
    const int kind = game->itemTypeIndex;
    EXPECT_EQ(step.what, game->rooms[kind]->name());
    EXPECT_EQ(static_cast<int>(game->roomsDefinitions[kind].MainRoomType), kind);
    SceneObject* item = game->askedItem();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->activeInHierarchy());
    EXPECT_EQ(item->transform().localScale().x, 1.0f);
    // The object's own clip, on the default layer.
    EXPECT_EQ(scenetest::Playing("SFX"), std::vector<std::string>{item->name()});
    perKind[kind].push_back(game->itemIndex);
    if (taps == 5) qgames::Picture(h, "cap1game5_question");
  }, [&] {
    EXPECT_EQ(game->asked, 8);
    for (const auto& [kind, objects] : perKind)
      for (int o : objects) EXPECT_TRUE(game->roomItems[kind].array[o]->activeSelf()) << "placed in its room";
  }));
  EXPECT_EQ(taps, 8);
  for (const auto& [kind, objects] : perKind) {
    // Within each run of three the kind's objects are all different.
    for (std::size_t start = 0; start < objects.size(); start += 3) {
      std::set<int> run(objects.begin() + start, objects.begin() + std::min(objects.size(), start + 3));
      EXPECT_EQ(run.size(), std::min<std::size_t>(3, objects.size() - start)) << "kind " << kind;
    }
  }
  ASSERT_TRUE(qgames::OutroSpeaks(h, "c1o5"));
}

TEST(ArrangeHouseInterior, AWrongRoomSoundsOnceTapsWhileTheObjectMovesDoNothingAndRelistenWaitsForSilence) {
  Harness h(Harness::ProductContent());
  Random::Seed(12);
  ASSERT_TRUE(qgames::Open(h, "cap1game5"));
  auto* game = scenetest::FindInScene<ArrangeHouseInterior>();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(qgames::UntilOpen(h, *game, 1));
  auto playing = [] { return KivUtils::Sound::SoundManager::getInstance()->getAudibleSounds(); };
  const std::string object = game->askedItem()->name();

  h.Advance(0.4);
  ASSERT_EQ(playing().size(), 1u);
  const float at = playing()[0]->Position();
  scenetest::Tap(h, "RelistenButton");
  ASSERT_EQ(playing().size(), 1u);
  EXPECT_GT(playing()[0]->Position(), at) << "relisten restarted a question that still played";
  ASSERT_TRUE(scenetest::StepUntil(h, [&] { return playing().empty(); }, "the question's end", 600));
  scenetest::Tap(h, "RelistenButton");
  EXPECT_EQ(scenetest::Playing("SFX"), std::vector<std::string>{object});

  SceneObject& wrong = *game->rooms[(game->itemTypeIndex + 1) % 4];
  scenetest::Tap(h, wrong);
  EXPECT_EQ(h.CountLogs("Bad click!"), 1);
  EXPECT_EQ(qgames::PlayingCount("SFX", "bad"), 1);
  EXPECT_TRUE(game->canClick);
  EXPECT_EQ(game->asked, 1);
  scenetest::Tap(h, wrong);
  EXPECT_EQ(h.CountLogs("Bad click!"), 1);

  SceneObject& room = *game->rooms[game->itemTypeIndex];
  scenetest::Tap(h, room);
  EXPECT_EQ(h.CountLogs("Good click!"), 1);
  EXPECT_EQ(scenetest::Playing("SFX"), std::vector<std::string>{"good"}) << "the question stops for the good sound";
  // While the object flies into the room: nothing is taken.
  scenetest::Tap(h, room);
  scenetest::Tap(h, wrong);
  scenetest::Tap(h, "RelistenButton");
  EXPECT_EQ(h.CountLogs("Good click!"), 1);
  EXPECT_EQ(h.CountLogs("Bad click!"), 1);
  ASSERT_TRUE(qgames::UntilOpen(h, *game, 2));
  EXPECT_EQ(game->asked, 2);
}

}  // namespace
