#pragma once
// What the start-up does with the settings, in its order, so that the start-up driver and the
// product configuration each make one call.
#include <functional>
#include <string>

#include "framework/data/save_data_manager.h"

namespace KivUtils::Interface::Data {

class SettingsStartup {
 public:
  using LayerVolumeSetter = SaveDataManager::LayerVolumeSetter;

  // Makes the save-data manager the current settings object.
  static SaveDataManager& MakeSettingsCurrent();
  // Sets the platform's quality level to the stored one when they differ; true when it was set.
  static bool ApplyQualityLevel();
  // "BACKGROUND", "SFX", "VOICE", each to its stored volume, in that order.
  static void ApplyLayerVolumes(const LayerVolumeSetter& setLayerVolume);
  // For a sound manager made anew: "SFX", "VOICE", "BACKGROUND", in that order.
  static void ApplyVolumesToNewSoundManager(const LayerVolumeSetter& setLayerVolume);
};

}  // namespace KivUtils::Interface::Data
