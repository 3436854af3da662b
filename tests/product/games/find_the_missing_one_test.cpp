// Completing a row of toys (cap2game2): five rows played right to "Outro"; a wrong toy before each
// right one; what the choices show; data on which the draws could never end.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/random.h"
#include "engine/testing/harness.h"
#include "framework/interface/game_end.h"
#include "product/games/find_the_missing_one/find_the_missing_one.h"
#include "tests/product/games/question_games_support.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Interface::GameEnd;
using KivUtils::Visual::ObjectSequence;

namespace {

using qgames::Shoot;

class MissingToyGame : public qgames::GameSceneTest<FindTheMissingOne> {
 public:
  MissingToyGame() : GameSceneTest("cap2game2") {}
  ::testing::AssertionResult UntilOpen(int asked) {
    return scenetest::StepUntil(
        h, [&] { return game->canClick && game->asked == asked; }, "row " + std::to_string(asked), 900,
        [&] { return std::string("phase ") + QuestionGame::PhaseName(game->phase); });
  }
  // Exactly one choice shows the row's picture, one the same toy in the other colouring, the others
  // other toys in the colouring not asked; the row's last toy is the gap.
  void CheckRow() {
    const int shown = game->upToyIndex + game->coloredIndex;
    const int other = game->upToyIndex + 1 - game->coloredIndex;
    EXPECT_EQ(game->upToyIndex % 2, 0);
    for (std::size_t i = 0; i < game->upToys.size(); ++i) {
      EXPECT_EQ(static_cast<int>(game->upToys[i]->CurrentChildIndex()), shown);
      EXPECT_EQ(game->upToys[i]->sceneObject().activeSelf(), i + 1 < game->upToys.size());
    }
    EXPECT_TRUE(game->arrow->activeSelf());
    int same = 0, otherColouring = 0, others = 0;
    for (const auto& choice : game->downToys) {
      EXPECT_TRUE(choice->sceneObject().activeSelf());
      const int p = static_cast<int>(choice->CurrentChildIndex());
      if (p == shown) ++same;
      else if (p == other) ++otherColouring;
      else if (p % 2 == 1 - game->coloredIndex) ++others;
    }
    EXPECT_EQ(same, 1);
    EXPECT_EQ(otherColouring, 1);
    EXPECT_EQ(others, static_cast<int>(game->downToys.size()) - 2);
    EXPECT_EQ(static_cast<int>(game->downToys[static_cast<std::size_t>(game->correctDownToyIndex)]->CurrentChildIndex()), shown);
  }
  SceneObject& Choice(int i) { return game->downToys[static_cast<std::size_t>(i)]->sceneObject(); }
};

TEST_F(MissingToyGame, FiveRowsPlayedRightEndInOutro) {
  Open(21);
  for (int q = 1; q <= 5; ++q) {
    ASSERT_TRUE(UntilOpen(q));
    CheckRow();
    // No question is spoken; the only voice is the screen's own line of what to do.
    for (const std::string& clip : scenetest::Playing("VOICE")) EXPECT_EQ(clip, "ghid_lipseste") << "row " << q;
    if (q == 1) Shoot(h, "cap2game2_a_row");
    const AutoPlayStep step = game->NextAutoPlayStep();
    ASSERT_EQ(step.kind, AutoPlayStep::Kind::Tap) << step.what;
    h.Tap(step.where);
    EXPECT_FALSE(game->canClick);
    for (int i = 0; i < static_cast<int>(game->downToys.size()); ++i)
      EXPECT_EQ(Choice(i).activeSelf(), i == game->correctDownToyIndex);
    EXPECT_FALSE(game->arrow->activeSelf());
    // The toy flies into the gap, and the row is whole.
    ASSERT_TRUE(scenetest::StepUntil(h, [&] { return game->upToys.back()->sceneObject().activeSelf(); }, "the toy in the gap", 120));
    EXPECT_FALSE(Choice(game->correctDownToyIndex).activeSelf());
  }
  ASSERT_TRUE(scenetest::Settle(h, "Outro"));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(h.CountLogs("Good click!"), 5);
}

TEST_F(MissingToyGame, AWrongToySoundsOnceAndTheRightOneStillCompletesTheRow) {
  Open(8);
  for (int q = 1; q <= 5; ++q) {
    ASSERT_TRUE(UntilOpen(q));
    CheckRow();
    const int bad = h.CountLogs("Bad click!");
    // The other colouring is the likeliest mistake; tapped twice, it sounds once.
    scenetest::Tap(h, Choice(game->decoyDownToyIndex));
    const auto sfx = scenetest::Playing("SFX");
    EXPECT_NE(std::find(sfx.begin(), sfx.end(), "bad"), sfx.end());
    scenetest::Tap(h, Choice(game->decoyDownToyIndex));
    EXPECT_EQ(h.CountLogs("Bad click!"), bad + 1);
    EXPECT_TRUE(game->canClick);
    EXPECT_EQ(game->asked, q);
    scenetest::Tap(h, Choice(game->correctDownToyIndex));
    EXPECT_EQ(h.CountLogs("Good click!"), q);
  }
  ASSERT_TRUE(scenetest::Settle(h, "Outro"));
  EXPECT_EQ(ended, 1);
}

TEST_F(MissingToyGame, DataOnWhichTheDrawsNeverEndGivesAClearError) {
  struct Case {
    int pictures, choices;
    const char* error;
  } cases[] = {
      {10, 1, "FindTheMissingOne needs at least two choices for the other colouring!"},
      {2, 4, "FindTheMissingOne needs at least two toys for the other choices!"},
  };
  Random::Seed(4);
  for (const Case& c : cases) {
    auto sequence = [&](const std::string& name) {
      SceneObject* o = h.Create(name);
      auto* s = o->AddComponent<ObjectSequence>();
      for (int p = 0; p < c.pictures; ++p) {
        SceneObject* picture = h.Create(name + "_" + std::to_string(p));
        picture->transform().SetParent(&o->transform());
        s->children.emplace_back(picture);
      }
      return s;
    };
    SceneObject* holder = h.Create("Game");
    holder->SetActive(false);
    auto* g = holder->AddComponent<FindTheMissingOne>();
    for (int i = 0; i < 4; ++i) g->upToys.emplace_back(sequence("Up" + std::to_string(i)));
    for (int i = 0; i < c.choices; ++i) g->downToys.emplace_back(sequence("Down" + std::to_string(i)));
    h.ClearLogs();
    holder->SetActive(true);
    h.Step(2);
    EXPECT_EQ(h.CountLogs(c.error), 1) << c.pictures << " pictures, " << c.choices << " choices";
    EXPECT_FALSE(g->canClick);
    Destroy(holder);
    h.Step();
  }
}

}  // namespace
