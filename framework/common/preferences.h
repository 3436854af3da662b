#pragma once
// Saving the preferences store without letting a store that cannot be written stop the caller: the
// values stay in memory for the run, and the problem is logged once per run.
namespace KivUtils::Common {

class Preferences {
 public:
  // True when the store was written.
  static bool Save();
};

}  // namespace KivUtils::Common
