#pragma once
// The one settings object of the process: owns the settings document, validates and stores every
// setting under its fixed key, and announces each change.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/data/i_settings.h"
#include "framework/data/io/common/i_crypto.h"
#include "framework/data/save_file.h"

namespace KivUtils::Interface::Data {

using KivUtils::Data::SettingsType;

class SaveDataManager : public KivUtils::Data::ISettings {
 public:
  static constexpr std::int32_t SETTINGS_FILE_VERSION = 11;

  // Where the settings document lives and how it is encrypted, handed in by the start-up. Empty names
  // are the product's name and "settings"; a null cipher is the document cipher with the demo key.
  struct Storage {
    std::string folderName;
    std::string fileName;
    std::shared_ptr<const KivUtils::Data::IO::Common::ICrypto> crypto;
  };

  // Made on first use; the same object for the rest of the run.
  static SaveDataManager* getInstance();
  // Replaces the storage the next manager opens.
  static void SetStorage(Storage storage);

  engine::Event<SettingsType>& SettingsChanged() override { return settingsChanged_; }

  float backgroundVolume() override;
  void backgroundVolume(float value) override;
  float sfxVolume() override;
  void sfxVolume(float value) override;
  float voiceVolume() override;
  void voiceVolume(float value) override;
  bool playedIntro() override;
  void playedIntro(bool value) override;
  bool GGSAutoLogin() override;
  void GGSAutoLogin(bool value) override;
  bool GGSAskState();
  void GGSAskState(bool value);
  bool isFullScreen() override { return _isFullScreen; }
  void isFullScreen(bool value) override { _isFullScreen = value; }
  bool AcceptedPrivacyPolicy() override;
  void AcceptedPrivacyPolicy(bool value) override;
  Common::Resolution resolution() override;
  void resolution(Common::Resolution value) override;
  std::int32_t QualityLevel() override;
  void QualityLevel(std::int32_t value) override;
  std::string QualityLevelName() override;
  bool OfflineVideoStorage() override;
  void OfflineVideoStorage(bool value) override;
  std::int32_t MobileVideoLoadMode() override;
  void MobileVideoLoadMode(std::int32_t value) override;
  ::KivUtils::Data::AndroidVideoAPI AndroidVideoAPI() override;
  void AndroidVideoAPI(::KivUtils::Data::AndroidVideoAPI value) override;
  ::KivUtils::Data::WindowsVideoAPI WindowsVideoAPI() override;
  void WindowsVideoAPI(::KivUtils::Data::WindowsVideoAPI value) override;
  float MovieVolume() override;
  void MovieVolume(float value) override;
  Common::Resolution getActualCurrentResolution() override;

  // Flushes the document, then raises SettingsChanged(type).
  void applySettingsChange(SettingsType type);
  void resetSettingsChangedEvent() { settingsChanged_.RemoveAll(); }
  // Brings a document of an older layout up to SETTINGS_FILE_VERSION.
  void updateSaveFile();

  KivUtils::Data::SaveFile& saveFile() { return *saveFile_; }

  ~SaveDataManager() override;

 protected:
  void SetCustomValue(const std::string& name, const KivUtils::Data::CustomFlagValue* value) override;
  bool GetCustomValue(const std::string& name, KivUtils::Data::CustomFlagValue& value) override;

 private:
  SaveDataManager();
  void Load();
  void WriteDefaults();
  float Volume(SettingsType key, float fallback);
  // The stored int when it is absent (read as 0) or within lo..hi; none when it is damaged, with its
  // stored text in `text`.
  std::optional<std::int32_t> StoredInt(SettingsType key, std::int32_t lo, std::int32_t hi, std::string& text);
  void SetVolume(SettingsType key, float value);
  bool Flag(SettingsType key);
  void SetFlag(SettingsType key, bool value);
  KivUtils::Data::SaveFileNode Node(SettingsType key);
  friend struct SaveDataManagerAccess;

  std::unique_ptr<KivUtils::Data::SaveFile> saveFile_;
  engine::Event<SettingsType> settingsChanged_;
  bool _isFullScreen = true;
};

}  // namespace KivUtils::Interface::Data
