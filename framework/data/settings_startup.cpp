#include "framework/data/settings_startup.h"

#include "engine/core/application.h"
#include "framework/data/settings_factory.h"

namespace KivUtils::Interface::Data {
namespace {
// The current settings object once start-up has set one, else the manager itself.
KivUtils::Data::ISettings& Current() {
  if (auto* s = KivUtils::Data::SettingsFactory::Settings()) return *s;
  return *SaveDataManager::getInstance();
}
}  // namespace

SaveDataManager& SettingsStartup::MakeSettingsCurrent() {
  SaveDataManager* m = SaveDataManager::getInstance();
  KivUtils::Data::SettingsFactory::SetSettingsReference(m);
  return *m;
}

bool SettingsStartup::ApplyQualityLevel() {
  const std::int32_t stored = Current().QualityLevel();
  if (engine::QualitySettings::GetQualityLevel() == stored) return false;
  engine::QualitySettings::SetQualityLevel(stored);
  return true;
}

void SettingsStartup::ApplyLayerVolumes(const LayerVolumeSetter& set) {
  if (!set) return;
  auto& s = Current();
  set("BACKGROUND", s.backgroundVolume());
  set("SFX", s.sfxVolume());
  set("VOICE", s.voiceVolume());
}

void SettingsStartup::ApplyVolumesToNewSoundManager(const LayerVolumeSetter& set) {
  if (!set) return;
  auto& s = Current();
  set("SFX", s.sfxVolume());
  set("VOICE", s.voiceVolume());
  set("BACKGROUND", s.backgroundVolume());
}

}  // namespace KivUtils::Interface::Data
