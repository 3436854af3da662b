// The randomizer and its rules, number ranges, and the replayable shuffles.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <set>

#include "engine/core/exceptions.h"
#include "engine/core/random.h"
#include "engine/testing/harness.h"
#include "framework/common/array_utils.h"
#include "framework/gameutil/number_range.h"
#include "framework/gameutil/randomizer.h"

using namespace engine;
using namespace KivUtils::GameUtil;
using namespace KivUtils::GameUtil::RandomizerRules;
using KivUtils::Common::ArrayUtils;

namespace {

// Covers random draws from an inclusive range, the rules that restrict them, and shuffles that can
// be replayed. A Randomizer asks its randomRule which values are blocked: the default rule blocks
// each value once drawn until a reset, while SemiRandom blocks only the latest one. Draws depend
// on the global Random generator, so tests seed it before drawing wherever the result could vary.
// ArrayUtils keeps a record of the last shuffle, shared by all callers, which the same-order
// functions replay on other lists of equal length. Errors are compared by their full text.
template <class F>
std::string ThrownMessage(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

// Takes a copy, so the caller's draw order stays untouched while the set of values is compared.
std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The underscore keeps the fixture's name apart from engine::Random, which the tests use to set
// the seed.
class Random_ : public ::testing::Test {
 protected:
  Harness h;
};

TEST_F(Random_, DefaultRuleDealsEachValueOnceThenResetsOrFails) {
  for (std::uint32_t seed : {1u, 2u, 3u, 99u}) {
    Random::Seed(seed);
    Randomizer r(0, 3, true);
    for (int cycle = 0; cycle < 3; ++cycle) {
      // Cleared for every cycle, so the count below belongs to this cycle alone.
      h.ClearLogs();
      std::vector<int> got;
      for (int i = 0; i < 4; ++i) got.push_back(r.getRandom());
      EXPECT_EQ(Sorted(got), (std::vector<int>{0, 1, 2, 3})) << "seed " << seed << ", cycle " << cycle;
      // The reset happens on the draw after the last free value, not on the last draw itself. The
      // first cycle therefore logs nothing, each later one logs once at its start, and the rule is
      // still exhausted when a cycle ends.
      EXPECT_EQ(h.CountLogs("No more numbers left, auto reseting!"), cycle == 0 ? 0 : 1);
      EXPECT_FALSE(r.randomRule->hasNumbersLeft());
    }
    // Without autoReset the fifth draw from four values throws, and the caller has to call Reset
    // before drawing again.
    Randomizer strict(0, 3);
    for (int i = 0; i < 4; ++i) strict.getRandom();
    EXPECT_EQ(ThrownMessage([&] { strict.getRandom(); }), "No more numbers left, should use randomRule.Reset maybe?");
    strict.randomRule->Reset();
    EXPECT_EQ(strict.randomRule->getNumbersLeft(), 4);
    EXPECT_NO_THROW(strict.getRandom());
  }
}

TEST_F(Random_, BlocksBeforeDrawingAndTheirCounts) {
  Random::Seed(7);
  Randomizer r(0, 3);
  r.randomRule->addBlock(2);
  EXPECT_EQ(r.randomRule->getNumbersLeft(), 3);
  // Blocking a value twice must not count twice: the number left goes from 4 to 3 and stays there.
  r.randomRule->addBlock(2);
  EXPECT_EQ(r.randomRule->getNumbersLeft(), 3);
  EXPECT_EQ(r.randomRule->getLastBlock(), 2);
  std::vector<int> got;
  for (int i = 0; i < 3; ++i) got.push_back(r.getRandom());
  EXPECT_EQ(Sorted(got), (std::vector<int>{0, 1, 3}));
  EXPECT_FALSE(r.randomRule->hasNumbersLeft());
  // Unblocking is counted once as well. From zero left, two removals of 1 give one free value, so
  // the next draw can only return 1.
  r.randomRule->removeBlock(1);
  r.randomRule->removeBlock(1);
  EXPECT_EQ(r.randomRule->getNumbersLeft(), 1);
  EXPECT_EQ(r.getRandom(), 1);
  // A reset keeps the last block, so a new cycle can be compared with the old one.
  const int last = r.randomRule->getLastBlock();
  r.randomRule->Reset();
  EXPECT_EQ(r.randomRule->getLastBlock(), last);
  EXPECT_EQ(r.randomRule->getNumbersLeft(), 4);
}

TEST_F(Random_, SemiRandomNeverRepeatsTheLastValue) {
  std::set<int> firsts;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    Random::Seed(seed);
    // With two values and the last one blocked, the draws have to alternate strictly, so any
    // repeat shows up at once.
    Randomizer r = Randomizer::CreateRandomizer<SemiRandom>(0, 1);
    std::vector<int> got;
    for (int i = 0; i < 8; ++i) got.push_back(r.getRandom());
    firsts.insert(got[0]);
    for (size_t i = 1; i < got.size(); ++i) EXPECT_NE(got[i], got[i - 1]) << "seed " << seed;
    EXPECT_TRUE(r.randomRule->hasNumbersLeft());
    // This rule never runs out, and it says so by reporting the largest int as its count.
    EXPECT_EQ(r.randomRule->getNumbersLeft(), std::numeric_limits<int>::max());
  }
  // Nothing is blocked before the first draw, so across the twelve seeds both values must turn up
  // as a first result.
  EXPECT_EQ(firsts, (std::set<int>{0, 1}));

  Random::Seed(5);
  std::vector<std::string> items{"a", "b", "c"};
  // Over a collection the randomizer draws indices, not items: three items give the range 0 to 2.
  Randomizer over = Randomizer::CreateRandomizer<SemiRandom>(items);
  EXPECT_EQ(over.Min(), 0);
  EXPECT_EQ(over.Max(), 2);
  int prev = over.getRandom();
  for (int i = 0; i < 30; ++i) {
    int v = over.getRandom();
    EXPECT_NE(v, prev);
    EXPECT_TRUE(v >= 0 && v <= 2);
    prev = v;
  }
}

TEST_F(Random_, DrawsWithoutRulesNeitherAskNorChangeTheRule) {
  Random::Seed(11);
  Randomizer r(0, 1);
  bool repeated = false;
  // The argument true bypasses the rule: drawn values are neither checked nor blocked. That is why
  // repeats appear among 41 draws from two values, and why the rule still has both values left at
  // the end.
  int prev = r.getRandom(true);
  for (int i = 0; i < 40; ++i) {
    int v = r.getRandom(true);
    repeated |= v == prev;
    prev = v;
  }
  EXPECT_TRUE(repeated);
  EXPECT_EQ(r.randomRule->getNumbersLeft(), 2);
}

TEST_F(Random_, TheSameSeedGivesTheSameDraws) {
  std::vector<int> runs[2];
  for (auto& run : runs) {
    Random::Seed(2024);
    Randomizer r(NumberRange(1, 9), true);
    // 27 draws from nine values make three full cycles, so the comparison also covers the draws
    // that follow an automatic reset.
    for (int i = 0; i < 27; ++i) run.push_back(r.getRandom());
  }
  EXPECT_EQ(runs[0], runs[1]);
}

// Draws that could never end end with a clear error, or with one of the values still free.
TEST_F(Random_, DrawsThatCouldNeverEnd) {
  const std::string everyBlocked = "Randomizer cannot draw: every value in [0-0] is blocked by its rule!";
  struct Case {
    const char* name;
    std::function<void()> run;
    std::string message;
  };
  // An empty collection gives the range 0 to -1, which the message prints as [0--1]: a dash as
  // separator, then the minus sign.
  const std::vector<Case> cases = {
      {"semi-random over one value",
       [] {
         // The first draw takes 0 and blocks it, which leaves the second nothing to return.
         Randomizer r = Randomizer::CreateRandomizer<SemiRandom>(0, 0);
         EXPECT_EQ(r.getRandom(), 0);
         r.getRandom();
       },
       everyBlocked},
      {"a rule wider than the randomizer's range",
       [] {
         // After four draws the rule still has six free values, 4 to 9, so it does not count as
         // used up and autoReset does not step in. Yet all of 0 to 3 is blocked, and the draw has
         // to notice that by itself.
         Randomizer r(0, 3, DefaultRandomRule(0, 9), true);
         std::vector<int> got;
         for (int i = 0; i < 4; ++i) got.push_back(r.getRandom());
         EXPECT_EQ(Sorted(got), (std::vector<int>{0, 1, 2, 3}));
         r.getRandom();
       },
       "Randomizer cannot draw: every value in [0-3] is blocked by its rule!"},
      {"an empty collection", [] { Randomizer(std::vector<int>{}).getRandom(); },
       "Randomizer cannot draw: the range [0--1] is empty!"},
      {"an empty collection with autoReset", [] { Randomizer(std::vector<int>{}, true).getRandom(); },
       "Randomizer cannot draw: the range [0--1] is empty!"},
      {"an empty collection without rules", [] { Randomizer(std::vector<int>{}).getRandom(true); },
       "Randomizer cannot draw: the range [0--1] is empty!"},
  };
  for (const Case& c : cases) {
    Random::Seed(3);
    EXPECT_EQ(ThrownMessage(c.run), c.message) << c.name;
  }
}

// A rule that lets one value through: it is found even when rejection sampling misses it.
TEST_F(Random_, ANearlyFullRuleStillFindsItsFreeValue) {
  // A rule without state: blocking and resetting do nothing, and exactly one value passes however
  // often it is drawn.
  struct OnlyOne : IRandomizerRule<int> {
    int free;
    explicit OnlyOne(int f) : free(f) {}
    bool IsBlocked(int x) override { return x != free; }
    void addBlock(int) override {}
    void removeBlock(int) override {}
    int getLastBlock() override { return free; }
    bool hasNumbersLeft() override { return true; }
    int getNumbersLeft() override { return 1; }
    void Reset() override {}
  };
  Random::Seed(17);
  Randomizer small(0, 99, OnlyOne(57));
  EXPECT_EQ(small.getRandom(), 57);
  // The free value is the highest of 3,000,001. A random try hits it about once in three million,
  // and a search that stopped partway through the range would miss it.
  Randomizer large(0, 3'000'000, OnlyOne(2'999'999));
  EXPECT_EQ(large.getRandom(), 2'999'999);
}

// A randomizer is a value: a copy (made, assigned or returned) draws under a rule of its own.
TEST_F(Random_, ACopyHasItsOwnRuleAndState) {
  struct Case {
    const char* name;
    std::function<Randomizer()> make;
  };
  // Every case covers 0 to 3, the four letters by their indices, so the same checks fit all of
  // them.
  const std::vector<Case> cases = {
      {"default rule", [] { return Randomizer(0, 3); }},
      {"default rule from a range", [] { return Randomizer(NumberRange(0, 3)); }},
      {"a rule given", [] { return Randomizer(0, 3, DefaultRandomRule(0, 3)); }},
      {"a collection", [] { return Randomizer(std::vector<char>{'a', 'b', 'c', 'd'}); }},
      {"semi-random", [] { return Randomizer::CreateRandomizer<SemiRandom>(0, 3); }},
  };
  for (const Case& c : cases) {
    Random::Seed(21);
    Randomizer original = c.make();
    // One draw before copying gives the rule some state, so a copy that merely started afresh
    // would be noticed.
    const int drawn = original.getRandom();
    const int left = original.randomRule->getNumbersLeft();
    Randomizer copy = original;
    EXPECT_NE(copy.randomRule.get(), original.randomRule.get()) << c.name;
    // The copy starts from the state the original had, then goes its own way.
    EXPECT_TRUE(copy.randomRule->IsBlocked(drawn)) << c.name;
    EXPECT_EQ(copy.randomRule->getNumbersLeft(), left) << c.name;
    // The reset must reach the copy's rule only: the drawn value becomes free there and stays
    // blocked in the original.
    copy.randomRule->Reset();
    EXPECT_FALSE(copy.randomRule->IsBlocked(drawn)) << c.name;
    EXPECT_TRUE(original.randomRule->IsBlocked(drawn)) << c.name;
    EXPECT_EQ(original.randomRule->getNumbersLeft(), left) << c.name;
    // Assigned over a default-made one: the same.
    Randomizer assigned;
    // Assignment has to replace the range as well as the rule, since the target started out with 0
    // to -1.
    assigned = original;
    assigned.randomRule->Reset();
    EXPECT_TRUE(original.randomRule->IsBlocked(drawn)) << c.name;
    EXPECT_EQ(assigned.Max(), 3) << c.name;
  }
  // The fault this mends: a copy that drew once left the original with three of its four numbers.
  Randomizer original(0, 3);
  Randomizer copy = original;
  copy.getRandom();
  EXPECT_EQ(original.randomRule->getNumbersLeft(), 4);
  std::vector<int> got;
  for (int i = 0; i < 4; ++i) got.push_back(original.getRandom());
  EXPECT_EQ(Sorted(got), (std::vector<int>{0, 1, 2, 3}));
}

// Made empty (a controller's field before Start knows its range), then configured by assignment.
TEST_F(Random_, ADefaultMadeRandomizerIsEmptyUntilConfigured) {
  Randomizer r;
  EXPECT_EQ(r.Min(), 0);
  EXPECT_EQ(r.Max(), -1);
  // Even an empty randomizer holds a rule object, so callers may use randomRule without a null
  // check. The assertion stops the test here because the lines below dereference it.
  ASSERT_TRUE(r.randomRule);
  EXPECT_FALSE(r.randomRule->hasNumbersLeft());
  // The range is checked in both modes, so skipping the rules does not skip the error.
  for (bool doNotUseRules : {false, true})
    EXPECT_EQ(ThrownMessage([&] { r.getRandom(doNotUseRules); }), "Randomizer cannot draw: the range [0--1] is empty!");
  r.randomRule->Reset();
  Random::Seed(8);
  // Two values under SemiRandom: the second draw must differ from the first, which shows that the
  // new rule arrived together with the new range.
  r = Randomizer::CreateRandomizer<SemiRandom>(0, 1);
  const int first = r.getRandom();
  EXPECT_NE(r.getRandom(), first);
}

// At these limits plain int arithmetic breaks down: a loop counter cannot step past the largest
// int, and the full range holds 2^32 values, one more than 32 bits can express.
TEST_F(Random_, RangesAtTheEndsOfThe32BitIntegers) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  Random::Seed(9);
  Randomizer top(kMax - 1, kMax);
  std::vector<int> got{top.getRandom(), top.getRandom()};
  EXPECT_EQ(Sorted(got), (std::vector<int>{kMax - 1, kMax}));
  Randomizer bottom = Randomizer::CreateRandomizer<SemiRandom>(kMin, kMin + 1);
  // The two calls may run in either order, which does not matter for an inequality.
  EXPECT_NE(bottom.getRandom(), bottom.getRandom());
  // Drawn without rules, so no value gets blocked. If the width wrapped to zero, the draws could
  // collapse to a single value, and sixteen of them would reveal it.
  Randomizer all(kMin, kMax);
  std::set<int> seen;
  for (int i = 0; i < 16; ++i) seen.insert(all.getRandom(true));
  EXPECT_GT(seen.size(), 1u);
}

