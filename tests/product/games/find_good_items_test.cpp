// The good-items game (cap2game5): played from its menu button to the closing scene, each set once,
// solved when every good slot was found; a found item tapped again does nothing, a bad slot sounds once
// per set; a bad slot never shows the asked kind; with a single kind the game refuses to start, with a
// clear error instead of a frozen frame, and its close button still works.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "framework/visual/object_sequence.h"
#include "product/games/find_good_items/find_good_items.h"
#include "product/shell/custom_game_close_button.h"
#include "tests/product/games/question_games_support.h"

using namespace engine;
using KivUtils::Visual::ObjectSequence;

namespace {

// The set index is read at each call, so the same slot number means another object once the next
// set is asked. A reference taken earlier stays with the old set.
SceneObject& GoodSlot(const FindGoodItems& g, int i) { return g.goodItems[g.setIndex].array[i]->sceneObject(); }
SceneObject& BadSlot(const FindGoodItems& g, int i) { return g.badItems[g.setIndex].array[i]->sceneObject(); }

// The good slots show the asked kind, the bad ones any other.
void ExpectKinds(const FindGoodItems& g) {
  // The slot's own sequence chooses the kind. Which picture of that kind is shown lies one level
  // deeper and is not checked here.
  for (const auto& slot : g.goodItems[g.setIndex].array)
    EXPECT_EQ(static_cast<int>(slot->CurrentChildIndex()), g.goodItemTypeIndex);
  for (const auto& slot : g.badItems[g.setIndex].array) {
    // Bad slots are hidden when a set is solved, so this helper holds only while a question is
    // open.
    EXPECT_TRUE(slot->sceneObject().activeInHierarchy());
    EXPECT_NE(static_cast<int>(slot->CurrentChildIndex()), g.goodItemTypeIndex);
  }
}

TEST(FindGoodItems, PlayedFromTheMenuEachSetIsAskedOnceAndSolvedWhenAllItsGoodItemsAreFound) {
  Harness h(qgames::WholeProduct());
  ASSERT_TRUE(qgames::ReachMenu(h));
  Random::Seed(2);
  ASSERT_TRUE(qgames::StartFromMenu(h, "cap2game5"));
  auto* game = scenetest::FindInScene<FindGoodItems>();
  ASSERT_NE(game, nullptr);
  std::vector<int> sets;
  int taps = 0;
  ASSERT_TRUE(qgames::PlayWith(h, *game, [&](const AutoPlayStep&) {
    ++taps;
    // True only at the first tap of a set, so the checks inside run before any of its items is
    // found. Three taps on set 1 followed by three on set 0 leave the list as 1, 0.
    if (sets.empty() || sets.back() != game->setIndex) {
      sets.push_back(game->setIndex);
      EXPECT_EQ(static_cast<int>(game->set->CurrentChildIndex()), game->setIndex);
      // The shape stays hidden until the set is solved.
      EXPECT_FALSE(game->shapes[game->setIndex]->activeSelf());
      EXPECT_EQ(scenetest::Playing("VOICE"), std::vector<std::string>{game->clips[game->goodItemTypeIndex]->name});
      ExpectKinds(*game);
      if (sets.size() == 2) qgames::Picture(h, "cap2game5_question");
    }
  }));
  // Two sets with three good slots each, and no tap wasted on a slot already found.
  EXPECT_EQ(taps, 6);
  EXPECT_EQ(std::set<int>(sets.begin(), sets.end()), (std::set<int>{0, 1}));
  // Needed beside the comparison above, which ignores repeats: an order of 0, 1, 0 would give the
  // same set of indexes but three entries.
  EXPECT_EQ(sets.size(), 2u);
  EXPECT_EQ(h.CountLogs("Item type asked: "), 2);
  ASSERT_TRUE(qgames::OutroSpeaks(h, "c2o5"));
}

TEST(FindGoodItems, FoundItemsAndBadSlotsAnswerOncePerSetAndOnlyAllGoodItemsSolveIt) {
  Harness h(Harness::ProductContent());
  Random::Seed(14);
  ASSERT_TRUE(qgames::Open(h, "cap2game5"));
  auto* game = scenetest::FindInScene<FindGoodItems>();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(qgames::UntilOpen(h, *game, 1));
  // Saved because the index has moved on by the time the second question is compared with it.
  const int set = game->setIndex;
  ExpectKinds(*game);

  scenetest::Tap(h, BadSlot(*game, 0));
  EXPECT_EQ(h.CountLogs("Bad click!"), 1);
  EXPECT_EQ(qgames::PlayingCount("SFX", "bad"), 1);
  scenetest::Tap(h, BadSlot(*game, 0));
  EXPECT_EQ(h.CountLogs("Bad click!"), 1);
  EXPECT_EQ(qgames::PlayingCount("SFX", "bad"), 1);

  // Starts with slot 1, then takes 0 and 2, so the items are found out of slot order.
  scenetest::Tap(h, GoodSlot(*game, 1));
  EXPECT_EQ(game->goodItemsFound, 1);
  EXPECT_EQ(h.CountLogs("Good click!"), 1);
  // Its outline: a black copy of the picture behind it.
  auto* kind = GoodSlot(*game, 1).GetComponent<ObjectSequence>()->CurrentChild()->GetComponent<ObjectSequence>();
  // The outline is looked up under the picture on view, two sequences below the slot: first the
  // kind, then its picture.
  Transform* outline = kind->CurrentChild()->transform().Find("Outline");
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->sceneObject().GetComponent<SpriteRenderer>()->color, Color(0, 0, 0, 1));
  EXPECT_EQ(outline->sceneObject().GetComponent<SpriteRenderer>()->sortingOrder, -1);
  h.Advance(0.5);
  // Taken right before the repeated tap and compared right after it. A new sound would lengthen
  // the list even if earlier ones are still audible.
  const auto sounds = scenetest::Playing("SFX");
  EXPECT_FALSE(game->IsClickable(&GoodSlot(*game, 1)));
  scenetest::Tap(h, GoodSlot(*game, 1));  // found already: nothing
  EXPECT_EQ(game->goodItemsFound, 1);
  EXPECT_EQ(h.CountLogs("Good click!"), 1);
  EXPECT_EQ(scenetest::Playing("SFX"), sounds);
  EXPECT_TRUE(game->canClick);

