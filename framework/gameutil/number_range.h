#pragma once
// A named closed range of integers.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/registry.h"

namespace KivUtils::GameUtil {

class NumberRange {
 public:
  enum class ComparisonMethod { EQ_MIN_ONLY = 0, EQ_MAX_ONLY = 1, EQ_NONE = 2, EQ = 3 };

  // [0, 1], "unnamed".
  NumberRange();
  // Equal bounds fail; the bounds are not reordered.
  NumberRange(std::int32_t min, std::int32_t max, std::string name = "unnamed");

  std::int32_t min() const { return nrMin; }
  std::int32_t max() const { return nrMax; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  bool verify(std::int32_t nr, ComparisonMethod m) const;
  // Every integer from the smaller bound to the larger, ascending.
  std::vector<std::int32_t> getArray() const;
  // "[" + nrMin + "-" + nrMax + "]".
  std::string ToString() const;

  std::int32_t nrMin = 0;
  std::int32_t nrMax = 1;

  // As scene files write it: {"nrMin": 10, "nrMax": 99}.
  static void Describe(engine::Fields<NumberRange>& f) {
    f.Field("nrMin", &NumberRange::nrMin).Field("nrMax", &NumberRange::nrMax);
  }

 private:
  std::string name_ = "unnamed";
};

}  // namespace KivUtils::GameUtil
