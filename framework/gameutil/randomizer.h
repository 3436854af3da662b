#pragma once
// Draws integers of a closed range through a rule (by default: no repeat until every value came).
// Every draw comes from the engine's random source.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/gameutil/number_range.h"
#include "framework/gameutil/randomizer_rules.h"

namespace KivUtils::GameUtil {

class Randomizer {
 public:
  using Rule = IRandomizerRule<int>;

  Randomizer(std::int32_t min, std::int32_t max, bool autoReset = false);
  Randomizer(std::int32_t min, std::int32_t max, std::shared_ptr<Rule> rules, bool autoReset = false);
  // Indices into the collection: [0, count - 1].
  template <class T>
  explicit Randomizer(const std::vector<T>& list, bool autoReset = false)
      : Randomizer(0, LastIndex(list), autoReset) {}
  template <class T>
  Randomizer(const std::vector<T>& list, std::shared_ptr<Rule> rules, bool autoReset = false)
      : Randomizer(0, LastIndex(list), std::move(rules), autoReset) {}
  explicit Randomizer(const NumberRange& minMax, bool autoReset = false);
  Randomizer(const NumberRange& minMax, std::shared_ptr<Rule> rules, bool autoReset = false);

  // A randomizer over the same range with a new R(min, max) as its rule.
  template <class R>
  static Randomizer CreateRandomizer(const NumberRange& minMax, bool autoReset = false) {
    return Randomizer(minMax, std::make_shared<R>(minMax.nrMin, minMax.nrMax), autoReset);
  }
  template <class R>
  static Randomizer CreateRandomizer(std::int32_t min, std::int32_t max, bool autoReset = false) {
    return Randomizer(min, max, std::make_shared<R>(min, max), autoReset);
  }
  template <class R, class T>
  static Randomizer CreateRandomizer(const std::vector<T>& list, bool autoReset = false) {
    return Randomizer(0, LastIndex(list), std::make_shared<R>(0, LastIndex(list)), autoReset);
  }

  // doNotUseRules: a uniform value of the range that neither asks nor changes the rule.
  std::int32_t getRandom(bool doNotUseRules = false);
  // A draw under the given rule. An exhausted rule resets (autoReset) or fails; a rule that blocks
  // every value of the range fails instead of drawing for ever.
  std::int32_t getRandom(Rule& rule);

  std::int32_t Min() const { return min; }
  std::int32_t Max() const { return max; }

  std::shared_ptr<Rule> randomRule;
  bool autoReset = false;
  std::int32_t min = 0;
  std::int32_t max = 0;

  // A uniform value of [min, max] from the engine's source (max + 1 computed in 64 bits).
  static std::int32_t UniformInclusive(std::int32_t min, std::int32_t max);

 private:
  template <class T>
  static std::int32_t LastIndex(const std::vector<T>& list) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(list.size()) - 1);
  }
};

}  // namespace KivUtils::GameUtil
