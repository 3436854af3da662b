// The family game (cap1game2): played from its menu button to the closing scene, each member of the
// drawn family asked once and coloured when found; a wrong member sounds once; relisten replays only
// when the question is silent.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "product/games/colorize_family/colorize_family.h"
#include "tests/product/games/question_games_support.h"

using namespace engine;

namespace {

TEST(ColorizeFamily, PlayedFromTheMenuEachMemberIsAskedOnceAndColouredWhenFound) {
  Harness h(qgames::WholeProduct());
  ASSERT_TRUE(qgames::ReachMenu(h));
  Random::Seed(4);
  ASSERT_TRUE(qgames::StartFromMenu(h, "cap1game2"));
  auto* game = scenetest::FindInScene<ColorizeFamily>();
  ASSERT_NE(game, nullptr);
  ASSERT_GE(game->setIndex, 0);
  EXPECT_EQ(static_cast<int>(game->sets->CurrentChildIndex()), game->setIndex);
  const auto& renderers = game->familyMemberRenderers[game->setIndex].array;
  std::set<int> asked;
  ASSERT_TRUE(qgames::PlayWith(h, *game, [&](const AutoPlayStep& step) {
    EXPECT_TRUE(asked.insert(game->familyMemberIndex).second) << "asked twice: " << game->familyMemberIndex;
    EXPECT_EQ(step.what, game->familyMembers[game->setIndex].array[game->familyMemberIndex]->name());
    EXPECT_EQ(scenetest::Playing("VOICE"), std::vector<std::string>{game->clips[game->familyMemberIndex]->name});
    // Not found yet: still grey.
    EXPECT_NE(renderers[game->familyMemberIndex]->material(), game->defaultMaterial);
    if (asked.size() == 3) qgames::Picture(h, "cap1game2_question");
  }, [&] {
    for (const auto& r : renderers) EXPECT_EQ(r->material(), game->defaultMaterial);
  }));
  EXPECT_EQ(asked, (std::set<int>{0, 1, 2, 3}));
  // Its ending: the good sound once more.
  EXPECT_EQ(h.CountLogs("END GAME GOOD!"), 1);
  ASSERT_TRUE(qgames::OutroSpeaks(h, "c1o2"));
}

TEST(ColorizeFamily, AWrongMemberSoundsOnceAndRelistenWaitsForSilence) {
  Harness h(Harness::ProductContent());
  Random::Seed(9);
  ASSERT_TRUE(qgames::Open(h, "cap1game2"));
  auto* game = scenetest::FindInScene<ColorizeFamily>();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(qgames::UntilOpen(h, *game, 1));
  const auto& members = game->familyMembers[game->setIndex].array;
  SceneObject& wrong = *members[(game->familyMemberIndex + 1) % 4];
  auto voice = [] { return KivUtils::Sound::SoundManager::getInstance()->getAudibleSoundsByLayer("VOICE"); };

  // Relisten while the question still plays: it goes on, not again from its start.
  h.Advance(0.5);
  ASSERT_EQ(voice().size(), 1u);
  const float at = voice()[0]->Position();
  scenetest::Tap(h, "RelistenButton");
  ASSERT_EQ(voice().size(), 1u);
  EXPECT_GT(voice()[0]->Position(), at);
  // Once it is silent, relisten plays it again.
  ASSERT_TRUE(scenetest::StepUntil(h, [&] { return voice().empty(); }, "the question's end", 600));
  scenetest::Tap(h, "RelistenButton");
  EXPECT_EQ(scenetest::Playing("VOICE"), std::vector<std::string>{game->clips[game->familyMemberIndex]->name});

  scenetest::Tap(h, wrong);
  EXPECT_EQ(h.CountLogs("Bad click!"), 1);
  EXPECT_EQ(qgames::PlayingCount("SFX", "bad"), 1);
  EXPECT_TRUE(game->canClick);
  EXPECT_NE(wrong.GetComponent<SpriteRenderer>()->material(), game->defaultMaterial);
  scenetest::Tap(h, wrong);
  EXPECT_EQ(h.CountLogs("Bad click!"), 1);
  EXPECT_EQ(qgames::PlayingCount("SFX", "bad"), 1);

  const int first = game->familyMemberIndex;
  scenetest::Tap(h, *members[first]);
  EXPECT_EQ(h.CountLogs("Good click!"), 1);
  EXPECT_FALSE(game->canClick);
  scenetest::Tap(h, wrong);  // during the celebration
  scenetest::Tap(h, "RelistenButton");
  EXPECT_EQ(h.CountLogs("Bad click!"), 1);
  ASSERT_TRUE(qgames::UntilOpen(h, *game, 2));
  EXPECT_NE(game->familyMemberIndex, first);
  EXPECT_TRUE(game->alreadyClicked.empty());
}

}  // namespace
