/*
 * Keeps the records that decide which values a randomizer may draw. The default rule lists drawn
 * values and counts down those left until a reset, while the semi-random one remembers just the
 * latest value.
 */
#include "framework/gameutil/randomizer_rules.h"

#include <algorithm>

namespace KivUtils::GameUtil::RandomizerRules {

namespace {
// An inverted range counts as 0 values, and one too large for the result is capped at 2147483647.
std::int32_t RangeSize(std::int32_t min, std::int32_t max) {
  const std::int64_t n = static_cast<std::int64_t>(max) - min + 1;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

DefaultRandomRule::DefaultRandomRule(std::int32_t min, std::int32_t max)
    : nrLeft(RangeSize(min, max)), initialNrLeft(nrLeft) {}

bool DefaultRandomRule::IsBlocked(int arg) { return std::find(asked.begin(), asked.end(), arg) != asked.end(); }

void DefaultRandomRule::addBlock(int arg) {
  // A value blocked twice must count once, or nrLeft would drift from initialNrLeft minus the size
  // of asked.
  if (IsBlocked(arg)) return;
  asked.push_back(arg);
  lastBlock = arg;
  --nrLeft;
}

void DefaultRandomRule::removeBlock(int arg) {
  auto it = std::find(asked.begin(), asked.end(), arg);
  if (it == asked.end()) return;
  asked.erase(it);
  ++nrLeft;
}

void DefaultRandomRule::Reset() {
  asked = {};
  nrLeft = initialNrLeft;
}

// Held in 64 bits, so that even for the smallest 32-bit min, min - 1 is a number no drawn int can
// equal.
SemiRandom::SemiRandom(std::int32_t min_, std::int32_t /*max*/) : asked(static_cast<std::int64_t>(min_) - 1), min(min_) {}

}  // namespace KivUtils::GameUtil::RandomizerRules
