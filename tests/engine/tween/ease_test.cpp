// The named eases against known values (from the standard closed forms), and parsing by name.
#include <gtest/gtest.h>

#include "engine/tween/ease.h"

using engine::Ease;

namespace {
// Holds a table of ease curves sampled at two inner points and drives two tests of the ease
// functions with it. The first test turns each table name into an enum value, turns it back into
// the name, and evaluates the curve at 0, 0.25, 0.5 and 1. The second covers input the table
// leaves out: times outside 0 to 1, a NaN time and names that do not parse. Nothing here needs a
// harness or a frame, as the functions are called directly.
struct Known {
  const char* name;
  // Expected values at 0.25 and 0.5; OutQuad at 0.25, for example, is 1 - 0.75 * 0.75 = 0.4375.
  float quarter, half;
};
// f(0.25) and f(0.5) of each curve; every curve gives 0 at 0 and 1 at 1.
const Known kKnown[] = {
    {"Linear", 0.25f, 0.5f},
    {"InSine", 0.07612047f, 0.2928932f},
    {"OutSine", 0.3826834f, 0.7071068f},
    {"InOutSine", 0.1464466f, 0.5f},
    {"InQuad", 0.0625f, 0.25f},
    {"OutQuad", 0.4375f, 0.75f},
    {"InOutQuad", 0.125f, 0.5f},
    {"InCubic", 0.015625f, 0.125f},
    {"OutCubic", 0.578125f, 0.875f},
    {"InOutCubic", 0.0625f, 0.5f},
    {"InQuart", 0.00390625f, 0.0625f},
    {"OutQuart", 0.6835938f, 0.9375f},
    {"InOutQuart", 0.03125f, 0.5f},
    {"InQuint", 0.0009765625f, 0.03125f},
    {"OutQuint", 0.7626953f, 0.96875f},
    {"InOutQuint", 0.015625f, 0.5f},
    {"InExpo", 0.005524272f, 0.03125f},
    {"OutExpo", 0.8232233f, 0.96875f},
    {"InOutExpo", 0.015625f, 0.5f},
    {"InCirc", 0.03175416f, 0.1339746f},
    {"OutCirc", 0.6614378f, 0.8660254f},
    {"InOutCirc", 0.0669873f, 0.5f},
    {"InBack", -0.06413656f, -0.0876975f},
    {"OutBack", 0.8174097f, 1.087697f},
    {"InOutBack", -0.09968184f, 0.5f},
    {"InElastic", -0.005524272f, -0.015625f},
    {"OutElastic", 0.9116117f, 1.015625f},
    {"InOutElastic", 0.01196944f, 0.5f},
    {"InBounce", 0.02734375f, 0.234375f},
    {"OutBounce", 0.4726562f, 0.765625f},
    {"InOutBounce", 0.1171875f, 0.5f},
};
}  // namespace

TEST(Ease, EveryNamedEaseMatchesKnownValuesAtZeroAQuarterAHalfAndOne) {
  for (const Known& k : kKnown) {
    SCOPED_TRACE(k.name);
    Ease e;
    ASSERT_TRUE(engine::ParseEase(k.name, e));
    EXPECT_STREQ(engine::EaseName(e), k.name);
    EXPECT_NEAR(engine::Evaluate(e, 0), 0, 1e-6);
    EXPECT_NEAR(engine::Evaluate(e, 0.25f), k.quarter, 2e-6);
    EXPECT_NEAR(engine::Evaluate(e, 0.5f), k.half, 2e-6);
    EXPECT_NEAR(engine::Evaluate(e, 1), 1, 1e-6);
  }
  // Works because InOutBounce is the last row: its index plus one must equal the 31 rows. An ease
  // added to the enum after it would escape this check.
  EXPECT_EQ(sizeof(kKnown) / sizeof(kKnown[0]), static_cast<size_t>(Ease::InOutBounce) + 1);  // none left out
}

TEST(Ease, InputsOutsideTheUnitRangeAreClampedAndUnknownNamesRejected) {
  EXPECT_EQ(engine::Evaluate(Ease::OutBack, -1), 0);
  // OutBack overshoots, reaching about 1.0877 at 0.5, so an exact 1 here comes from limiting the
  // time and not the result.
  EXPECT_EQ(engine::Evaluate(Ease::OutBack, 2), 1);
  EXPECT_EQ(engine::Evaluate(Ease::OutQuad, std::nanf("")), 0);
  Ease e = Ease::Linear;
  EXPECT_FALSE(engine::ParseEase("outexpo", e));
  EXPECT_FALSE(engine::ParseEase("", e));
  // Both failed parses must leave the output argument as it was.
  EXPECT_EQ(e, Ease::Linear);
  EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad);
}
