// The five question games' scenes hold what their controllers take for granted: the counts of pictures,
// kinds and slots, a voice clip for everything that can be asked, and taps that land where the child
// sees a picture (every clickable root has a collider at least 1.6 units across, none overlapping).
#include <gtest/gtest.h>

#include <set>

#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "framework/visual/object_sequence.h"
#include "product/games/arrange_house_interior/arrange_house_interior.h"
#include "product/games/choose_emotions/choose_emotions.h"
#include "product/games/colorize_ballons/colorize_ballons.h"
#include "product/games/colorize_family/colorize_family.h"
#include "product/games/find_good_items/find_good_items.h"
#include "tests/product/games/question_games_support.h"

using namespace engine;
using KivUtils::Visual::ObjectSequence;

namespace {

// Loads five question games' scenes in turn in one harness and checks that the lists their
// controllers index side by side agree in length, order and names. Each block opens its scene
// through OpenGame, asserts the sizes before indexing, and gathers the clickable roots for
// ExpectTappable, which works on their world positions at the moment of the call. ClipNames gives
// the voice names as a set, so comparing it with an expected set finds both missing and surplus
// names. A null clip is a failure there but does not stop the rest from being collected.
std::set<std::string> ClipNames(const QuestionGame& g) {
  std::set<std::string> out;
  for (const auto& c : g.clips) {
    EXPECT_NE(c, nullptr) << "a voice clip of the scene is missing";
    if (c) out.insert(c->name);
  }
  return out;
}

// Every clickable picture: a collider at least 1.6 units across, no two overlapping.
void ExpectTappable(const std::vector<SceneObject*>& pictures) {
  // Holds the boxes already accepted, so each picture is compared with those before it and every
  // pair is tested once.
  std::vector<Rect> boxes;
  for (SceneObject* p : pictures) {
    ASSERT_NE(p, nullptr);
    auto* box = p->GetComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr) << p->name() << " has no collider";
    // The collider's size is in the picture's own units, so it is multiplied by the world scale: a
    // width of 2 passes at scale 0.9 (1.8) and fails at 0.7 (1.4).
    const Vec3 s = p->transform().lossyScale();
    const Vec2 size{box->size().x * s.x, box->size().y * s.y};
    EXPECT_GE(size.x, 1.6f) << p->name();
    EXPECT_GE(size.y, 1.6f) << p->name();
    const Vec3 at = p->transform().position();
    // The rectangle starts at its low corner: the position plus the scaled offset gives the
    // centre, and half the size is taken off. At x 3 with offset 0.5, scale 2 and a world width of
    // 2, it runs from 3 to 5.
    const Rect r{at.x + box->offset().x * s.x - size.x / 2, at.y + box->offset().y * s.y - size.y / 2, size.x, size.y};
    // The comparisons are strict, so boxes that merely share an edge, such as 0 to 2 and 2 to 4,
    // do not count as overlapping.
    for (const Rect& o : boxes)
      EXPECT_FALSE(r.x < o.xMax() && o.x < r.xMax() && r.y < o.yMax() && o.y < r.yMax()) << p->name() << " overlaps another";
    boxes.push_back(r);
  }
}

// A scene that fails to open is recorded without stopping the test, and the returned pointer can
// be null, so each block asserts on it first.
template <class G>
G* OpenGame(Harness& h, const std::string& scene) {
  EXPECT_TRUE(qgames::Open(h, scene));
  h.Step();  // the game's first frame
  return scenetest::FindInScene<G>();
}

