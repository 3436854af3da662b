// The balloons game (cap2game1): played from its menu button and from chapter 2 (through the choice of
// difficulty) to the closing scene, six balloons, three to each child in turn, the child's picture one
// step on each time; a wrong pot sounds once; taps while the balloon flies do nothing; relisten replays
// even while the question plays.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "framework/visual/object_sequence.h"
#include "product/games/colorize_ballons/colorize_ballons.h"
#include "tests/product/games/question_games_support.h"

using namespace engine;

namespace {

// Before each tap: the balloon asked is white and of the type of the child whose turn it is; afterwards
// the child holds one balloon more, of the asked colour.
struct BalloonWatch {
  // Only a reference, so the watch may be used only while the game's scene is loaded. The final
  // check therefore runs in the last callback of the play-through, before the closing scene is
  // awaited.
  ColorizeBallons& game;
  // Runs in step with the colours below: entry q of both lists belongs to question q.
  std::vector<int> receivers;
  std::vector<Color> asked;
  void BeforeTap() {
    EXPECT_EQ(game.bigBaloonRenderers[game.baloonType]->color, Color::White());
    EXPECT_EQ(static_cast<int>(game.bigBaloon->CurrentChildIndex()), game.baloonType);
    // The first question has no predecessor to compare with. From then on a change at each
    // question makes six questions split three and three.
    if (!receivers.empty()) {
      EXPECT_NE(receivers.back(), game.baloonType) << "the children take turns";
    }
    // The child's picture index equals the balloons it holds, so picture 0 is the child with none.
    EXPECT_EQ(static_cast<int>(game.children[game.baloonType]->CurrentChildIndex()),
              game.childrenBaloonIndexes[game.baloonType]);
    // Appended last, so that the check above still finds the previous question's child at the
    // back.
    receivers.push_back(game.baloonType);
    // The colour is copied now, because the current colour index moves on with the next question.
    asked.push_back(game.colors[game.currentColorIndex]);
  }
  void ExpectAllPlaced() {
    EXPECT_EQ(receivers.size(), 6u);
    EXPECT_EQ(game.childrenBaloonIndexes, (std::vector<int>{3, 3}));
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(game.children[c]->CurrentChildIndex(), 3u);
      // Counts only the questions that went to this child, which gives the slot. With receivers 1,
      // 0, 1, 0, 1, 0, child 0 got questions 1, 3 and 5, and these must fill its slots 0, 1 and 2.
      int k = 0;
      for (std::size_t q = 0; q < receivers.size(); ++q) {
        if (receivers[q] != c) continue;
        EXPECT_TRUE(game.smallBaloons[c].array[k]->activeSelf());
        EXPECT_EQ(game.smallBaloonRenderers[c].array[k]->color, asked[q]) << "child " << c << " slot " << k;
        ++k;
      }
    }
  }
};

TEST(ColorizeBallons, PlayedFromTheMenuSixBalloonsGoThreeToEachChildInTurn) {
  Harness h(qgames::WholeProduct());
  ASSERT_TRUE(qgames::ReachMenu(h));
  Random::Seed(3);
  ASSERT_TRUE(qgames::StartFromMenu(h, "cap2game1"));
  auto* game = scenetest::FindInScene<ColorizeBallons>();
  ASSERT_NE(game, nullptr);
  BalloonWatch watch{*game, {}, {}};
  ASSERT_TRUE(qgames::PlayWith(
      h, *game,
      [&](const AutoPlayStep& step) {
        watch.BeforeTap();
        EXPECT_EQ(step.what, game->colorButtons[game->currentColorIndex]->name());
        // The current question has just been recorded, so size 4 means the fourth question,
        // pictured before its tap.
        if (watch.receivers.size() == 4) qgames::Picture(h, "cap2game1_question");
      },
      [&] { watch.ExpectAllPlaced(); }));
  EXPECT_EQ(h.CountLogs("Color asked: "), 6);
  ASSERT_TRUE(qgames::OutroSpeaks(h, "c2o1"));
}

