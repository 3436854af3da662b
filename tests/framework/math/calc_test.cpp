// Arithmetic exercises: making and reading them, their carry columns, generation under the carry rules
// with remembered exercises, the configuration messages, and close wrong answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/exceptions.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "framework/math/simple_calc.h"
#include "framework/math/simple_calc_generator.h"

using namespace engine;
using namespace KivUtils::Math;
using KivUtils::GameUtil::NumberRange;

namespace {

// Checks arithmetic exercises first as plain values and then as the output of a generator living
// on a scene object. Creating or parsing an exercise fills an optional that stays empty on
// failure, and the carry check rewrites a list of flags, one per digit column. The generator
// follows a fixed order: its fields are set, Configure validates them and reports problems to the
// log, and only then does GenerateCalc give exercises, or an empty value when it cannot. The tests
// therefore judge the generator both by what it returns and by counting lines in the harness's
// log. Close wrong answers come from a static function that reports bad arguments by throwing.
TEST(SimpleCalc, CreateAcceptsOnlyEvenDivisionsAndResultsInsideThirtyTwoBits) {
  // The operands are 64 bits wide so that a row can hold one that does not fit 32 bits: 1 << 32 is
  // refused. The lowest 32-bit value divided by -1 divides evenly, but gives 2147483648, one above
  // the largest result allowed.
  struct Case {
    std::int64_t a, b;
    MathOperation op;
    const char* text;  // "" when Create fails
  } cases[] = {
      {7, 2, MathOperation::DIVISION, ""},
      {8, 2, MathOperation::DIVISION, "8/2=4"},
      {0, 0, MathOperation::DIVISION, ""},
      {5, 0, MathOperation::DIVISION, ""},
      {12, 7, MathOperation::ADDITION, "12+7=19"},
      {15, 8, MathOperation::SUBTRACTION, "15-8=7"},
      {3, 4, MathOperation::MULTIPLICATION, "3*4=12"},
      {65536, 65536, MathOperation::MULTIPLICATION, ""},
      {2147483647, 1, MathOperation::ADDITION, ""},
      {-2147483647 - 1, -1, MathOperation::DIVISION, ""},
      {-2147483647 - 1, 1, MathOperation::SUBTRACTION, ""},
      {std::int64_t{1} << 32, 1, MathOperation::ADDITION, ""},
  };
  for (const auto& c : cases) {
    std::optional<SimpleCalc> calc;
    const bool made = SimpleCalc::Create(c.a, c.b, c.op, calc);
    // An empty text marks a row that must be refused, so this one comparison covers both outcomes;
    // the text itself is compared only when an exercise was made.
    EXPECT_EQ(made, std::string(c.text) != "") << c.a << " " << MathOperationSymbol(c.op) << " " << c.b;
    EXPECT_EQ(made, calc.has_value());
    if (calc) {
      EXPECT_EQ(calc->ToString(), c.text);
    }
  }
  // ToString(true) swaps the terms and keeps the result. Two exercises created separately from the
  // same input must be equal and hash alike, or a hashed collection could hold the same exercise
  // twice.
  std::optional<SimpleCalc> calc;
  ASSERT_TRUE(SimpleCalc::Create(12, 7, MathOperation::ADDITION, calc));
  EXPECT_EQ(calc->ToString(true), "7+12=19");
  std::optional<SimpleCalc> same;
  SimpleCalc::Create(12, 7, MathOperation::ADDITION, same);
  EXPECT_TRUE(*calc == *same);
  EXPECT_EQ(calc->Hash(), same->Hash());
}

TEST(SimpleCalc, FromStringReportsTheFirstProblem) {
  // The expected result depends on which check fails first. In "2147483648+1=0" the term itself
  // does not fit 32 bits, so it is INVALID_TERM; in "2147483647+1=0" both terms fit and only the
  // sum does not, so creation fails. A leading minus counts as an operation, which is why "-3+4=1"
  // has too many. Text after a second equals sign is ignored: "3+4=7=9" reads as 3+4=7.
  struct Case {
    const char* text;
    ParseResult result;
    const char* calc;  // the exercise read, for SUCCES
  } cases[] = {
      {"12:3=4", ParseResult::SUCCES, "12/3=4"},
      {"3x4=12", ParseResult::SUCCES, "3*4=12"},
      {"12+7=19", ParseResult::SUCCES, "12+7=19"},
      {"3+4=8", ParseResult::WRONG_RESULT, ""},
      {"3+4", ParseResult::NO_EQUAL, ""},
      {"34=34", ParseResult::NO_OPERATION, ""},
      {"3+4-1=6", ParseResult::TO_MANY_OPERATIONS, ""},
      {"-3+4=1", ParseResult::TO_MANY_OPERATIONS, ""},
      {"3 +4=7", ParseResult::INVALID_CHAR, ""},
      {"3+a=7", ParseResult::INVALID_CHAR, ""},
      {"+4=4", ParseResult::EMPTY_TERM, ""},
      {"4+=4", ParseResult::EMPTY_TERM, ""},
      {"3+4=", ParseResult::EMPTY_TERM, ""},
      {"3=4+1", ParseResult::EMPTY_TERM, ""},
      {"7/2=3", ParseResult::CALC_CREATE_FAILD, ""},
      {"7/0=0", ParseResult::CALC_CREATE_FAILD, ""},
      {"65536*65536=0", ParseResult::CALC_CREATE_FAILD, ""},
      {"2147483647+1=0", ParseResult::CALC_CREATE_FAILD, ""},
      {"2147483648+1=0", ParseResult::INVALID_TERM, ""},
      {"1+1=99999999999", ParseResult::INVALID_TERM, ""},
      {"2147483646+1=2147483647", ParseResult::SUCCES, "2147483646+1=2147483647"},
      {"3+4=7=9", ParseResult::SUCCES, "3+4=7"},
  };
  for (const auto& c : cases) {
    std::optional<SimpleCalc> value;
    const ParseResult r = SimpleCalc::FromString(c.text, value);
    // The names are compared instead of the enumerators so that a failure prints readable words.
    EXPECT_EQ(ParseResultName(r), std::string(ParseResultName(c.result))) << c.text;
    // The output stays empty for every result but SUCCES, including WRONG_RESULT, where both terms
    // and the operation could be read.
    EXPECT_EQ(value.has_value(), c.result == ParseResult::SUCCES) << c.text;
    if (value) {
      EXPECT_EQ(value->ToString(), c.calc) << c.text;
    }
  }
}

class Calc : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so scene and log start fresh, and counts of log
  // lines cover one test only.
  Harness h;
  SimpleCalcGenerator& Make() {
    return *h.Create("Generator")->AddComponent<SimpleCalcGenerator>();
  }
};

