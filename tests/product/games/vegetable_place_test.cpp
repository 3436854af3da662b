// In or beside the basket: six questions over two layouts, the clip and wording of the place asked,
// the decoy that is destroyed with the bad sound, relisten that does not restart its clip, no vegetable
// asked twice in a row (also across the switch of layouts), and the end without a further fade.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/testing/harness.h"
#include "framework/visual/object_sequence.h"
#include "product/games/legume/vegetable_place_select_game.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Visual::ObjectSequence;
using KivUtils::Visual::FadeScreen::FadeState;
using scenetest::Playing;

namespace {
const char* kKinds[] = {"morcov", "rosie", "castravete", "ardei", "vanata"};
}

TEST(VegetablePlace, SixQuestionsOverBothBasketsAskedByPlaceThenTheClosingScene) {
  Harness h(Harness::ProductContent());
  h.SetScreenSize(480, 270);  // small frames: taps, sounds and states matter here
  Random::Seed(4);
  h.LoadScene("cap3game4");
  ASSERT_TRUE(scenetest::Settle(h, "cap3game4"));
  auto* game = scenetest::FindInScene<VegetablePlaceSelectGame>();
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->maxAsks, 3);

  const Ref<VegetablePlaceSelectGame> alive(game);
  for (int q = 0; q < 6; ++q) {
    SCOPED_TRACE("question " + std::to_string(q + 1));
    ASSERT_TRUE(scenetest::StepUntil(
        h, [&] { return static_cast<int>(game->questions.size()) == q + 1 && !game->askedVegetableFound &&
                        game->fadeScreen->CurrentState() == FadeState::INVISIBLE; },
        "the question", 600));
    const auto& asked = game->questions.back();
    const int level = q < 3 ? 0 : 1;
    EXPECT_EQ(asked.level, level);
    EXPECT_EQ(game->levelIndex, level);
    EXPECT_EQ(game->vegetableLevel->InsideBoxTransforms.size(), level == 0 ? 1u : 2u);
    EXPECT_EQ(game->vegetableLevel->OutsideBoxTransforms.size(), level == 0 ? 4u : 3u);
    if (q > 0) {
      EXPECT_NE(asked.kind, game->questions[static_cast<std::size_t>(q - 1)].kind) << "asked twice in a row";
    }
    // Clip 2k + 1 and "din cos" for the basket, clip 2k and "de langa cos" beside it.
    const std::string kind = kKinds[asked.kind];
    EXPECT_EQ(game->vegetableIndex, 2 * asked.kind + (asked.inBasket ? 1 : 0));
    EXPECT_EQ(game->askedVegetableString, kind + (asked.inBasket ? " din cos" : " de langa cos"));
    EXPECT_GE(h.CountLogs(game->askedVegetableString), 1);
    EXPECT_EQ(Playing("VOICE"), std::vector<std::string>{kind + (asked.inBasket ? "_din" : "_langa")});
    // The asked vegetable stands at a place of the kind asked; the decoy, the same vegetable, at the other.
    engine::SceneObject* good = game->GoodVegetable();
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->transform().position().x == 0.0f, asked.inBasket);
    auto places = game->Places();
    engine::SceneObject* decoyPlace = places.at(static_cast<std::size_t>(game->decoyPlaceIndex));
    ASSERT_EQ(decoyPlace->transform().children().size(), 1u);
    engine::SceneObject* decoy = &decoyPlace->transform().children().front()->sceneObject();
    EXPECT_EQ(static_cast<int>(decoy->GetComponent<ObjectSequence>()->CurrentChildIndex()), asked.kind);
    EXPECT_NE(decoy->transform().position().x == 0.0f, asked.inBasket);
    int answering = 0;
    for (auto* place : places)
      for (const Transform* t : place->transform().children())
        answering += t->sceneObject().GetComponent<VegetableType>()->isGoodPosition ? 1 : 0;
    EXPECT_EQ(answering, 1);

    if (q == 0) {
      // Relisten while the question plays does not start it again.
      scenetest::Tap(h, "RelistenButton");
      EXPECT_EQ(Playing("VOICE").size(), 1u);
      // The decoy: the bad sound, and it goes.
      const Ref<SceneObject> gone(decoy);
      scenetest::Tap(h, *decoy->GetComponent<ObjectSequence>()->CurrentChild());
      EXPECT_EQ(h.CountLogs("Bad!"), 1);
      EXPECT_EQ(Playing("SFX"), std::vector<std::string>{"bad"});
      h.Step();
      EXPECT_FALSE(gone);
      EXPECT_FALSE(game->askedVegetableFound);
    }
    const AutoPlayStep step = game->NextAutoPlayStep();
    ASSERT_EQ(step.kind, AutoPlayStep::Kind::Tap);
    h.Tap(step.where);
    EXPECT_TRUE(game->askedVegetableFound);
    EXPECT_EQ(h.CountLogs("Good!"), q + 1);
  }
  // No fade after the last question: the game ends while the screen stays clear.
  ASSERT_TRUE(scenetest::StepUntil(
      h, [&] { return !alive || alive->ended() || alive->fadeScreen->CurrentState() != FadeState::INVISIBLE; },
      "the end", 600));
  ASSERT_TRUE(!alive || alive->ended());
  if (alive) {
    EXPECT_EQ(alive->fadeScreen->CurrentState(), FadeState::INVISIBLE);
  }
  EXPECT_EQ(h.CountLogs("End game good!"), 1);
  EXPECT_EQ(h.CountLogs("Bad!"), 1);
  EXPECT_TRUE(scenetest::Settle(h, "Outro"));
}
