// A wrong tap in each of the five question games, one table: the bad sound plays once, the question
// stays open (nothing asked again, taps still taken), the same picture again plays nothing, and the
// right picture still leads on.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "framework/visual/object_sequence.h"
#include "product/games/arrange_house_interior/arrange_house_interior.h"
#include "product/games/choose_emotions/choose_emotions.h"
#include "product/games/colorize_ballons/colorize_ballons.h"
#include "product/games/colorize_family/colorize_family.h"
#include "product/games/find_good_items/find_good_items.h"
#include "tests/product/games/question_games_support.h"

using namespace engine;

namespace {

struct WrongTapCase {
  const char* scene;
  // A picture that does not answer the open question.
  std::function<SceneObject*()> wrong;
};

template <class G>
G* Game() {
  return scenetest::FindInScene<G>();
}

TEST(QuestionGamesWrongTaps, TheBadSoundOnceTheQuestionStaysOpenAndTheRightPictureStillLeadsOn) {
  Harness h(Harness::ProductContent());
  const WrongTapCase cases[] = {
      {"cap1game1",
       [] {
         auto* g = Game<ChooseEmotions>();
         return &g->smallHeads[(g->correctHeadIndex + 1) % 3]->sceneObject();
       }},
      {"cap1game2",
       [] {
         auto* g = Game<ColorizeFamily>();
         return g->familyMembers[g->setIndex].array[(g->familyMemberIndex + 1) % 4].get();
       }},
      {"cap1game5",
       [] {
         auto* g = Game<ArrangeHouseInterior>();
         return g->rooms[(g->itemTypeIndex + 1) % 4].get();
       }},
      {"cap2game1",
       [] {
         auto* g = Game<ColorizeBallons>();
         return g->colorButtons[(g->currentColorIndex + 1) % 6].get();
       }},
      {"cap2game5",
       [] {
         auto* g = Game<FindGoodItems>();
         return &g->badItems[g->setIndex].array[0]->sceneObject();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    Random::Seed(31);
    ASSERT_TRUE(qgames::Open(h, c.scene));
    auto* game = scenetest::FindInScene<QuestionGame>();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(qgames::UntilOpen(h, *game, 1));
    h.ClearLogs();
    const int asked = game->asked;
    SceneObject* wrong = c.wrong();
    ASSERT_NE(wrong, nullptr);
    scenetest::Tap(h, *wrong);
    EXPECT_EQ(h.CountLogs("Bad click!"), 1);
    EXPECT_EQ(qgames::PlayingCount("SFX", "bad"), 1);
    EXPECT_TRUE(game->canClick);
    EXPECT_EQ(game->asked, asked);
    EXPECT_EQ(game->round, 1);
    scenetest::Tap(h, *wrong);
    EXPECT_EQ(h.CountLogs("Bad click!"), 1);
    EXPECT_EQ(qgames::PlayingCount("SFX", "bad"), 1);
    // The right picture (for the good items: every good one) still leads to the next question.
    for (int taps = 0; taps < 3 && game->round == 1 && game->canClick; ++taps) {
      const AutoPlayStep step = game->NextAutoPlayStep();
      ASSERT_EQ(step.kind, AutoPlayStep::Kind::Tap);
      h.Tap(step.where);
    }
    EXPECT_GE(h.CountLogs("Good click!"), 1);
    ASSERT_TRUE(qgames::UntilOpen(h, *game, 2));
    EXPECT_TRUE(game->alreadyClicked.empty());
  }
}

}  // namespace
