// Sliced fruits: four different fruits a game, the right half on a slot that changes from round to
// round, a wrong half that vanishes while the others stay clickable, and the closing scene at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/random.h"
#include "engine/testing/harness.h"
#include "product/games/fructe/sliced_fruits_puzzle_game.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Visual::ObjectSequence;
using scenetest::Playing;

TEST(SlicedFruits, FourDifferentFruitsEachCompletedByItsHalfThenTheClosingScene) {
  Harness h(Harness::ProductContent());
  h.SetScreenSize(480, 270);  // small frames: taps, sounds and states matter here
  Random::Seed(11);
  h.LoadScene("cap3game2");
  ASSERT_TRUE(scenetest::Settle(h, "cap3game2"));
  auto* game = scenetest::FindInScene<SlicedFruitsPuzzleGame>();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->toAsk, 4);

  const Ref<SlicedFruitsPuzzleGame> alive(game);
  std::set<std::pair<float, float>> rightPlaces;
  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(scenetest::StepUntil(h, [&] { return game->canClick && game->round == round; }, "the halves", 600));
    // The left half shows the fruit; exactly one visible slot shows the same fruit, the others differ.
    const int kind = game->fruitIndex;
    EXPECT_EQ(static_cast<int>(game->leftSlicedFruit->CurrentChildIndex()), kind);
    std::vector<int> shown;
    for (const auto& slot : game->rightSlicedFruits) shown.push_back(static_cast<int>(slot->CurrentChildIndex()));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kind), 1);
    EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), shown.size());
    ObjectSequence* right = game->rightSlot.get();
    ASSERT_NE(right, nullptr);
    rightPlaces.insert({right->transform().position().x, right->transform().position().y});

    if (round == 1) {
      // A wrong half: the bad sound, it vanishes; the others still take taps.
      ObjectSequence* wrong = nullptr;
      for (const auto& slot : game->rightSlicedFruits)
        if (slot.get() != right) wrong = slot.get();
      scenetest::Tap(h, *wrong->CurrentChild());
      EXPECT_FALSE(wrong->sceneObject().activeSelf());
      EXPECT_EQ(h.CountLogs("BAD!"), 1);
      EXPECT_EQ(Playing("SFX"), std::vector<std::string>{"bad"});
      EXPECT_TRUE(game->canClick);
      for (const auto& slot : game->rightSlicedFruits)
        if (slot.get() != wrong) {
          EXPECT_TRUE(slot->sceneObject().activeSelf());
        }
    }
    const AutoPlayStep step = game->NextAutoPlayStep();
    ASSERT_EQ(step.kind, AutoPlayStep::Kind::Tap);
    h.Tap(step.where);
    EXPECT_FALSE(game->canClick);
    EXPECT_EQ(h.CountLogs("GOOD!"), round);
    // The half moves to its place beside the left one.
    h.Advance(0.6);
    const Vec3 place = game->fruitsSecondParts[static_cast<std::size_t>(kind)]->transform().position();
    EXPECT_NEAR(right->transform().position().x, place.x, 0.01f);
    EXPECT_NEAR(right->transform().position().y, place.y, 0.01f);
  }
  const std::vector<int> fruits = game->shownFruits;
  // The game goes with its scene once it has ended.
  ASSERT_TRUE(scenetest::StepUntil(h, [&] { return !alive || alive->ended(); }, "the end", 600));
  EXPECT_EQ(h.CountLogs("END GAME GOOD!"), 1);
  EXPECT_EQ(h.CountLogs("BAD!"), 1);
  EXPECT_EQ(fruits.size(), 4u);
  EXPECT_EQ(std::set<int>(fruits.begin(), fruits.end()).size(), 4u);
  EXPECT_GT(rightPlaces.size(), 1u) << "the right half stood on the same slot every round";
  EXPECT_TRUE(scenetest::Settle(h, "Outro"));
}