TEST_F(Random_, NumberRanges) {
  EXPECT_EQ(ThrownMessage([] { NumberRange(3, 3); }), "Minimum and maximum cannot be equal!");
  // Reversed ends are kept as given, so min() returns 5 here, while getArray still counts upwards
  // from the smaller end.
  EXPECT_EQ(NumberRange(5, 2).getArray(), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(NumberRange(5, 2).min(), 5);
  EXPECT_EQ(NumberRange(2, 9).ToString(), "[2-9]");
  EXPECT_EQ(NumberRange().ToString(), "[0-1]");
  EXPECT_EQ(NumberRange().name(), "unnamed");
  EXPECT_EQ(NumberRange(1, 4, "ages").name(), "ages");
  using M = NumberRange::ComparisonMethod;
  struct Case {
    int nr;
    M m;
    bool expected;
  };
  // The method decides which ends belong to the range. For 2 to 5, EQ_MIN_ONLY accepts 2 but not
  // 5, EQ_MAX_ONLY the reverse, EQ_NONE neither and EQ both.
  const NumberRange r(2, 5);
  const Case cases[] = {{5, M::EQ_MIN_ONLY, false}, {2, M::EQ_MIN_ONLY, true}, {5, M::EQ_MAX_ONLY, true},
                        {2, M::EQ_MAX_ONLY, false}, {2, M::EQ_NONE, false},    {3, M::EQ_NONE, true},
                        {5, M::EQ, true},           {2, M::EQ, true},          {6, M::EQ, false}};
  for (const Case& c : cases) EXPECT_EQ(r.verify(c.nr, c.m), c.expected) << c.nr << " " << static_cast<int>(c.m);
  // The value lies inside the range, so the exception can only come from the unknown method.
  EXPECT_EQ(ThrownMessage([&] { r.verify(3, static_cast<M>(7)); }), "Bad comparison method!");
  Random::Seed(4);
  Randomizer fromRange(NumberRange(10, 12));
  std::vector<int> got;
  for (int i = 0; i < 3; ++i) got.push_back(fromRange.getRandom());
  EXPECT_EQ(Sorted(got), (std::vector<int>{10, 11, 12}));
}

TEST_F(Random_, AParallelShuffleKeepsPairsTogether) {
  std::vector<std::vector<int>> orders;
  for (int run = 0; run < 2; ++run) {
    Random::Seed(31337);
    std::vector<int> pictures{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<std::string> sounds{"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7"};
    ArrayUtils::randomize(pictures);
    // Replays the recorded swaps instead of drawing new ones, so picture i and sound i still
    // belong together afterwards.
    ArrayUtils::randomizeSameOrder(sounds);
    for (size_t i = 0; i < pictures.size(); ++i) EXPECT_EQ(sounds[i], "s" + std::to_string(pictures[i]));
    EXPECT_EQ(Sorted(pictures), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // A shuffle may by chance leave the order unchanged, so this check relies on the fixed seed.
    EXPECT_NE(pictures, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // The remembered swaps are the ones made: replaying them on the identity gives the same order.
    std::vector<int> again{0, 1, 2, 3, 4, 5, 6, 7};
    // Replaying does not use up the record: this is its second use after a single shuffle.
    ArrayUtils::randomizeListSameOrder(again);
    EXPECT_EQ(again, pictures);
    orders.push_back(pictures);
  }
  EXPECT_EQ(orders[0], orders[1]);
}

TEST_F(Random_, ShuffleEdgesAndMisuse) {
  // The record is shared state, so both calls come before the first shuffle of this test and need
  // none to be left over from an earlier one.
  EXPECT_EQ(ThrownMessage([] {
              std::vector<int> v{1, 2};
              ArrayUtils::randomizeSameOrder(v);
            }),
            "You need to use randomize first to use randomizeSameOrder!");
  EXPECT_EQ(ThrownMessage([] {
              std::vector<int> v{1, 2};
              ArrayUtils::randomizeListSameOrder(v);
            }),
            "You need to use randomize first to use randomizeListSameOrder!");
  std::vector<int> one{42};
  ArrayUtils::randomize(one);
  EXPECT_EQ(one, (std::vector<int>{42}));
  // The record has one entry per element, even for a single element that can only stay where it
  // is.
  EXPECT_EQ(*ArrayUtils::lastOrder(), (std::vector<int>{0}));
  std::vector<int> three{1, 2, 3};
  // Sets the recorded length to three, so that the list of two below is refused by both replay
  // functions.
  ArrayUtils::randomizeList(three);
  std::vector<int> two{1, 2};
  EXPECT_EQ(ThrownMessage([&] { ArrayUtils::randomizeSameOrder(two); }),
            "The given array needs to be same length as previously randomized array!");
  EXPECT_EQ(ThrownMessage([&] { ArrayUtils::randomizeListSameOrder(two); }),
            "The given list needs to be same length as previously randomized list!");
  std::vector<int> empty;
  ArrayUtils::randomize(empty);
  // Shuffling an empty list still counts as a shuffle: the record exists and is empty, which is
  // not the same as having none.
  EXPECT_TRUE(ArrayUtils::lastOrder()->empty());
}

}  // namespace
