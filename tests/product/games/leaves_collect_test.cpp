// Autumn leaves: the mix of colours that drift by, a leaf that reacts once, a wrong leaf that bursts
// and counts nothing, the task that changes only when the fifth leaf has landed (a leaf caught in
// between counts for the old task), relisten, and five plus five leaves to the closing scene.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/testing/harness.h"
#include "framework/interface/game_end.h"
#include "product/games/frunze/leaves_collect_game.h"
#include "tests/support/scene_support.h"

using namespace engine;
using scenetest::Playing;

TEST(LeavesCollect, AboutTwoInThreeLeavesTakeTheAskedColourAndTheRestEither) {
  Harness h(Harness::ProductContent());
  h.SetScreenSize(480, 270);  // small frames: taps, sounds and states matter here
  Random::Seed(9);
  // The game's spawning on its own, in quick pairs: the mix over many leaves.
  auto* game = h.Create("Game")->AddComponent<LeavesCollectGame>();
  game->leavesTemplate = Resources::Load<Prefab>("Frunze/Frunza");
  game->path1 = {{-11, 2, 0}, {0, 3, 0}, {11, 2, 0}};
  game->path2 = {{-11, -1, 0}, {0, 0, 0}, {11, -1, 0}};
  game->spawnRepeatTime = 0.01f;
  game->pathTime = 0.2f;
  ASSERT_TRUE(scenetest::StepUntil(h, [&] { return game->spawnLog.size() >= 600; }, "600 leaves", 600));
  const double n = static_cast<double>(game->spawnLog.size());
  int asked = 0;
  for (const auto& s : game->spawnLog) asked += s.colour == s.asked ? 1 : 0;
  // 0.65 of the asked colour, and half of the other 0.35: 0.825, within four standard deviations.
  const double p = 0.65 + 0.35 / 2, share = asked / n, sd = std::sqrt(p * (1 - p) / n);
  EXPECT_NEAR(share, p, 4 * sd) << asked << " of " << n;
  EXPECT_LT(asked, static_cast<int>(n)) << "the other colour never came";
}

TEST(LeavesCollect, FivePlusFiveLeavesOfTheAskedColoursToTheClosingScene) {
  Harness h(Harness::ProductContent());
  h.SetScreenSize(480, 270);  // small frames: taps, sounds and states matter here
  Random::Seed(13);
  h.LoadScene("cap3game5");
  ASSERT_TRUE(scenetest::Settle(h, "cap3game5"));
  h.Step();  // the game's first frame
  auto* game = scenetest::FindInScene<LeavesCollectGame>();
  ASSERT_NE(game, nullptr);
  const LeavesType first = game->leavesType;
  EXPECT_EQ(Playing("VOICE"), std::vector<std::string>{first == LeavesType::RED ? "rosii" : "galbene"});
  EXPECT_TRUE(game->currentBox->activeSelf());
  EXPECT_EQ(static_cast<int>(game->background->CurrentChildIndex()), static_cast<int>(first));
  // Relisten while the clip plays does nothing.
  scenetest::Tap(h, "RelistenButton");
  EXPECT_EQ(Playing("VOICE").size(), 1u);

  auto catchOne = [&](const std::string& what) -> Leaves* {
    Leaves* leaf = nullptr;
    EXPECT_TRUE(scenetest::StepUntil(h, [&] { return (leaf = game->CatchableLeaf()) != nullptr; }, what, 900));
    return leaf;
  };

  // A wrong leaf bursts with the bad sound and counts nothing; it reacts once.
  Leaves* wrong = nullptr;
  ASSERT_TRUE(scenetest::StepUntil(h, [&] {
    for (const auto& l : game->spawnedLeaves)
      if (l && l->IsClickable && l->leaveType != game->leavesType && std::abs(l->transform().position().x) < 7)
        return (wrong = l.get()) != nullptr;
    return false;
  }, "a leaf of the other colour", 1500));
  const Ref<Leaves> wrongRef(wrong);
  scenetest::Tap(h, *wrong->picture());
  EXPECT_EQ(game->leavesCount, 0);
  EXPECT_EQ(Playing("SFX"), std::vector<std::string>{"bad"});
  EXPECT_EQ(h.CountLogs("Clicked on"), 1);
  h.Step();
  EXPECT_FALSE(wrongRef);

  // Four right leaves; each reacts once.
  for (int i = 1; i <= 4; ++i) {
    Leaves* leaf = catchOne("leaf " + std::to_string(i));
    ASSERT_NE(leaf, nullptr);
    const Vec2 at = scenetest::TapPoint(*leaf->picture());
    h.Tap(at);
    EXPECT_FALSE(leaf->IsClickable);
    EXPECT_EQ(game->leavesCount, i);
    h.Tap(at);  // again, while it jumps
    EXPECT_EQ(game->leavesCount, i);
  }
  EXPECT_EQ(h.CountLogs("Clicked on"), 5);

  // The fifth leaf, slow to land: a leaf caught before it lands still counts for the first task.
  Leaves* fifth = catchOne("the fifth leaf");
  ASSERT_NE(fifth, nullptr);
  fifth->jumpDuration = 4;
  const Ref<Leaves> fifthRef(fifth);
  scenetest::Tap(h, *fifth->picture());
  EXPECT_EQ(game->leavesCount, 5);
  EXPECT_TRUE(game->taskChanged);
  EXPECT_EQ(game->leavesType, first) << "the task changes when the leaf lands, not when it is clicked";
  Leaves* extra = catchOne("a leaf while the fifth jumps");
  ASSERT_NE(extra, nullptr);
  ASSERT_TRUE(fifthRef) << "the fifth leaf landed too early for the test";
  EXPECT_EQ(game->leavesType, first);
  const Ref<Leaves> extraRef(extra);
  scenetest::Tap(h, *extra->picture());
  EXPECT_EQ(game->countedPerTask, std::vector<int>{6});
  // The new task comes when a counted leaf lands in the box.
  ASSERT_TRUE(scenetest::StepUntil(h, [&] { return game->leavesType != first; }, "the task change", 400));
  EXPECT_FALSE(extraRef);
  EXPECT_EQ(game->leavesCount, 0);
  EXPECT_FALSE(game->isGameFinished);
  EXPECT_EQ(Playing("VOICE"), std::vector<std::string>{first == LeavesType::RED ? "galbene" : "rosii"});

  // The second colour by the auto-player, to the end.
  // The last leaf ends the game at once: every leaf goes, the game with its scene.
  std::vector<int> counted;
  std::vector<Ref<Leaves>> leaves;
  const auto token = KivUtils::Interface::GameEnd::Ended().Add([&](Component* ended) {
    if (ended != game) return;
    counted = game->countedPerTask;
    leaves = game->spawnedLeaves;
  });
  const bool played = scenetest::PlayToEnd(h, *game, 3000);
  KivUtils::Interface::GameEnd::Ended().Remove(token);
  ASSERT_TRUE(played);
  ASSERT_EQ(counted.size(), 2u);
  EXPECT_EQ(counted[1], 5);
  EXPECT_EQ(h.CountLogs("END GAME GOOD!"), 1);
  h.Step();
  for (const auto& l : leaves) EXPECT_FALSE(l);
  EXPECT_TRUE(scenetest::Settle(h, "Outro"));
}
