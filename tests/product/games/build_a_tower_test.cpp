// Building a tower (cap2game3): each block asked by size and colour and played right to "Outro"
// (both towers: the colour question starts at the sixth block), a wrong chooser before each right
// one; the choosers shown per block; a single colour, on which the other colours could never be drawn.
#include <gtest/gtest.h>

#include <cctype>

#include "engine/core/exceptions.h"
#include "engine/core/random.h"
#include "engine/testing/harness.h"
#include "framework/interface/game_end.h"
#include "product/games/build_a_tower/build_a_tower.h"
#include "tests/product/games/question_games_support.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Interface::GameEnd;
using KivUtils::Visual::ObjectSequence;

namespace {

using qgames::Shoot;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class TowerGame : public qgames::GameSceneTest<BuildATower> {
 public:
  TowerGame() : GameSceneTest("cap2game3") {}
  ::testing::AssertionResult UntilOpen(int block) {
    return scenetest::StepUntil(
        h, [&] { return game->canClick && game->blockIndex == block && !game->ChoosersMoving(); },
        "block " + std::to_string(block + 1), 900,
        [&] { return std::string("phase ") + QuestionGame::PhaseName(game->phase); });
  }
  std::vector<ObjectSequence*> Visible() const {
    std::vector<ObjectSequence*> out;
    for (const auto& c : game->blocksToClick)
      if (c->sceneObject().activeSelf()) out.push_back(c.get());
    return out;
  }
  // Blocks 1-5: two choosers, both in the block's colour; from 6: four, two in it (one big, one small).
  void CheckChoosers() {
    ObjectSequence* block = game->CurrentBlock();
    ASSERT_NE(block, nullptr);
    const unsigned colour = block->CurrentChildIndex();
    const auto visible = Visible();
    int inColour = 0, bigInColour = 0;
    for (ObjectSequence* c : visible)
      if (c->CurrentChildIndex() == colour) {
        ++inColour;
        if (BuildATower::IsBig(c->sceneObject().name())) ++bigInColour;
      }
    // Where they stand: two side by side in the middle of the choosers' place (no empty row under
    // them), four in their two rows.
    const float middle = (game->chooserY[0] + game->chooserY[2]) / 2;
    if (game->blockIndex < BuildATower::kSizeOnlyBlocks) {
      EXPECT_EQ(visible.size(), 2u);
      EXPECT_EQ(inColour, 2);
      EXPECT_NE(game->chooserY[0], game->chooserY[2]);
      for (ObjectSequence* c : visible) EXPECT_NEAR(c->transform().position().y, middle, 1e-3) << c->sceneObject().name();
    } else {
      EXPECT_EQ(visible.size(), 4u);
      EXPECT_EQ(inColour, 2);
      for (std::size_t i = 0; i < game->blocksToClick.size(); ++i)
        EXPECT_NEAR(game->blocksToClick[i]->transform().position().y, game->chooserY[i], 1e-3) << i;
    }
    EXPECT_EQ(bigInColour, 1);
    EXPECT_EQ(game->askedShape, block->sceneObject().name() + " - " + block->CurrentChild()->name());
    const std::string clip = game->shapeSoundsMap.at(game->askedShape);
    const std::string size = BuildATower::IsBig(block->sceneObject().name()) ? "mare" : "mic";
    EXPECT_EQ(clip, "cub " + block->CurrentChild()->name() + " " + size);
    EXPECT_EQ(scenetest::Playing("VOICE"), std::vector<std::string>{clip});
  }
  // A visible chooser that is not the answer: the other size, or the right size in another colour.
  ObjectSequence* WrongChooser() const {
    ObjectSequence* block = game->CurrentBlock();
    for (ObjectSequence* c : Visible())
      if (Lower(c->sceneObject().name()) != Lower(block->sceneObject().name()) ||
          c->CurrentChildIndex() != block->CurrentChildIndex())
        return c;
    return nullptr;
  }
};

TEST_F(TowerGame, EveryBlockPlayedRightBuildsTheTowerAndEndsInOutro) {
  // Two seeds, two towers (of seven and of six blocks).
  for (std::uint32_t seed : {1u, 2u}) {
    ended = 0;
    h.ClearLogs();
    Open(seed);
    const std::size_t blocks = game->setBlocks[static_cast<std::size_t>(game->setIndex)].array.size();
    EXPECT_GE(blocks, 6u);
    EXPECT_FALSE(game->flags[static_cast<std::size_t>(game->setIndex)]->activeSelf());
    for (int b = 0; b < static_cast<int>(blocks); ++b) {
      ASSERT_TRUE(UntilOpen(b));
      CheckChoosers();
      EXPECT_FALSE(game->CurrentBlock()->sceneObject().activeSelf());
      const AutoPlayStep step = game->NextAutoPlayStep();
      ASSERT_EQ(step.kind, AutoPlayStep::Kind::Tap) << step.what;
      h.Tap(step.where);
      EXPECT_FALSE(game->canClick);
      EXPECT_TRUE(game->CurrentBlock()->sceneObject().activeSelf()) << "the block falls into place";
    }
    ASSERT_TRUE(scenetest::StepUntil(h, [&] { return game->flags[static_cast<std::size_t>(game->setIndex)]->activeSelf(); },
                                     "the flag", 120));
    ASSERT_TRUE(scenetest::Settle(h, "Outro"));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(h.CountLogs("Good click!"), static_cast<int>(blocks));
  }
}

TEST_F(TowerGame, AWrongChooserHidesUntilTheNextBlock) {
  Open(7);
  const int blocks = static_cast<int>(game->setBlocks[static_cast<std::size_t>(game->setIndex)].array.size());
  for (int b = 0; b < blocks; ++b) {
    ASSERT_TRUE(UntilOpen(b));
    CheckChoosers();
    ObjectSequence* wrong = WrongChooser();
    if (b == BuildATower::kSizeOnlyBlocks) Shoot(h, "cap2game3_sixth_block");
    ASSERT_NE(wrong, nullptr);
    const int bad = h.CountLogs("Bad click!");
    const Vec2 at = scenetest::TapPoint(wrong->sceneObject());
    h.Tap(at);
    EXPECT_EQ(h.CountLogs("Bad click!"), bad + 1);
    EXPECT_FALSE(wrong->sceneObject().activeSelf());
    h.Tap(at);  // nothing is there any more
    EXPECT_EQ(h.CountLogs("Bad click!"), bad + 1);
    EXPECT_TRUE(game->canClick);
    EXPECT_EQ(game->blockIndex, b);
    const AutoPlayStep step = game->NextAutoPlayStep();
    ASSERT_EQ(step.kind, AutoPlayStep::Kind::Tap) << step.what;
    h.Tap(step.where);
    EXPECT_EQ(h.CountLogs("Good click!"), b + 1);
    if (b + 1 < blocks) {
      ASSERT_TRUE(UntilOpen(b + 1));
      EXPECT_TRUE(wrong->sceneObject().activeSelf() || b + 1 < BuildATower::kSizeOnlyBlocks)
          << "a hidden chooser shows again with the next block";
    }
  }
  ASSERT_TRUE(scenetest::Settle(h, "Outro"));
  EXPECT_EQ(ended, 1);
}

TEST_F(TowerGame, OneColourOnlyGivesAClearErrorAtTheSixthBlock) {
  Random::Seed(9);
  auto sequence = [&](const std::string& name, const std::string& colour) {
    SceneObject* o = h.Create(name);
    auto* s = o->AddComponent<ObjectSequence>();
    SceneObject* c = h.Create(colour);
    c->transform().SetParent(&o->transform());
    s->children.emplace_back(c);
    return s;
  };
  SceneObject* holder = h.Create("Game");
  holder->SetActive(false);
  auto* g = holder->AddComponent<BuildATower>();
  SceneObject* tower = h.Create("Tower0");
  g->sets = Ref<ObjectSequence>(holder->AddComponent<ObjectSequence>());
  g->sets->children.emplace_back(tower);
  ObjectSequenceArray blocks;
  for (int b = 0; b < 6; ++b) blocks.array.emplace_back(sequence("Big", "rosu"));
  g->setBlocks.push_back(blocks);
  for (const char* n : {"Big", "Small", "Big", "Small"}) g->blocksToClick.emplace_back(sequence(n, "rosu"));
  holder->SetActive(true);
  h.Step(2);
  ASSERT_TRUE(g->canClick);
  // Five blocks stand; the sixth would need another colour for the other choosers.
  g->blockIndex = BuildATower::kSizeOnlyBlocks;
  try {
    g->DoAsk();
    ADD_FAILURE() << "the sixth block was asked with one colour";
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "BuildATower needs at least two colours for the other choosers!");
  }
  EXPECT_FALSE(g->canClick);
}

}  // namespace