TEST_F(Calc, CarryColumnsAreFlaggedFromTheMostSignificant) {
  // The flags cover the columns of the terms, not of the result: 58+67=125 carries in the units
  // (8+7=15) and in the tens (5+6+1=12), giving two flags for a three-digit result. For a
  // subtraction a flag means borrowing: in 52-17 the units need it, the tens do not. 105+7 has
  // three columns because its longer term has three digits.
  struct Case {
    std::int32_t a, b;
    MathOperation op;
    bool any;
    std::vector<bool> spots;
  } cases[] = {
      {58, 67, MathOperation::ADDITION, true, {true, true}},
      {52, 17, MathOperation::SUBTRACTION, true, {false, true}},
      {23, 45, MathOperation::ADDITION, false, {false, false}},
      {105, 7, MathOperation::ADDITION, true, {false, false, true}},
      {0, 0, MathOperation::ADDITION, false, {}},
  };
  for (const auto& c : cases) {
    std::optional<SimpleCalc> calc;
    ASSERT_TRUE(SimpleCalc::Create(c.a, c.b, c.op, calc));
    // The list starts with a leftover flag to show that HasTrecere replaces the content and does
    // not append; for 0+0 it must end up empty.
    std::vector<bool> spots{true};
    EXPECT_EQ(calc->HasTrecere(spots), c.any) << calc->ToString();
    EXPECT_EQ(spots, c.spots) << calc->ToString();
  }
  std::optional<SimpleCalc> product;
  SimpleCalc::Create(3, 4, MathOperation::MULTIPLICATION, product);
  std::vector<bool> spots{true};
  // For a product the answer is true with an empty list and a warning, so true alone does not
  // prove a carry; callers have to look at the operation as well.
  EXPECT_TRUE(product->HasTrecere(spots));
  EXPECT_TRUE(spots.empty());
  EXPECT_EQ(h.CountLogs("trecere check not supported for division and multiplication.", static_cast<int>(LogType::Warning)), 1);
}

