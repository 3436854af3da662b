#pragma once
// Holds the current settings object; start-up stores it once.
#include "framework/data/i_settings.h"

namespace KivUtils::Data {

class SettingsFactory {
 public:
  // None before start-up set it.
  static ISettings* Settings();
  // Throws engine::InvalidOperationException("Settings reference already set!") the second time.
  static void SetSettingsReference(ISettings* settings);
};

}  // namespace KivUtils::Data
