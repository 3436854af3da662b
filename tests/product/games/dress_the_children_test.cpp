// Dressing two children garment by garment (cap1game3) and dressing Dumo step by step (cap1game4):
// played to "Outro", garments tapped out of order before each right one, the pairs of sets, and the
// arrows through the choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/random.h"
#include "engine/testing/harness.h"
#include "framework/interface/game_end.h"
#include "product/games/dress_the_child/dress_the_child.h"
#include "product/games/dress_the_children/dress_the_children.h"
#include "tests/product/games/question_games_support.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Interface::GameEnd;

namespace {

using qgames::Shoot;

class Dressing : public ::testing::Test {
 public:
  void SetUp() override {
    GameEnd::Ended().Add([this](Component*) { ++ended; });
  }
  Harness h{Harness::ProductContent()};
  int ended = 0;
};

TEST_F(Dressing, TwoChildrenOneOfEachPairAreDressedInOrderThenOutro) {
  // Over several games: never both sets of a pair; each garment goes on only in its turn.
  std::set<std::pair<int, int>> seen;
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    ended = 0;
    Random::Seed(seed);
    h.SetScreenSize(480, 270);  // a small frame: drawing is most of a frame's cost
    h.LoadScene("cap1game3");
    Ref<DressTheChildren> game(scenetest::FindInScene<DressTheChildren>());
    ASSERT_TRUE(game);
    std::vector<int> sets;
    const bool wrongFirst = seed % 2 == 0;
    while (game && !game->ended()) {
      ASSERT_TRUE(scenetest::StepUntil(h, [&] { return !game || game->canClick || game->ended(); }, "a garment asked", 900));
      if (!game || game->ended()) break;
      const int child = game->asked;
      if (seed == 1 && child == 1 && game->clothIndex == 2) Shoot(h, "cap1game3_two_garments_on");
      if (sets.size() < static_cast<std::size_t>(game->asked)) sets.push_back(game->setIndex);
      const auto& onChild = game->childCloths[static_cast<std::size_t>(game->setIndex)].array;
      const auto& loose = game->cloths[static_cast<std::size_t>(game->setIndex)].array;
      SceneObject* asked = game->AskedCloth();
      ASSERT_NE(asked, nullptr);
      EXPECT_EQ(game->lastSoundName, asked->name());
      EXPECT_EQ(scenetest::Playing("VOICE"), std::vector<std::string>{asked->name()});
      for (std::size_t k = 0; k < onChild.size(); ++k)
        EXPECT_EQ(onChild[k]->activeSelf(), static_cast<int>(k) < game->clothIndex) << onChild[k]->name();
      if (wrongFirst) {
        // A garment of a later turn: the bad sound once, and it stays off the child.
        SceneObject* later = nullptr;
        for (const auto& g : loose)
          if (g->activeSelf() && g->name() != asked->name()) later = g.get();
        if (later) {
          const int bad = h.CountLogs("Bad click!");
          scenetest::Tap(h, *later);
          scenetest::Tap(h, *later);
          EXPECT_EQ(h.CountLogs("Bad click!"), bad + 1);
          EXPECT_TRUE(later->activeSelf());
          for (const auto& g : onChild)
            if (g->name() == later->name()) {
              EXPECT_FALSE(g->activeSelf());
            }
          EXPECT_TRUE(game->canClick);
        }
      }
      const int cloth = game->clothIndex;
      const AutoPlayStep step = game->NextAutoPlayStep();
      ASSERT_EQ(step.kind, AutoPlayStep::Kind::Tap) << step.what;
      h.Tap(step.where);
      EXPECT_TRUE(asked->activeSelf()) << "on the child";
      if (cloth + 1 < static_cast<int>(onChild.size())) {
        EXPECT_EQ(game->clothIndex, cloth + 1);
        EXPECT_TRUE(game->canClick);
        EXPECT_EQ(game->asked, child);
      }
    }
    ASSERT_TRUE(scenetest::Settle(h, "Outro"));
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(sets.size(), 2u) << "seed " << seed;
    EXPECT_NE(sets[0] / 2, sets[1] / 2) << "sets " << sets[0] << " and " << sets[1];
    seen.insert({sets[0], sets[1]});
  }
  EXPECT_GT(seen.size(), 1u) << "the children come in random order";
}

TEST_F(Dressing, DumoIsDressedStepByStepWhateverIsChosen) {
  Random::Seed(6);
  h.SetScreenSize(480, 270);  // a small frame: drawing is most of a frame's cost
  h.LoadScene("cap1game4");
  auto* game = scenetest::FindInScene<DressTheChild>();
  ASSERT_NE(game, nullptr);
  const int steps = static_cast<int>(game->sets.size());
  ASSERT_EQ(steps, 4);
  // Per step, the taps on the arrows (0 back, 1 forward) and the choice then shown.
  struct Step {
    std::vector<int> arrows;
    int shown;
  } plan[] = {{{0}, 2}, {{1, 1}, 2}, {{1, 1, 1}, 0}, {{}, 0}};
  for (int s = 0; s < steps; ++s) {
    ASSERT_TRUE(scenetest::StepUntil(h, [&] { return game->canClick && game->setIndex == s; }, "step " + std::to_string(s + 1), 900));
    EXPECT_EQ(game->selectIndex, 0);
    EXPECT_FLOAT_EQ(game->numbers[static_cast<std::size_t>(s)]->color.a, 1.0f);
    EXPECT_FALSE(game->itemsOnChild[static_cast<std::size_t>(s)]->sceneObject().activeSelf());
    EXPECT_TRUE(game->items[static_cast<std::size_t>(s)]->sceneObject().activeInHierarchy());
    for (int a : plan[s].arrows) {
      scenetest::Tap(h, *game->arrows[static_cast<std::size_t>(a)]);
      const auto sfx = scenetest::Playing("SFX");
      EXPECT_NE(std::find(sfx.begin(), sfx.end(), "click"), sfx.end());
    }
    EXPECT_EQ(game->selectIndex, plan[s].shown);
    if (s == 2) Shoot(h, "cap1game4_third_step");
    EXPECT_EQ(static_cast<int>(game->items[static_cast<std::size_t>(s)]->CurrentChildIndex()), plan[s].shown);
    const AutoPlayStep step = game->NextAutoPlayStep();
    ASSERT_EQ(step.kind, AutoPlayStep::Kind::Tap) << step.what;
    h.Tap(step.where);
    EXPECT_FALSE(game->canClick);
    EXPECT_TRUE(game->itemsOnChild[static_cast<std::size_t>(s)]->sceneObject().activeSelf());
    EXPECT_EQ(static_cast<int>(game->itemsOnChild[static_cast<std::size_t>(s)]->CurrentChildIndex()), plan[s].shown);
    EXPECT_FALSE(game->items[static_cast<std::size_t>(s)]->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(game->numbers[static_cast<std::size_t>(s)]->color.a, DressTheChild::kDoneNumberAlpha);
    // Taps while the next step comes are not taken.
    scenetest::Tap(h, *game->arrows[1]);
    EXPECT_EQ(game->selectIndex, plan[s].shown);
  }
  ASSERT_TRUE(scenetest::Settle(h, "Outro"));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(h.CountLogs("END GAME GOOD!"), 1);
}

}  // namespace
