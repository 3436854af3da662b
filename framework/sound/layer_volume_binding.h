#pragma once
// The sound side of the volume settings: the three layers follow the settings' change event, and a
// sound manager made anew gets the stored volumes. The start-up makes one binding and hands it the
// settings object; nothing else writes layer volumes from settings.
#include <array>

#include "engine/core/event.h"
#include "framework/data/i_settings.h"

namespace KivUtils::Sound {

class SoundManager;

class LayerVolumeBinding {
 public:
  // The layer orders of the two callers: the start-up, and a manager made anew.
  static const std::array<const char*, 3> kStartOrder;
  static const std::array<const char*, 3> kNewManagerOrder;

  LayerVolumeBinding() = default;
  ~LayerVolumeBinding();
  LayerVolumeBinding(const LayerVolumeBinding&) = delete;
  LayerVolumeBinding& operator=(const LayerVolumeBinding&) = delete;

  // Follows `settings` from now on (a binding follows one settings object; binding again moves it).
  void Bind(KivUtils::Data::ISettings& settings);
  void Unbind();
  // Drops the subscription without touching the settings object (which is already gone).
  void Forget() {
    settings_ = nullptr;
    token_ = 0;
  }
  bool bound() const { return settings_ != nullptr; }

  // Sets each named layer of `manager` to its stored volume, in the order given.
  static void Apply(SoundManager& manager, KivUtils::Data::ISettings& settings, const std::array<const char*, 3>& order);
  // The stored volume of a layer name; none for a name that is not one of the three layers.
  static bool StoredVolume(KivUtils::Data::ISettings& settings, const char* layer, float& volume);

 private:
  void OnSettingsChanged(KivUtils::Data::SettingsType type);
  KivUtils::Data::ISettings* settings_ = nullptr;
  engine::Event<KivUtils::Data::SettingsType>::Token token_ = 0;
};

}  // namespace KivUtils::Sound