TEST(ColorizeBallons, StartedFromChapterTwoThroughTheDifficultyChoiceItEndsInItsClosingScene) {
  Harness h(qgames::WholeProduct());
  ASSERT_TRUE(qgames::ReachMenu(h));
  scenetest::Tap(h, "cap2");
  ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol"));
  SceneObject* element = scenetest::Find("Capitol2/game1");
  ASSERT_NE(element, nullptr);
  // Kept once, so both taps of the double tap land on the same point.
  const Vec2 at{element->transform().position().x, element->transform().position().y};
  h.Tap(at);
  h.Tap(at);
  ASSERT_TRUE(scenetest::Settle(h, "DifficultySelector", 900));
  scenetest::Tap(h, "MedieButton");
  ASSERT_TRUE(scenetest::Settle(h, "cap2game1", 1500));
  auto* game = scenetest::FindInScene<ColorizeBallons>();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(qgames::PlayWith(h, *game, {}));
  ASSERT_TRUE(qgames::OutroSpeaks(h, "c2o1"));
}

class ColorizeBallonsScene : public ::testing::Test {
 public:
  void SetUp() override {
    Random::Seed(8);
    ASSERT_TRUE(qgames::Open(h, "cap2game1"));
    game = scenetest::FindInScene<ColorizeBallons>();
    ASSERT_NE(game, nullptr);
    // Every test of this fixture starts with the first question open and taps accepted.
    ASSERT_TRUE(qgames::UntilOpen(h, *game, 1));
  }
  // Pots and colours share one index, so the pot of the current colour index is the right answer.
  SceneObject& Pot(int i) { return *game->colorButtons[i]; }
  Harness h{Harness::ProductContent()};
  ColorizeBallons* game = nullptr;
};

TEST_F(ColorizeBallonsScene, AWrongPotSoundsOnceLeavesTheQuestionOpenAndTheRightPotStillLeadsOn) {
  // Always another pot than the right one: 5 wraps round to 0.
  const int wrong = (game->currentColorIndex + 1) % 6;
  scenetest::Tap(h, Pot(wrong));
  EXPECT_EQ(h.CountLogs("Bad click!"), 1);
  EXPECT_EQ(scenetest::Playing("SFX"), std::vector<std::string>{"bad"});
  EXPECT_TRUE(game->canClick);
  EXPECT_EQ(game->asked, 1);
  EXPECT_EQ(game->bigBaloonRenderers[game->baloonType]->color, Color::White());
  scenetest::Tap(h, Pot(wrong));
  EXPECT_EQ(h.CountLogs("Bad click!"), 1);
  EXPECT_EQ(qgames::PlayingCount("SFX", "bad"), 1);

  // Remembered before the right tap, since the next question hands the turn to the other child.
  const int first = game->baloonType;
  scenetest::Tap(h, Pot(game->currentColorIndex));
  EXPECT_EQ(h.CountLogs("Good click!"), 1);
  EXPECT_FALSE(game->canClick);
  // While the balloon shrinks and flies, neither pots nor relisten are taken.
  const auto voice = scenetest::Playing("VOICE");
  // Tries every pot, the right one included, with 8 frames after each, so the taps are spread over
  // 48 frames of the flight and not all made at its start.
  for (int i = 0; i < 6; ++i) {
    scenetest::Tap(h, Pot(i));
    h.Step(8);
  }
  scenetest::Tap(h, "RelistenButton");
  EXPECT_EQ(h.CountLogs("Good click!"), 1);
  EXPECT_EQ(h.CountLogs("Bad click!"), 1);
  // Still the first question, which shows that the taps above fell before the next one was asked.
  EXPECT_EQ(game->asked, 1);
  ASSERT_TRUE(qgames::UntilOpen(h, *game, 2));
  EXPECT_EQ(game->childrenBaloonIndexes[first], 1);
  EXPECT_EQ(game->children[first]->CurrentChildIndex(), 1u);
  EXPECT_NE(game->baloonType, first);
}

TEST_F(ColorizeBallonsScene, RelistenReplaysTheColourEvenWhileItPlays) {
  auto voice = [] { return KivUtils::Sound::SoundManager::getInstance()->getAudibleSoundsByLayer("VOICE"); };
  // Lets the clip run far enough in for a restart to be visible: it must be past 0.4 before the
  // tap and below 0.1 after it.
  h.Advance(0.5);
  ASSERT_EQ(voice().size(), 1u);
  EXPECT_EQ(voice()[0]->Name(), game->colorButtons[game->currentColorIndex]->name());
  ASSERT_GT(voice()[0]->Position(), 0.4f);
  scenetest::Tap(h, "RelistenButton");
  ASSERT_EQ(voice().size(), 1u);
  EXPECT_LT(voice()[0]->Position(), 0.1f);
}

}  // namespace
