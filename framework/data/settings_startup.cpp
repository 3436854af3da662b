/*
 * Installs the save-data manager as the current settings and brings the platform's quality level
 * in line with the stored one.
 */
#include "framework/data/settings_startup.h"

#include "engine/core/application.h"
#include "framework/data/settings_factory.h"

namespace KivUtils::Interface::Data {

KivUtils::Data::ISettings& SettingsStartup::Current() {
  // The fallback lets ApplyQualityLevel work before MakeSettingsCurrent has run.
  if (auto* s = KivUtils::Data::SettingsFactory::Settings()) return *s;
  return *SaveDataManager::getInstance();
}

SaveDataManager& SettingsStartup::MakeSettingsCurrent() {
  SaveDataManager* m = SaveDataManager::getInstance();
  // Throws if a reference is already set, so this step runs once.
  KivUtils::Data::SettingsFactory::SetSettingsReference(m);
  return *m;
}

bool SettingsStartup::ApplyQualityLevel() {
  const std::int32_t stored = Current().QualityLevel();
  if (engine::QualitySettings::GetQualityLevel() == stored) return false;
  engine::QualitySettings::SetQualityLevel(stored);
  return true;
}

}  // namespace KivUtils::Interface::Data