TEST_F(Calc, GenerationHoldsTheCarryRules) {
  // A fixed seed makes the drawn exercises the same on every run, so a failure can be repeated.
  Random::Seed(7);
  SimpleCalcGenerator& g = Make();
  g.firstTermRange = NumberRange(10, 99);
  g.secondTermRange = NumberRange(10, 99);
  g.resultRange = NumberRange(10, 99);
  g.canHaveTrecere = false;
  // Configure is called again after each change of the fields below, before the next exercise is
  // drawn.
  g.Configure();
  ASSERT_TRUE(g.configured());
  for (int i = 0; i < 200; ++i) {
    // With false the exercise is not remembered, so 200 draws may repeat and do not use up the
    // possible exercises.
    auto calc = g.GenerateCalc(false);
    ASSERT_TRUE(calc);
    std::vector<bool> spots;
    EXPECT_FALSE(calc->HasTrecere(spots)) << calc->ToString();
    EXPECT_LE(calc->getResult(), 99);
  }

  g.canHaveTrecere = true;
  g.mustHaveTrecere = true;
  g.specialTrecereCheck = true;
  // Only the units column may carry, as in 27+35=62: 7+5=12 carries, 2+3+1=6 does not. The list
  // needs two flags because results up to 99 have two digits.
  g.specialTrecereCheckParams = std::vector<bool>{false, true};
  g.Configure();
  ASSERT_TRUE(g.configured());
  for (int i = 0; i < 200; ++i) {
    auto calc = g.GenerateCalc(false);
    ASSERT_TRUE(calc);
    std::vector<bool> spots;
    EXPECT_TRUE(calc->HasTrecere(spots)) << calc->ToString();
    EXPECT_EQ(spots, (std::vector<bool>{false, true})) << calc->ToString();
  }

  // Only carrying somewhere, with subtractions too.
  g.specialTrecereCheck = false;
  // The list is emptied together with the switch, because Configure refuses a filled list while
  // specialTrecereCheck is off.
  g.specialTrecereCheckParams = std::vector<bool>{};
  g.useSubstraction = true;
  g.Configure();
  ASSERT_TRUE(g.configured());
  std::set<MathOperation> ops;
  for (int i = 0; i < 200; ++i) {
    auto calc = g.GenerateCalc(false);
    ASSERT_TRUE(calc);
    ops.insert(calc->operation);
    std::vector<bool> spots;
    EXPECT_TRUE(calc->HasTrecere(spots)) << calc->ToString();
  }
  // Both operations must turn up among the 200 draws, which shows that enabling subtraction adds
  // to addition and does not replace it.
  EXPECT_EQ(ops.size(), 2u);
}

TEST_F(Calc, RememberedExercisesAndTheirReversedFormsComeOnce) {
  Random::Seed(3);
  SimpleCalcGenerator& g = Make();
  g.useSubstraction = true;
  g.firstTermRange = NumberRange(1, 9);
  g.secondTermRange = NumberRange(1, 9);
  // The lower bound 0 removes subtractions such as 3-5, and 18 is the largest possible sum, 9+9,
  // so no addition is lost.
  g.resultRange = NumberRange(0, 18);
  g.Configure();
  ASSERT_TRUE(g.configured());
  std::set<std::string> seen;
  for (;;) {
    auto calc = g.GenerateCalc(true);
    if (!calc) break;
    EXPECT_TRUE(seen.insert(calc->ToString()).second) << calc->ToString() << " came twice";
    // The reversed form is looked up after the exercise itself was stored. A double such as 4+4 is
    // its own reversed form and would always be found, so equal terms are excepted.
    if (calc->operation == MathOperation::ADDITION) {
      EXPECT_FALSE(seen.count(calc->ToString(true)) && calc->FirstTerm != calc->SecondTerm)
          << calc->ToString(true) << " came before " << calc->ToString();
    }
    // Stops the test if the generator keeps finding exercises, which would otherwise leave the
    // loop without an end.
    ASSERT_LT(seen.size(), 200u);
  }
  // Every addition 1..9 + 1..9 up to order (45) and every subtraction with a result >= 0 (45).
  EXPECT_EQ(seen.size(), 90u);
  // Running out of exercises is noticed only when the attempts are used up, so the normal end of
  // the loop also logs this error once.
  EXPECT_EQ(h.CountLogs("MAX_GEN_ITTERATIONS reached, invalid config?", static_cast<int>(LogType::Error)), 1);
  // 15-8 keeps only itself out; 12+7 keeps out 7+12 as well.
  SimpleCalcGenerator& g2 = Make();
  g2.useAddition = false;
  g2.useSubstraction = true;
  g2.firstTermRange = NumberRange(15, 17);
  g2.secondTermRange = NumberRange(7, 9);
  g2.resultRange = NumberRange(0, 20);
  g2.Configure();
  std::set<std::string> subs;
  while (auto c = g2.GenerateCalc(true)) subs.insert(c->ToString());
  // Three first terms and three second terms give nine differences from 15-9=6 to 17-7=10, all
  // inside 0 to 20.
  EXPECT_EQ(subs.size(), 9u) << ::testing::PrintToString(subs);
  EXPECT_TRUE(subs.count("15-8=7"));
  SimpleCalcGenerator& g3 = Make();
  g3.firstTermRange = NumberRange(7, 12);
  g3.secondTermRange = NumberRange(7, 12);
  g3.resultRange = NumberRange(19, 20);
  g3.Configure();
  std::vector<std::string> adds;
  while (auto c = g3.GenerateCalc(true)) adds.push_back(c->ToString());
  // 7+12 and 12+7 are one exercise, as are 8+11 and 11+8 (and so on): 19 and 20 have 3 + 3 such pairs.
  EXPECT_EQ(adds.size(), 6u) << ::testing::PrintToString(adds);
}

