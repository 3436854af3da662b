/*
 * Turns an exception from the store into a false result, and logs only the first failure until the
 * registered reset clears the flag.
 */
#include "framework/common/preferences.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/singletons.h"

namespace KivUtils::Common {
namespace {
bool reported = false;
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.Preferences", [] { reported = false; });
  return true;
}();
}  // namespace

bool Preferences::Save() {
  try {
    engine::Prefs::Save();
    return true;
  } catch (const std::exception& e) {
    if (!reported) {
      reported = true;
      engine::Log::Error(std::string("The preferences cannot be stored; they are kept for this run only. ") + e.what());
    }
    return false;
  }
}

}  // namespace KivUtils::Common
