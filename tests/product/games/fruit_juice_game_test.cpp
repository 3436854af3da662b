// The fruit juice game (cap3game1): three single-fruit rounds and a two-fruit one played to "Outro";
// wrong fruits, relisten during a fill, taps while the fruits grow, the fill levels, and the colours
// of mixtures (the order of the fruits counts, a missing table entry is an error the round survives).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/exceptions.h"
#include "engine/core/random.h"
#include "engine/testing/harness.h"
#include "framework/interface/game_end.h"
#include "framework/sound/sound_manager.h"
#include "product/games/fruit_juice_game/fruit_juice_game.h"
#include "tests/product/games/question_games_support.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Interface::GameEnd;
using KivUtils::Sound::SoundManager;
using KivUtils::Visual::ObjectSequence;

namespace {

using qgames::Shoot;

::testing::AssertionResult Near(Color a, Color b) {
  const float d = std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b), std::fabs(a.a - b.a)});
  if (d < 0.01f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") is not ("
                                       << b.r << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

class JuiceGame : public qgames::GameSceneTest<FruitJuiceGame> {
 public:
  JuiceGame() : GameSceneTest("cap3game1") {}
  float Level() const { return game->juice->transform().localScale().y; }
  Color JuiceColour() const { return game->juice->color; }
  ::testing::AssertionResult UntilOpen(int round) {
    return scenetest::StepUntil(
        h, [&] { return game->canClick && game->round == round; }, "round " + std::to_string(round) + " open", 900,
        [&] { return "round " + std::to_string(game->round) + ", level " + std::to_string(Level()); });
  }
  ::testing::AssertionResult UntilClickable() {
    return scenetest::StepUntil(h, [&] { return game->canClick; }, "taps taken again", 200);
  }
  // A fruit on screen of the kind (any kind = -1: a right one, or a wrong one), grown enough to be seen.
  SceneObject* Fruit(int kind, bool right = true, float grown = 0.6f) const {
    for (SceneObject* p : game->VisibleFruitPictures()) {
      const auto* f = p->transform().parent()->sceneObject().GetComponent<ObjectSequence>();
      const int k = FruitJuiceGame::KindOf(*f);
      if ((kind < 0 ? game->IsRightKind(k) == right : k == kind) && f->transform().localScale().x >= grown) return p;
    }
    return nullptr;
  }
  void TapFruit(int kind) {
    SceneObject* f = Fruit(kind);
    ASSERT_NE(f, nullptr) << "no fruit of kind " << kind;
    scenetest::Tap(h, *f);
  }
  // Taps right fruits until the glass is full.
  void FillUp() {
    while (Level() < 0.85f) {
      ASSERT_TRUE(UntilClickable());
      TapFruit(-1);
      ASSERT_TRUE(scenetest::StepUntil(h, [&] { return !game || game->canClick || Level() >= 0.85f; }, "the fill", 200));
    }
  }
};

TEST_F(JuiceGame, ThreeSingleRoundsThenATwoFruitOneEndInOutro) {
  Open(31);
  std::vector<std::size_t> kinds;
  std::vector<int> single;
  int round = 0;
  for (int frame = 0; frame < 9000 && game && !game->ended(); ++frame) {
    if (game->round != round) {
      round = game->round;
      kinds.push_back(game->selectedGoodFruitIndexes.size());
      // Seven fruits of the asked kind, or a, b, a, b, a, b, a; the rest other kinds.
      int right = 0;
      for (const auto& f : game->spawnedFruits) right += game->IsRightKind(FruitJuiceGame::KindOf(*f)) ? 1 : 0;
      EXPECT_EQ(right, FruitJuiceGame::kRightFruits) << "round " << round;
      EXPECT_EQ(game->spawnedFruits.size(), game->points.size());
      EXPECT_FLOAT_EQ(Level(), 0.0f);
      EXPECT_TRUE(game->canClick || round > 1);
      if (kinds.back() == 1) single.push_back(game->selectedGoodFruitIndexes.front());
      const std::string clip = game->askedJuiceString1;
      auto playing = scenetest::Playing("VOICE");
      EXPECT_TRUE(playing == std::vector<std::string>{game->askedJuiceString1} ||
                  playing == std::vector<std::string>{game->askedJuiceString2})
          << clip;
    }
    const AutoPlayStep step = game->NextAutoPlayStep();
    if (step.kind == AutoPlayStep::Kind::Tap) h.Tap(step.where);
    else h.Step();
  }
  ASSERT_TRUE(scenetest::Settle(h, "Outro"));
  EXPECT_EQ(kinds, (std::vector<std::size_t>{1, 1, 1, 2}));
  std::sort(single.begin(), single.end());
  EXPECT_EQ(std::unique(single.begin(), single.end()), single.end()) << "no single kind twice";
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(h.CountLogs("END GAME!"), 1);
}

TEST_F(JuiceGame, WrongFruitsRelistenFillLevelsAndTheColoursOfMixtures) {
  Open(17);
  game->singleFruitsToAsk = 1;
  game->mixedFruitsToAsk = 3;
  ASSERT_EQ(game->round, 1);
  const int a0 = game->selectedGoodFruitIndexes.front();

  // Taps are taken while the fruits still grow in.
  EXPECT_TRUE(game->canClick);
  ASSERT_TRUE(scenetest::StepUntil(h, [&] { return Fruit(a0, true, 0.3f) != nullptr; }, "a fruit half grown", 60));
  SceneObject* growing = Fruit(a0, true, 0.3f);
  EXPECT_LT(growing->transform().parent()->localScale().x, 1.0f);
  scenetest::Tap(h, *growing);
  EXPECT_FALSE(game->canClick);
  EXPECT_FALSE(growing->transform().parent()->sceneObject().activeSelf());
  ASSERT_TRUE(UntilClickable());
  EXPECT_NEAR(Level(), 0.15f, 1e-4f);
  EXPECT_TRUE(Near(JuiceColour(), game->KindColor(a0)));

  // Wrong fruits vanish with the bad sound, any number of them; the juice stays as it was.
  for (int i = 0; i < 2; ++i) {
    SceneObject* wrong = Fruit(-1, false);
    ASSERT_NE(wrong, nullptr);
    const int bad = h.CountLogs("Bad!");
    scenetest::Tap(h, *wrong);
    EXPECT_EQ(h.CountLogs("Bad!"), bad + 1);
    EXPECT_FALSE(wrong->transform().parent()->sceneObject().activeSelf());
    const auto sfx = scenetest::Playing("SFX");
    EXPECT_NE(std::find(sfx.begin(), sfx.end(), "bad"), sfx.end());
    EXPECT_TRUE(game->canClick);
    EXPECT_NEAR(Level(), 0.15f, 1e-4f);
    EXPECT_TRUE(Near(JuiceColour(), game->KindColor(a0)));
  }

  // Relisten does nothing while the juice fills, and repeats the question once it stands.
  TapFruit(a0);
  EXPECT_FALSE(game->canClick);
  SoundManager::getInstance()->StopAll();
  scenetest::Tap(h, "RelistenButton");
  EXPECT_TRUE(scenetest::Playing("VOICE").empty());
  ASSERT_TRUE(UntilClickable());
  scenetest::Tap(h, "RelistenButton");
  EXPECT_EQ(scenetest::Playing("VOICE"), std::vector<std::string>{game->askedJuiceString1});

  // Five right fruits leave 0.75 and taps open again; the sixth fills the glass and ends the round.
  for (int i = 3; i <= 5; ++i) {
    TapFruit(a0);
    ASSERT_TRUE(UntilClickable());
  }
  EXPECT_NEAR(Level(), 0.75f, 1e-4f);
  EXPECT_EQ(game->round, 1);
  Shoot(h, "cap3game1_five_fruits_in");
  TapFruit(a0);
  h.Advance(1.1);
  EXPECT_NEAR(Level(), 0.90f, 1e-4f);
  EXPECT_FALSE(game->canClick);
  const auto sfx = scenetest::Playing("SFX");
  EXPECT_NE(std::find(sfx.begin(), sfx.end(), "end_round"), sfx.end());

  // The first two-fruit round: a, a, b give a's colour, a's colour again, then the mixture (a, b).
  ASSERT_TRUE(UntilOpen(2));
  ASSERT_EQ(game->selectedGoodFruitIndexes.size(), 2u);
  const int a = game->selectedGoodFruitIndexes[0], b = game->selectedGoodFruitIndexes[1];
  EXPECT_NE(a, b);
  const std::string asked = game->askedJuiceString1;
  const std::size_t and_ = asked.find(" and ");
  ASSERT_NE(and_, std::string::npos);
  EXPECT_EQ(game->askedJuiceString2, asked.substr(and_ + 5) + " and " + asked.substr(0, and_));
  const auto A = static_cast<JuiceFruitType>(a), B = static_cast<JuiceFruitType>(b);
  for (auto [kind, colour] : {std::pair{a, game->KindColor(a)}, std::pair{a, game->KindColor(a)},
                              std::pair{b, game->MixedColor(A, B)}, std::pair{a, game->MixedColor(A, B)}}) {
    ASSERT_TRUE(UntilClickable());
    TapFruit(kind);
    EXPECT_TRUE(Near(JuiceColour(), colour)) << "after " << kind;
  }
  FillUp();

  // The next one, tapped b first: b's colour, then the mixture (b, a), which differs.
  ASSERT_TRUE(UntilOpen(3));
  const int c = game->selectedGoodFruitIndexes[0], d = game->selectedGoodFruitIndexes[1];
  const auto C = static_cast<JuiceFruitType>(c), D = static_cast<JuiceFruitType>(d);
  EXPECT_FALSE(Near(game->MixedColor(D, C), game->MixedColor(C, D)));
  TapFruit(d);
  EXPECT_TRUE(Near(JuiceColour(), game->KindColor(d)));
  ASSERT_TRUE(UntilClickable());
  TapFruit(c);
  EXPECT_TRUE(Near(JuiceColour(), game->MixedColor(D, C)));
  FillUp();

  // The last one without a table entry for the first fruit: the error, and the round goes on.
  ASSERT_TRUE(UntilOpen(4));
  const int e = game->selectedGoodFruitIndexes[0], g = game->selectedGoodFruitIndexes[1];
  const auto E = static_cast<JuiceFruitType>(e), G = static_cast<JuiceFruitType>(g);
  std::erase_if(game->colorsDefinition, [&](const MixedColorDefinition& m) { return m.MainFruit == E; });
  try {
    game->MixedColor(E, G);
    ADD_FAILURE() << "no error without a main entry";
  } catch (const InvalidOperationException& x) {
    EXPECT_STREQ(x.what(), "No color definition found");
  }
  TapFruit(e);
  ASSERT_TRUE(UntilClickable());
  h.ClearLogs();
  TapFruit(g);
  EXPECT_EQ(h.CountLogs("No color definition found"), 1);
  EXPECT_TRUE(Near(JuiceColour(), game->KindColor(e)));
  ASSERT_TRUE(UntilClickable());
  EXPECT_NEAR(Level(), 0.30f, 1e-4f);
  FillUp();
  ASSERT_TRUE(scenetest::Settle(h, "Outro"));
  EXPECT_EQ(ended, 1);
}

TEST(JuiceColours, ASecondFruitWithoutAnEntryIsAnError) {
  MixedColorDefinition d;
  d.MainFruit = JuiceFruitType::MERE;
  d.ColorsDefinitions = {{JuiceFruitType::PERE, Color(0.1f, 0.2f, 0.3f, 1)}, {JuiceFruitType::PERE, Color(1, 1, 1, 1)},
                         {JuiceFruitType::ANANAS, Color(0.5f, 0.5f, 0, 1)}};
  EXPECT_TRUE(Near(d.GetJuiceColorByFruitCombination(JuiceFruitType::PERE), Color(0.1f, 0.2f, 0.3f, 1))) << "the first entry";
  EXPECT_TRUE(Near(d.GetJuiceColorByFruitCombination(JuiceFruitType::ANANAS), Color(0.5f, 0.5f, 0, 1)));
  EXPECT_THROW(d.GetJuiceColorByFruitCombination(JuiceFruitType::PRUNE), InvalidOperationException);
}

}  // namespace