TEST_F(Calc, ConfigurationMessagesLeaveTheGeneratorUnconfigured) {
  // Each function changes only what its row needs; everything else keeps the generator's defaults,
  // which are addition only and results of at most two digits. The lambdas join their assignments
  // with commas, so they run from left to right.
  struct Case {
    const char* what;
    std::function<void(SimpleCalcGenerator&)> set;
    const char* message;
  } cases[] = {
      {"no operation", [](SimpleCalcGenerator& g) { g.useAddition = false; },
       "Invalid configuration, no operations where selected!"},
      {"must without can", [](SimpleCalcGenerator& g) { g.canHaveTrecere = false, g.mustHaveTrecere = true; },
       "Invalid configuration, mustHaveTrecere means canHaveTrecere must be true."},
      {"special without can", [](SimpleCalcGenerator& g) { g.canHaveTrecere = false, g.specialTrecereCheck = true; },
       "Invalid configuration, canHaveTrecere must be true if specialTrecereCheckParams is true."},
      {"params without special", [](SimpleCalcGenerator& g) { g.specialTrecereCheckParams = std::vector<bool>{true, false}; },
       "Invalid configuration, specialTrecereCheck must be true if specialTrecereCheckParams is defined."},
      {"params without must",
       [](SimpleCalcGenerator& g) { g.specialTrecereCheck = true, g.specialTrecereCheckParams = std::vector<bool>{true, false}; },
       "Invalid configuration, witch specialTrecereCheck mustHaveTrecere must be true."},
      {"special without must", [](SimpleCalcGenerator& g) { g.specialTrecereCheck = true; },
       "Invalid configuration, witch specialTrecereCheck mustHaveTrecere must be true."},
      {"special with no list",
       [](SimpleCalcGenerator& g) { g.specialTrecereCheck = g.mustHaveTrecere = true, g.specialTrecereCheckParams.reset(); },
       "Invalid configuration, canHaveTrecere must be true if specialTrecereCheckParams is true."},
      {"special with an empty list", [](SimpleCalcGenerator& g) { g.specialTrecereCheck = g.mustHaveTrecere = true; },
       "Invalid configuration, specialTrecereCheckParams length must match the maximum number of digits of a possible "
       "result. (0!=2)"},
      {"two flags for results to 100",
       [](SimpleCalcGenerator& g) {
         // The upper bound 100 has three digits, so two flags no longer fit and the message ends
         // in 2!=3.
         g.specialTrecereCheck = g.mustHaveTrecere = true, g.resultRange = NumberRange(0, 100);
         g.specialTrecereCheckParams = std::vector<bool>{false, true};
       },
       "Invalid configuration, specialTrecereCheckParams length must match the maximum number of digits of a possible "
       "result. (2!=3)"},
      {"no flag set",
       [](SimpleCalcGenerator& g) {
         // Two flags match the default result range, so the length check passes and only the
         // missing true is left to report.
         g.specialTrecereCheck = g.mustHaveTrecere = true, g.specialTrecereCheckParams = std::vector<bool>{false, false};
       },
       "Invalid configuration: At least one element in specialTrecereCheckParams must be true!"},
  };
  for (const auto& c : cases) {
    // A new generator for each row keeps one row's settings out of the next.
    SimpleCalcGenerator& g = Make();
    c.set(g);
    // Some rows expect the same message, so the log is emptied to let the counts of 1 speak for
    // this row alone.
    h.ClearLogs();
    g.Configure();
    EXPECT_FALSE(g.configured()) << c.what;
    EXPECT_EQ(h.CountLogs(c.message, static_cast<int>(LogType::Error)), 1) << c.what;
    EXPECT_FALSE(g.GenerateCalc(false)) << c.what;
    EXPECT_EQ(h.CountLogs("Must call Configure before generating any calculations!", static_cast<int>(LogType::Error)), 1)
        << c.what;
  }
  // Multiplication is not an error: the generator becomes configured and only warns that carries
  // are not checked for it.
  SimpleCalcGenerator& g = Make();
  g.useMultiplication = true;
  g.Configure();
  EXPECT_TRUE(g.configured());
  EXPECT_EQ(h.CountLogs("Trecere check will not be performed for division and/or multiplication.", static_cast<int>(LogType::Warning)), 1);
}

