/*
 * Keeps two bounds exactly as given and answers two questions about them: whether a number lies
 * between them, and which integers they span.
 */
#include "framework/gameutil/number_range.h"

#include <algorithm>

#include "engine/core/exceptions.h"

namespace KivUtils::GameUtil {

NumberRange::NumberRange() = default;

NumberRange::NumberRange(std::int32_t min, std::int32_t max, std::string name)
    : nrMin(min), nrMax(max), name_(std::move(name)) {
  if (min == max) throw engine::ArgumentException("Minimum and maximum cannot be equal!");
}

// Descending bounds are not swapped here: with nrMin 5 and nrMax 2 no number passes in any mode,
// although getArray still lists 2, 3, 4, 5.
bool NumberRange::verify(std::int32_t nr, ComparisonMethod m) const {
  switch (m) {
    case ComparisonMethod::EQ_MIN_ONLY: return nrMin <= nr && nr < nrMax;
    case ComparisonMethod::EQ_MAX_ONLY: return nrMin < nr && nr <= nrMax;
    case ComparisonMethod::EQ_NONE: return nrMin < nr && nr < nrMax;
    case ComparisonMethod::EQ: return nrMin <= nr && nr <= nrMax;
  }
  throw engine::ArgumentException("Bad comparison method!");
}

std::vector<std::int32_t> NumberRange::getArray() const {
  // In 64 bits the size of the full 32-bit range fits, and v can step past a hi of 2147483647 to
  // end the loop.
  const std::int64_t lo = std::min(nrMin, nrMax), hi = std::max(nrMin, nrMax);
  std::vector<std::int32_t> out;
  out.reserve(static_cast<std::size_t>(hi - lo + 1));
  for (std::int64_t v = lo; v <= hi; ++v) out.push_back(static_cast<std::int32_t>(v));
  return out;
}

std::string NumberRange::ToString() const { return "[" + std::to_string(nrMin) + "-" + std::to_string(nrMax) + "]"; }

}  // namespace KivUtils::GameUtil