TEST(QuestionGamesContent, TheFiveScenesHoldWhatTheirGamesNeed) {
  Harness h(Harness::ProductContent());
  {
    SCOPED_TRACE("cap1game1");
    auto* g = OpenGame<ChooseEmotions>(h, "cap1game1");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->bigHead->childCount(), 2u);
    ASSERT_EQ(g->bigHeadChildren.size(), 2u);
    for (const auto& e : g->bigHeadChildren) EXPECT_EQ(e->childCount(), 4u);
    ASSERT_EQ(g->smallHeads.size(), 3u);
    ASSERT_EQ(g->smallChildrenHeads.size(), 3u);
    std::vector<SceneObject*> heads;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(g->smallHeads[i]->childCount(), 2u);
      ASSERT_EQ(g->smallChildrenHeads[i].array.size(), 2u);
      for (const auto& e : g->smallChildrenHeads[i].array) EXPECT_EQ(e->childCount(), 4u);
      // Only pointers are gathered here. ExpectTappable reads the positions later, once question 1
      // is open, because the heads move before that.
      heads.push_back(&g->smallHeads[i]->sceneObject());
    }
    // Two children with four emotions each give eight names, "kemi_1" to "kemi_4" and "dumo_1" to
    // "dumo_4", matching the child counts checked above.
    std::set<std::string> askable;
    for (const char* c : {"kemi_", "dumo_"})
      for (int k = 1; k <= 4; ++k) askable.insert(c + std::to_string(k));
    EXPECT_EQ(ClipNames(*g), askable);
    EXPECT_NE(g->defaultMaterial, nullptr);
    EXPECT_NE(g->bigEffect, nullptr);
    // Where the heads stand once they have arrived.
    ASSERT_TRUE(qgames::UntilOpen(h, *g, 1));
    ExpectTappable(heads);
  }
  {
    SCOPED_TRACE("cap1game2");
    auto* g = OpenGame<ColorizeFamily>(h, "cap1game2");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->familyMembers.size(), g->sets->childCount());
    ASSERT_EQ(g->familyMemberRenderers.size(), g->familyMembers.size());
    for (std::size_t s = 0; s < g->familyMembers.size(); ++s) {
      const auto& members = g->familyMembers[s].array;
      ASSERT_EQ(members.size(), g->clips.size());
      ASSERT_EQ(g->familyMemberRenderers[s].array.size(), members.size());
      std::vector<SceneObject*> pictures;
      for (std::size_t m = 0; m < members.size(); ++m) {
        // Compares the objects themselves and not their names: set s and member m must lead to the
        // same object through either list. The clip list has no set index, so its order must suit
        // the members of every set.
        EXPECT_EQ(&g->familyMemberRenderers[s].array[m]->sceneObject(), members[m].get());
        EXPECT_EQ(g->clips[m]->name, members[m]->name()) << "the clips follow the members";
        pictures.push_back(members[m].get());
      }
      // Called once per set, so pictures are tested against others of their own set only;
      // different sets may occupy the same place.
      ExpectTappable(pictures);
    }
    EXPECT_EQ(ClipNames(*g), (std::set<std::string>{"mama", "tata", "fratele", "sora"}));
  }
  {
    SCOPED_TRACE("cap1game5");
    auto* g = OpenGame<ArrangeHouseInterior>(h, "cap1game5");
    ASSERT_NE(g, nullptr);
    const std::size_t kinds = g->rooms.size();
    EXPECT_EQ(kinds, 4u);
    ASSERT_EQ(g->items.size(), kinds);
    ASSERT_EQ(g->roomItems.size(), kinds);
    ASSERT_EQ(g->roomsDefinitions.size(), kinds);
    EXPECT_EQ(g->itemType->childCount(), kinds);
    std::vector<SceneObject*> rooms;
    for (std::size_t k = 0; k < kinds; ++k) {
      // The room type's value must equal its position, so a kind number can index the definitions,
      // rooms and items alike.
      EXPECT_EQ(static_cast<std::size_t>(g->roomsDefinitions[k].MainRoomType), k);
      ASSERT_EQ(g->roomItems[k].array.size(), g->items[k]->childCount());
      std::set<std::string> clips;
      // The clips here belong to each room's definition, so they are collected per room and
      // ClipNames is not used. Clips beyond the items' names are allowed, as only the items are
      // looked up.
      for (const auto& c : g->roomsDefinitions[k].Clips) {
        ASSERT_NE(c, nullptr);
        clips.insert(c->name);
      }
      for (std::size_t o = 0; o < g->items[k]->childCount(); ++o) {
        // One name joins three things: the item, its clip, and the copy at the same index in the
        // room.
        const std::string name = g->items[k]->children[o]->name();
        EXPECT_TRUE(clips.count(name)) << "no clip for " << name;
        EXPECT_EQ(g->roomItems[k].array[o]->name(), name) << "the room's copy";
      }
      rooms.push_back(g->rooms[k].get());
    }
    ExpectTappable(rooms);
  }
  {
    SCOPED_TRACE("cap2game1");
    auto* g = OpenGame<ColorizeBallons>(h, "cap2game1");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->colors.size(), g->colorButtons.size());
    std::set<std::string> buttons;
    std::vector<SceneObject*> pots;
    for (const auto& b : g->colorButtons) {
      buttons.insert(b->name());
      pots.push_back(b.get());
    }
    EXPECT_EQ(ClipNames(*g), buttons);
    ASSERT_EQ(g->bigBaloon->childCount(), 2u);
    ASSERT_EQ(g->bigBaloonRenderers.size(), 2u);
    ASSERT_EQ(g->children.size(), 2u);
    ASSERT_EQ(g->smallBaloons.size(), 2u);
    // Doubling the balloon count covers an odd number of questions: 7 questions need 4 balloons
    // for each child, since 3 * 2 is too few. The picture count must be strictly greater because
    // zero is a count too: 4 balloons need 5 pictures, for 0 to 4.
    for (int c = 0; c < 2; ++c) {
      // Each child receives half of the balloons and has a picture for every count.
      EXPECT_GE(g->smallBaloons[c].array.size() * 2, static_cast<std::size_t>(g->toAsk));
      EXPECT_EQ(g->smallBaloonRenderers[c].array.size(), g->smallBaloons[c].array.size());
      EXPECT_GT(g->children[c]->childCount(), g->smallBaloons[c].array.size());
    }
    ExpectTappable(pots);
  }
  {
    SCOPED_TRACE("cap2game5");
    auto* g = OpenGame<FindGoodItems>(h, "cap2game5");
    ASSERT_NE(g, nullptr);
    ASSERT_GE(g->kindCount(), 2);
    // The list's own length is checked as well as the set of names, because a set hides a clip
    // that is listed twice.
    EXPECT_EQ(g->clips.size(), static_cast<std::size_t>(g->kindCount()));
    EXPECT_EQ(ClipNames(*g), (std::set<std::string>{"fructe", "jucarii", "haine"}));
    ASSERT_EQ(g->goodItems.size(), g->set->childCount());
    ASSERT_EQ(g->badItems.size(), g->goodItems.size());
    ASSERT_EQ(g->shapes.size(), g->goodItems.size());
    for (std::size_t s = 0; s < g->goodItems.size(); ++s) {
      std::vector<SceneObject*> slots;
      // Good and bad slots of a set go into one list, so the overlap test also compares a good
      // slot with a bad one.
      for (const auto* list : {&g->goodItems[s].array, &g->badItems[s].array})
        for (const auto& slot : *list) {
          // The same kinds in the same order in every slot, each with its pictures.
          ASSERT_EQ(slot->childCount(), static_cast<std::size_t>(g->kindCount()));
          for (std::size_t k = 0; k < slot->childCount(); ++k) {
            auto* pictures = slot->children[k]->GetComponent<ObjectSequence>();
            ASSERT_NE(pictures, nullptr);
            EXPECT_GT(pictures->childCount(), 0u);
            // The first good slot of the first set is the reference for all the others, so a
            // kind's index means the same kind in any slot of any set.
            EXPECT_EQ(slot->children[k]->name(), g->goodItems[0].array[0]->children[k]->name());
          }
          slots.push_back(&slot->sceneObject());
        }
      ExpectTappable(slots);
    }
  }
}

}  // namespace
