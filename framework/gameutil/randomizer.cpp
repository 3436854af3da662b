/*
 * Draws integers from a closed range, filtered by a rule that is told of each value it lets
 * through. A draw first tries random values until the rule accepts one, and after a bounded number
 * of misses it lists the free values and picks among them. Both ways give each free value the same
 * chance and record the result in the rule before returning it.
 */
#include "framework/gameutil/randomizer.h"

#include <algorithm>
#include <limits>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace KivUtils::GameUtil {

using RandomizerRules::DefaultRandomRule;

Randomizer::Randomizer() : Randomizer(0, -1) {}

Randomizer::Randomizer(std::int32_t min_, std::int32_t max_, bool autoReset_)
    : Randomizer(min_, max_, OwnedRule(DefaultRandomRule(min_, max_)), autoReset_) {}

Randomizer::Randomizer(std::int32_t min_, std::int32_t max_, OwnedRule rules, bool autoReset_)
    : randomRule(std::move(rules)), autoReset(autoReset_), min(min_), max(max_) {}

Randomizer::Randomizer(const NumberRange& minMax, bool autoReset_) : Randomizer(minMax.nrMin, minMax.nrMax, autoReset_) {}

std::int32_t Randomizer::UniformInclusive(std::int32_t lo, std::int32_t hi) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // The upper bound of Range is exclusive, and hi + 1 would overflow at the 32-bit maximum. In
  // that case the range is drawn one lower and shifted back: [5, max] becomes Range(4, max) + 1.
  if (hi < kMax) return engine::Random::Range(lo, hi + 1);
  if (lo > kMin) return engine::Random::Range(lo - 1, hi) + 1;
  // Every 32-bit value: two 16-bit halves.
  const auto high = static_cast<std::uint32_t>(engine::Random::Range(0, 1 << 16));
  const auto low = static_cast<std::uint32_t>(engine::Random::Range(0, 1 << 16));
  // Halves of 1 and 2 give 65538; the cast then maps the upper half of the unsigned values to the
  // negative ones.
  return static_cast<std::int32_t>((high << 16) | low);
}

std::int32_t Randomizer::getRandom(bool doNotUseRules) {
  if (!doNotUseRules) return getRandom(*randomRule);
  if (min > max)
    throw engine::InvalidOperationException("Randomizer cannot draw: the range [" + std::to_string(min) + "-" +
                                            std::to_string(max) + "] is empty!");
  return UniformInclusive(min, max);
}

std::int32_t Randomizer::getRandom(Rule& rule) {
  if (min > max)
    throw engine::InvalidOperationException("Randomizer cannot draw: the range [" + std::to_string(min) + "-" +
                                            std::to_string(max) + "] is empty!");
  if (!randomRule->hasNumbersLeft()) {
    if (!autoReset) throw engine::InvalidOperationException("No more numbers left, should use randomRule.Reset maybe?");
    randomRule->Reset();
    engine::Log::Info("No more numbers left, auto reseting!");
  }
  // Rejection sampling, bounded: a rule that blocks (nearly) everything is answered by a scan.
  const std::int64_t size = static_cast<std::int64_t>(max) - min + 1;
  // Sixteen tries per value, at least 64 and at most 1048576: a range of 3 values gets 64 tries,
  // one of 10 gets 160.
  const std::int64_t bound = std::clamp<std::int64_t>(size * 16, 64, std::int64_t{1} << 20);
  for (std::int64_t tries = 0; tries < bound; ++tries) {
    const std::int32_t v = UniformInclusive(min, max);
    if (!rule.IsBlocked(v)) {
      rule.addBlock(v);
      return v;
    }
  }
  std::int64_t free = 0;
  // The counter is 64 bits wide so that the loop can step past a max equal to the largest 32-bit
  // value and end.
  for (std::int64_t v = min; v <= max; ++v)
    if (!rule.IsBlocked(static_cast<std::int32_t>(v))) ++free;
  // SemiRandom over a single value gets here on its second draw: it still reports numbers left,
  // but its only value is blocked.
  if (free == 0)
    throw engine::InvalidOperationException("Randomizer cannot draw: every value in [" + std::to_string(min) + "-" +
                                            std::to_string(max) + "] is blocked by its rule!");
  // The k-th free value, k uniform (free fits in 32 bits: it is at most the range's size).
  std::int64_t k = free <= std::numeric_limits<std::int32_t>::max()
                       ? engine::Random::Range(0, static_cast<std::int32_t>(free))
                       : static_cast<std::int64_t>(static_cast<std::uint32_t>(UniformInclusive(
                             std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))) %
                             free;
  for (std::int64_t v = min; v <= max; ++v) {
    const auto x = static_cast<std::int32_t>(v);
    if (rule.IsBlocked(x)) continue;
    // k counts down over free values only. In [1, 5] with 2 and 4 blocked, k = 1 passes over 1 and
    // returns 3.
    if (k-- == 0) {
      rule.addBlock(x);
      return x;
    }
  }
  throw engine::InvalidOperationException("Randomizer cannot draw: the rule changed during the draw!");
}

}  // namespace KivUtils::GameUtil
