/*
 * Holds the one journal, created on first use, that Recorder appends to.
 */
#include "test_components.h"

namespace coretest {
std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}
}  // namespace coretest
