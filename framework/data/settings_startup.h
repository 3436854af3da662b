#pragma once
// What the start-up does with the settings, in its order, so that the start-up driver makes one call
// per step. The volumes reach the sound layers through the settings' change event (the sound side's
// volume binding), not through here.
#include "framework/data/save_data_manager.h"

namespace KivUtils::Interface::Data {

class SettingsStartup {
 public:
  // Makes the save-data manager the current settings object.
  static SaveDataManager& MakeSettingsCurrent();
  // The current settings object once start-up has set one, else the save-data manager itself.
  static KivUtils::Data::ISettings& Current();
  // Sets the platform's quality level to the stored one when they differ; true when it was set.
  static bool ApplyQualityLevel();
};

}  // namespace KivUtils::Interface::Data
