// Pipes: five lines in their order, each with one red gap; the pieces offered all differ and one of
// them fits; a wrong piece is destroyed; taps during the fade do nothing; the end is the closing scene.
// Reached from chapter 3's path as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/random.h"
#include "engine/testing/harness.h"
#include "framework/data/settings_factory.h"
#include "product/shell/game_settings.h"
#include "product/startup/services_init.h"
#include "product/games/tevi/pipes_vegetables_game.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Visual::ObjectSequence;
using KivUtils::Visual::FadeScreen::FadeState;
using scenetest::Playing;

TEST(Pipes, FiveLinesInOrderEachCompletedByTheOnePieceThatFits) {
  Harness h(Harness::ProductContent());
  h.SetScreenSize(480, 270);  // small frames: taps, sounds and states matter here
  Random::Seed(21);
  h.LoadScene("cap3game3");
  ASSERT_TRUE(scenetest::Settle(h, "cap3game3"));
  auto* game = scenetest::FindInScene<PipesVegetablesGame>();
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->toAsk, 5);

  const Ref<PipesVegetablesGame> alive(game);
  std::vector<int> lines;
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(scenetest::StepUntil(
        h, [&] { return game->asked == round && game->NextAutoPlayStep().kind == AutoPlayStep::Kind::Tap; },
        "the pieces of round " + std::to_string(round), 900));
    PipePath* line = game->pipePath.get();
    ASSERT_NE(line, nullptr);
    lines.push_back(game->playedLines.back());
    // The line: its pieces of shapes 1-6 only (the empty cells are no part of it), the gap shown red.
    ASSERT_GE(line->pathPipes.size(), 6u);
    ASSERT_LE(line->pathPipes.size(), 9u);
    int red = 0;
    for (const auto& piece : line->pathPipes) {
      const unsigned shape = piece->CurrentChildIndex();
      if (&piece->sceneObject() == line->MissingPipeTransform.get()) {
        EXPECT_EQ(shape, 7u);
        ++red;
      } else {
        EXPECT_GE(shape, 1u);
        EXPECT_LE(shape, 6u);
      }
    }
    EXPECT_EQ(red, 1);
    int empty = 0;
    for (const Transform* child : line->transform().children())
      if (auto* seq = child->sceneObject().GetComponent<ObjectSequence>(); seq && seq->CurrentChildIndex() == 0) ++empty;
    EXPECT_GE(empty, 1) << "a line keeps a cell without a pipe";
    // The pieces offered: all different, exactly one of the missing shape.
    std::vector<int> shapes;
    for (const auto& piece : game->spawnedPipes) shapes.push_back(static_cast<int>(piece->CurrentChildIndex()));
    EXPECT_EQ(shapes.size(), 4u);
    EXPECT_EQ(std::set<int>(shapes.begin(), shapes.end()).size(), shapes.size());
    EXPECT_EQ(std::count(shapes.begin(), shapes.end(), line->MissingPipeIndex), 1);

    ObjectSequence* wrong = nullptr;
    for (const auto& piece : game->spawnedPipes)
      if (piece.get() != game->RightPiece()) wrong = piece.get();
    if (round == 1) {
      const Ref<ObjectSequence> gone(wrong);
      scenetest::Tap(h, wrong->sceneObject());
      EXPECT_EQ(h.CountLogs("BAD!"), 1);
      EXPECT_EQ(Playing("SFX"), std::vector<std::string>{"bad"});
      h.Step();
      EXPECT_FALSE(gone) << "a wrong piece is destroyed";
      wrong = nullptr;
      for (const auto& piece : game->spawnedPipes)
        if (piece && piece.get() != game->RightPiece()) wrong = piece.get();
    }
    const AutoPlayStep step = game->NextAutoPlayStep();
    ASSERT_EQ(step.kind, AutoPlayStep::Kind::Tap);
    h.Tap(step.where);
    EXPECT_TRUE(game->missingPipeFound);
    EXPECT_EQ(h.CountLogs("GOOD!"), round);
    if (round < 5) {
      // The piece fills the gap, the water flows, and the screen fades: taps then do nothing.
      ASSERT_TRUE(scenetest::StepUntil(h, [&] { return game->fadeScreen->CurrentState() != FadeState::INVISIBLE; },
                                       "the fade", 400));
      EXPECT_TRUE(line->WaterEffect->activeSelf());
      EXPECT_FALSE(line->MissingPipeTransform->activeSelf());
      const int bad = h.CountLogs("BAD!");
      if (wrong) h.Tap(scenetest::TapPoint(wrong->sceneObject()));
      EXPECT_EQ(h.CountLogs("BAD!"), bad);
    }
  }
  // The game goes with its scene once it has ended.
  ASSERT_TRUE(scenetest::StepUntil(h, [&] { return !alive || alive->ended(); }, "the end", 600));
  EXPECT_EQ(lines, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(h.CountLogs("END GAME GOOD!"), 1);
  EXPECT_TRUE(scenetest::Settle(h, "Outro"));
}

// From the main menu's chapter 3 and its path of elements to the game and on to the closing scene.
TEST(Pipes, ChapterThreesPathLeadsToTheGameAndItsEnd) {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  o.beforeBoot = [] { AndroidInit::DisableAnalytcs(); };
  Harness h(o);
  h.SetScreenSize(480, 270);
  ASSERT_TRUE(h.StepUntil([] { return KivUtils::Data::SettingsFactory::Settings() != nullptr; }, 120));
  KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);  // no introductory film on the way
  ASSERT_TRUE(scenetest::Settle(h, "Interface"));
  h.Advance(0.5);  // the menu's buttons have come in
  scenetest::Tap(h, "cap3");
  ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol"));
  SceneObject* element = scenetest::Find("Capitol3/game3");
  ASSERT_NE(element, nullptr);
  scenetest::Tap(h, *element);  // marks it
  scenetest::Tap(h, *element);  // starts it
  ASSERT_TRUE(scenetest::Settle(h, "cap3game3"));
  h.Step();
  ASSERT_TRUE(scenetest::PlayToEnd(h, 3000));
  ASSERT_TRUE(scenetest::Settle(h, "Outro"));
  EXPECT_EQ(GameSettings::Game, "cap3game3");
  EXPECT_EQ(h.CountLogs("END GAME GOOD!"), 1);
}
