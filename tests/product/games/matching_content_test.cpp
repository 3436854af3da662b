// The content of the matching, building, dressing and juice games: every name a game can ask has its
// voice clip, and the scenes hold what the games' draws need (slot and picture counts, chooser names
// and colour order, the mixture table).
#include <gtest/gtest.h>

#include <set>

#include "engine/core/prefab.h"
#include "engine/fx/particle_system.h"
#include "engine/testing/harness.h"
#include "product/games/assamble_vehicles/assamble_vehicles.h"
#include "product/games/build_a_tower/build_a_tower.h"
#include "product/games/dress_the_child/dress_the_child.h"
#include "product/games/dress_the_children/dress_the_children.h"
#include "product/games/find_the_missing_one/find_the_missing_one.h"
#include "product/games/fruit_juice_game/fruit_juice_game.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Visual::ObjectSequence;

namespace {

// Loads the scenes of six games one after another in a single harness and compares each live game
// component with what its draws and voice lookups index or search for. A block opens a scene,
// finds its game there and reads the game's own lists, using its pointers only until the next
// scene is loaded. Names tie pictures to clips, and equal positions tie parallel lists together,
// so both are compared. ClipNames supplies the set of names to search: a null clip counts as a
// failure and is skipped, and clips of equal name become one entry.
std::set<std::string> ClipNames(const std::vector<std::shared_ptr<AudioClip>>& clips) {
  std::set<std::string> out;
  for (const auto& c : clips) {
    EXPECT_TRUE(c) << "a clip of the list is missing";
    if (c) out.insert(c->name);
  }
  return out;
}

class MatchingContent : public ::testing::Test {
 public:
  // A null result is only an EXPECT failure here, because GoogleTest's ASSERT macros cannot be
  // used in a function that returns a value. The caller must therefore assert on the pointer
  // before using it.
  template <class G>
  G* Open(const std::string& scene) {
    h.SetScreenSize(480, 270);  // a small frame: drawing is most of a frame's cost
    h.LoadScene(scene);
    h.Step();  // the game has set up
    G* g = scenetest::FindInScene<G>();
    EXPECT_NE(g, nullptr) << scene;
    return g;
  }
  // GoogleTest builds a new fixture object for each test, so a test starts with its own harness,
  // while the scenes it opens follow one another in that harness.
  Harness h{Harness::ProductContent()};
};

TEST_F(MatchingContent, EachGameHasAClipForEveryNameItCanAskAndTheCountsItsDrawsNeed) {
  {
    auto* g = Open<AssambleVehicles>("cap2game4");
    ASSERT_NE(g, nullptr);
    const auto clips = ClipNames(g->clips);
    for (const auto& v : g->fullVehicle->children) EXPECT_TRUE(clips.count(v->name())) << v->name();
    EXPECT_EQ(g->leftVehicles.size(), g->rightVehicles.size());
    EXPECT_GE(g->leftVehicles.size(), 2u);
    // Strictly more vehicles than slots on a side: with 3 slots, 3 vehicles fail and 4 pass, so
    // filling a side with different vehicles leaves one over.
    EXPECT_GT(g->fullVehicle->children.size(), g->leftVehicles.size());
    for (const auto* side : {&g->leftVehicles, &g->rightVehicles})
      for (const auto& slot : *side) {
        // Fatal because the loop below uses one index for both lists. Matching names at each index
        // mean that vehicle v is the same one in every slot and in the full vehicle.
        ASSERT_EQ(slot->children.size(), g->fullVehicle->children.size());
        for (std::size_t v = 0; v < slot->children.size(); ++v) {
          EXPECT_EQ(slot->children[v]->name(), g->fullVehicle->children[v]->name());
          EXPECT_FALSE(slot->children[v]->children().empty()) << "a highlight frame";
        }
      }
    EXPECT_TRUE(g->goodFXClip && g->badFXClip && g->endGameFXClip && g->goodEffect && g->endGameEffect && g->poofEffect);
  }
  {
    auto* g = Open<FindTheMissingOne>("cap2game2");
    ASSERT_NE(g, nullptr);
    EXPECT_GE(g->downToys.size(), 3u);
    // The first upper toy sets the reference count, and every toy of both rows must match it. The
    // count must be even and at least 4, so 4 or 6 passes while 2 or 5 fails.
    const std::size_t pictures = g->upToys.front()->children.size();
    EXPECT_EQ(pictures % 2, 0u);
    EXPECT_GE(pictures, 4u);
    for (const auto* row : {&g->upToys, &g->downToys})
      for (const auto& toy : *row) EXPECT_EQ(toy->children.size(), pictures);
    EXPECT_TRUE(g->arrow);
  }
  {
    auto* g = Open<BuildATower>("cap2game3");
    ASSERT_NE(g, nullptr);
    const auto clips = ClipNames(g->clips);
    ASSERT_EQ(g->blocksToClick.size(), 4u);
    const char* names[] = {"Big", "Small", "Big", "Small"};
    for (std::size_t c = 0; c < 4; ++c) {
      EXPECT_EQ(g->blocksToClick[c]->sceneObject().name(), names[c]);
      std::vector<std::string> colours;
      for (const auto& k : g->blocksToClick[c]->children) colours.push_back(k->name());
      // Compared as vectors, so the order counts: the same four colours in another order fail.
      EXPECT_EQ(colours, (std::vector<std::string>{"rosu", "albastru", "verde", "galben"}));
    }
    // A block's voice is found in two steps, from key to clip name and from name to clip. This
    // loop checks the second step and the tower loop below the first: a block "Big" with a child
    // "rosu" needs the key "Big - rosu", whose value must name a clip.
    for (const auto& [key, clip] : g->shapeSoundsMap) EXPECT_TRUE(clips.count(clip)) << key;
    // A multiset leaves open which tower comes first, yet still demands exactly two, one of 6
    // blocks and one of 7.
    std::multiset<std::size_t> heights;
    for (const auto& tower : g->setBlocks) {
      heights.insert(tower.array.size());
      for (const auto& block : tower.array)
        for (const auto& colour : block->children)
          EXPECT_TRUE(g->shapeSoundsMap.count(block->sceneObject().name() + " - " + colour->name()))
              << block->sceneObject().name() << " " << colour->name();
    }
    EXPECT_EQ(heights, (std::multiset<std::size_t>{6, 7}));
    EXPECT_EQ(g->flags.size(), g->setBlocks.size());
  }
  {
    auto* g = Open<DressTheChildren>("cap1game3");
    ASSERT_NE(g, nullptr);
    const auto clips = ClipNames(g->clips);
    ASSERT_EQ(g->set->children.size(), 4u);
    for (std::size_t s = 0; s < 4; ++s) {
      // Multisets keep repeats, so a cloth present twice on the child but once among the loose
      // ones fails, which plain sets would miss. Since both sides must be equal, looking up the
      // clips for one side covers the other.
      std::multiset<std::string> on, loose;
      for (const auto& c : g->childCloths[s].array) {
        on.insert(c->name());
        EXPECT_TRUE(clips.count(c->name())) << c->name();
      }
      for (const auto& c : g->cloths[s].array) loose.insert(c->name());
      EXPECT_EQ(on, loose) << "set " << s;
      EXPECT_EQ(on.size(), 4u);
    }
  }
  {
    auto* g = Open<DressTheChild>("cap1game4");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->sets.size(), 4u);
    for (std::size_t s = 0; s < 4; ++s) {
      // Only the counts are held equal here: three items in a set and three on the child for the
      // same set index.
      EXPECT_EQ(g->items[s]->children.size(), 3u);
      EXPECT_EQ(g->itemsOnChild[s]->children.size(), 3u);
    }
    EXPECT_EQ(g->numbers.size(), 4u);
    EXPECT_EQ(g->arrows.size(), 2u);
    EXPECT_TRUE(g->okButton && g->clickFXClip && g->poofEffect);
  }
  {
    auto* g = Open<FruitJuiceGame>("cap3game1");
    ASSERT_NE(g, nullptr);
    EXPECT_GE(g->points.size(), 7u);
    const auto clips = ClipNames(g->fruitClips);
    // The template's kinds in kind order, named like the clips; every pair in one order or the other.
    SceneObject* fruit = Instantiate(*g->fruitTemplate);
    auto* kinds = fruit->GetComponent<ObjectSequence>();
    ASSERT_EQ(kinds->children.size(), 8u);
    std::vector<std::string> names;
    for (std::size_t k = 0; k < 8; ++k) {
      auto* f = kinds->children[k]->GetComponent<JuiceFruit>();
      ASSERT_NE(f, nullptr);
      // The enum value must equal the child's position, so that one number serves as kind, child
      // index and index into the names below.
      EXPECT_EQ(static_cast<std::size_t>(f->type), k);
      names.push_back(kinds->children[k]->name());
      EXPECT_TRUE(clips.count(names.back())) << names.back();
    }
    // The names were copied as strings, so the pair checks below need nothing from the destroyed
    // instance.
    Destroy(fruit);
    // Starting b at a + 1 visits each unordered pair once, 8 * 7 / 2 = 28 pairs, and never a fruit
    // with itself.
    for (std::size_t a = 0; a < 8; ++a)
      for (std::size_t b = a + 1; b < 8; ++b)
        EXPECT_TRUE(clips.count(names[a] + " and " + names[b]) || clips.count(names[b] + " and " + names[a]))
            << names[a] << " and " << names[b];
    // 8 single names and 28 pairs make 36. As all of those were found above, an exact total also
    // rules out a stray name or a pair recorded in both orders.
    EXPECT_EQ(clips.size(), 36u);
    // A question without a clip of either name plays nothing, with a warning.
    g->askedJuiceString1 = "mere and kiwi";
    g->askedJuiceString2 = "kiwi and mere";
    // Clearing the log first makes the single warning counted below belong to this PlayQuestion
    // call.
    h.ClearLogs();
    g->PlayQuestion();
    EXPECT_TRUE(scenetest::Playing("VOICE").empty());
    EXPECT_EQ(h.CountLogs("No voice clip named \"mere and kiwi\" or \"kiwi and mere\"", static_cast<int>(LogType::Warning)), 1);
    // The kinds' colours are the juice effects' start colours; the table mixes 0.6 of the first and 0.4
    // of the second for every ordered pair.
    SceneObject* effects = Instantiate(*g->juiceEffectTemplate);
    auto* fx = effects->GetComponent<ObjectSequence>();
    ASSERT_EQ(fx->children.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
      const Color c = fx->children[k]->GetComponent<ParticleSystem>()->startColor;
      EXPECT_NEAR(g->KindColor(static_cast<int>(k)).r, c.r, 1e-4f);
      EXPECT_NEAR(g->KindColor(static_cast<int>(k)).g, c.g, 1e-4f);
      EXPECT_NEAR(g->KindColor(static_cast<int>(k)).b, c.b, 1e-4f);
    }
    Destroy(effects);
    for (int a = 0; a < 8; ++a)
      for (int b = 0; b < 8; ++b) {
        // Both orders of a pair are checked, 56 in all, because the weights differ. With reds of
        // 1.0 and 0.5 the mix is 0.8 one way and 0.7 the other; the tolerance of 0.01 still tells
        // such results apart.
        if (a == b) continue;
        const Color m = g->MixedColor(static_cast<JuiceFruitType>(a), static_cast<JuiceFruitType>(b));
        const Color ca = g->KindColor(a), cb = g->KindColor(b);
        EXPECT_NEAR(m.r, 0.6f * ca.r + 0.4f * cb.r, 0.01f) << a << " " << b;
        EXPECT_NEAR(m.g, 0.6f * ca.g + 0.4f * cb.g, 0.01f) << a << " " << b;
        EXPECT_NEAR(m.b, 0.6f * ca.b + 0.4f * cb.b, 0.01f) << a << " " << b;
      }
  }
}

}  // namespace