  scenetest::Tap(h, GoodSlot(*game, 0));
  // The single answer counts per slot: slot 0 has used up its sound in this set, slot 1 has not.
  scenetest::Tap(h, BadSlot(*game, 1));  // another bad slot still sounds
  EXPECT_EQ(h.CountLogs("Bad click!"), 2);
  EXPECT_EQ(game->goodItemsFound, 2);
  EXPECT_TRUE(game->canClick) << "two of three good items do not solve the set";
  EXPECT_FALSE(game->shapes[set]->activeSelf());

  scenetest::Tap(h, GoodSlot(*game, 2));
  EXPECT_FALSE(game->canClick);
  EXPECT_TRUE(game->shapes[set]->activeSelf());
  for (int i = 0; i < 3; ++i) {
    // Solving the set hides its bad slots and also makes them unclickable, which are checked
    // separately.
    EXPECT_FALSE(BadSlot(*game, i).activeSelf());
    EXPECT_FALSE(game->IsClickable(&BadSlot(*game, i)));
  }
  EXPECT_EQ(scenetest::Playing("SFX").back(), "end_round");
  qgames::Picture(h, "cap2game5_solved");
  ASSERT_TRUE(qgames::UntilOpen(h, *game, 2));
  EXPECT_NE(game->setIndex, set);
  ExpectKinds(*game);
  // A new set: its bad slots sound again.
  scenetest::Tap(h, BadSlot(*game, 0));
  // Slot 0 was already tapped in the first set, so a third count shows that the record of tapped
  // slots does not carry over.
  EXPECT_EQ(h.CountLogs("Bad click!"), 3);
}

// A set of one slot over a single kind, built in code, with a close button beside it.
TEST(FindGoodItems, WithASingleKindItFailsAtSetUpWithAClearErrorAndTheCloseButtonStillWorks) {
  Harness h(Harness::ProductContent());
  ASSERT_TRUE(qgames::Open(h, "cap2game5"));
  // The button comes from the opened scene, while the one-kind game is added to that scene by
  // hand.
  SceneObject* close = scenetest::Find("CloseButton");
  ASSERT_NE(close, nullptr);
  SceneObject* sets = h.Create("OneKindSets");
  SceneObject* set = h.Create("Set");
  set->transform().SetParent(&sets->transform(), false);
  // Builds the two levels the game expects, a slot choosing among kinds and a kind choosing among
  // pictures, each with a single entry. It returns the outer sequence, as that is what the lists
  // of good and bad items hold.
  auto makeSlot = [&](const std::string& name) {
    SceneObject* slot = h.Create(name);
    slot->transform().SetParent(&set->transform(), false);
    SceneObject* kind = h.Create("Fructe");
    kind->transform().SetParent(&slot->transform(), false);
    SceneObject* picture = h.Create("mar");
    picture->transform().SetParent(&kind->transform(), false);
    auto* pictures = kind->AddComponent<ObjectSequence>();
    pictures->children = {Ref<SceneObject>(picture)};
    auto* kinds = slot->AddComponent<ObjectSequence>();
    kinds->children = {Ref<SceneObject>(kind)};
    slot->AddComponent<BoxCollider2D>();
    return kinds;
  };
  ObjectSequence* good = makeSlot("Good");
  ObjectSequence* bad = makeSlot("Bad");
  auto* setSeq = sets->AddComponent<ObjectSequence>();
  setSeq->children = {Ref<SceneObject>(set)};
  SceneObject* holder = h.Create("OneKindGame");
  // Kept inactive while its fields are filled, so that set-up meets the one-kind set and not empty
  // fields. Activating it further down starts the game.
  holder->SetActive(false);
  auto* game = holder->AddComponent<FindGoodItems>();
  game->set = Ref<ObjectSequence>(setSeq);
  game->goodItems = {ObjectSequenceArray{{Ref<ObjectSequence>(good)}}};
  game->badItems = {ObjectSequenceArray{{Ref<ObjectSequence>(bad)}}};
  // Clears what opening the scene has logged, so the count below covers only what follows the
  // activation.
  h.ClearLogs();
  holder->SetActive(true);
  const int frame = Time::frameCount();
  h.Step(3);
  // With one kind there is no other kind for the bad slot, so a search for one could never finish
  // and the frames would stop. Exactly three more frames show that none is running.
  EXPECT_EQ(Time::frameCount(), frame + 3) << "frames go on";
  // One message after three frames: the error is reported once and not repeated every frame.
  EXPECT_EQ(h.CountLogs("FindGoodItems needs at least two item kinds!"), 1);
  EXPECT_EQ(game->round, 0) << "no question was asked";
  EXPECT_FALSE(game->canClick);
  scenetest::Tap(h, *close);
  ASSERT_TRUE(scenetest::Settle(h, "Interface", 900));
}

}  // namespace