TEST_F(Calc, AnImpossibleConfigurationEndsWithTheIterationError) {
  SimpleCalcGenerator& g = Make();
  g.firstTermRange = NumberRange(50, 60);
  g.secondTermRange = NumberRange(50, 60);
  g.resultRange = NumberRange(0, 20);
  g.Configure();
  // Configure does not compare the ranges with each other. The smallest sum, 50+50=100, is far
  // above 20, yet this shows only when GenerateCalc runs out of attempts.
  ASSERT_TRUE(g.configured());
  EXPECT_FALSE(g.GenerateCalc(false));
  EXPECT_EQ(h.CountLogs("MAX_GEN_ITTERATIONS reached, invalid config?", static_cast<int>(LogType::Error)), 1);
  // Reversed bounds cannot be drawn from: logged, no exercise, nothing thrown.
  g.firstTermRange.nrMin = 60;
  g.firstTermRange.nrMax = 50;
  g.Configure();
  EXPECT_FALSE(g.GenerateCalc(false));
}

TEST_F(Calc, CloseNumbersAreDifferentNearAndNeverTheOriginal) {
  // The rules must hold for whatever is drawn, so they are tried with twenty seeds.
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    Random::Seed(seed);
    const auto n = SimpleCalcGenerator::GenerateCloseNumbers(10, 0, 20, 3);
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(std::set<int>(n.begin(), n.end()).size(), 3u);
    for (int v : n) {
      // The distance from the original is at most the number of answers asked for: with 3 around
      // 10 that is 7 to 13, although the range allows 0 to 20.
      EXPECT_GE(v, 7);
      EXPECT_LE(v, 13);
      EXPECT_NE(v, 10);
    }
  }
  // At the ends of the range and of 32 bits.
  const auto low = SimpleCalcGenerator::GenerateCloseNumbers(0, NumberRange(0, 3), 3);
  // Nothing below 0 is allowed, so exactly three values remain and all of them must be returned.
  EXPECT_EQ(std::set<int>(low.begin(), low.end()), (std::set<int>{1, 2, 3}));
  const int top = std::numeric_limits<int>::max();
  // Numbers above the original do not exist in an int here, so both answers must come from below
  // without overflowing. The count equals max minus min, the most that can be asked for.
  const auto high = SimpleCalcGenerator::GenerateCloseNumbers(top, top - 2, top, 2);
  EXPECT_EQ(std::set<int>(high.begin(), high.end()), (std::set<int>{top - 1, top - 2}));

  struct Bad {
    int original, min, max, count;
    const char* message;
    const char* param;
  } bad[] = {
      {10, 0, 20, 1, "Invalid value for count, must be greater than 2", "count"},
      {10, 20, 0, 3, "min cannot be smaller than max", "max"},
      {2, 0, 4, 5, "count cannot be smaller than the difference between min and max", "count"},
      {30, 0, 20, 3, "Original number isnt in the given range, this can/will caouse an infinte loop!", "original"},
  };
  for (const auto& b : bad) {
    try {
      SimpleCalcGenerator::GenerateCloseNumbers(b.original, b.min, b.max, b.count);
      // Without this line a call that returns normally would let the row pass unnoticed.
      ADD_FAILURE() << "nothing thrown for " << b.message;
    } catch (const ArgumentException& e) {
      EXPECT_EQ(e.bareMessage(), b.message);
      EXPECT_EQ(e.paramName(), b.param);
    }
  }
}

}  // namespace
