/*
 * Keeps one process-wide record of the latest shuffle's swaps and, on first use, registers a
 * callback that empties it again.
 */
#include "framework/common/array_utils.h"

#include "engine/core/singletons.h"

namespace KivUtils::Common {

std::optional<std::vector<std::int32_t>>& ArrayUtils::lastOrder() {
  static std::optional<std::vector<std::int32_t>> order;
  static const bool registered = [] {
    engine::Singletons::Register("KivUtils.ArrayUtils.lastOrder", [] { order.reset(); });
    return true;
  }();
  (void)registered;
  return order;
}

}  // namespace KivUtils::Common
