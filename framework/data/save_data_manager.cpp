#include "framework/data/save_data_manager.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "framework/interface/product_config.h"

namespace KivUtils::Interface::Data {
namespace D = KivUtils::Data;

struct SaveDataManagerAccess {
  static SaveDataManager* Make() { return new SaveDataManager(); }
};

namespace {
constexpr const char* kVolumeRange = "Invalid value, must be between 0f and 1f!";

struct State {
  std::unique_ptr<SaveDataManager> instance;
  SaveDataManager::Storage storage;
  SaveDataManager::LayerVolumeSetter layerVolume;
};
State& S() {
  static State s;
  return s;
}

const bool kRegistered = [] {
  engine::Singletons::Register("KivUtils.SaveDataManager", [] {
    State& s = S();
    s.instance.reset();
    s.storage = {};
    s.layerVolume = nullptr;
  });
  return true;
}();

bool Configured(const std::string& v) { return !v.empty() && v != ProductConfig::kUndefined; }

std::string KeyOf(SettingsType t) { return std::string(D::SettingsTypeName(t)); }

int QualityCount() { return static_cast<int>(engine::QualitySettings::names().size()); }

}  // namespace

SaveDataManager* SaveDataManager::getInstance() {
  State& s = S();
  if (!s.instance) {
    // Published before loading, so that a call back in during loading finds this object.
    s.instance.reset(SaveDataManagerAccess::Make());
    s.instance->Load();
  }
  return s.instance.get();
}

void SaveDataManager::SetStorage(Storage storage) { S().storage = std::move(storage); }
void SaveDataManager::SetLayerVolumeSetter(LayerVolumeSetter setter) { S().layerVolume = std::move(setter); }

SaveDataManager::SaveDataManager() = default;
SaveDataManager::~SaveDataManager() = default;

void SaveDataManager::Load() {
  _isFullScreen = true;
  Storage st = S().storage;
  if (st.folderName.empty() || st.fileName.empty()) {
    const ProductConfig* config = ProductConfig::getInstance();
    if (st.folderName.empty())
      st.folderName = config && Configured(config->SAVEFILE_FOLDER_NAME) ? config->SAVEFILE_FOLDER_NAME : engine::Application::productName();
    if (st.fileName.empty()) st.fileName = config && Configured(config->SETTINGS_FILE_NAME) ? config->SETTINGS_FILE_NAME : "settings";
  }
  saveFile_ = std::make_unique<D::SaveFile>(st.folderName, st.fileName, false, std::nullopt, false, st.crypto);
  if (saveFile_->IsNewSaveFile()) WriteDefaults();
  if ((*saveFile_)[KeyOf(SettingsType::VERSION)].AsInt() <= 10) updateSaveFile();
}

void SaveDataManager::WriteDefaults() {
  D::SaveFile& f = *saveFile_;
  f[KeyOf(SettingsType::RESOLUTION)] = Common::StringUtils::resolutionToString(getActualCurrentResolution());
  f[KeyOf(SettingsType::BACKGROUND_VOLUME)] = 0.126f;
  f[KeyOf(SettingsType::SFX_VOLUME)] = 0.7f;
  f[KeyOf(SettingsType::VOICE_VOLUME)] = 1.0f;
  f[KeyOf(SettingsType::MOVIE_VOLUME)] = 1.0f;
  f[KeyOf(SettingsType::QUALITY)] = static_cast<std::int32_t>(engine::QualitySettings::GetQualityLevel());
  f[KeyOf(SettingsType::PLAYED_INTRO)] = false;
  f[KeyOf(SettingsType::GGS_ASK_STATE)] = true;
  f[KeyOf(SettingsType::GGS_AUTO_LOGIN)] = true;
  f[KeyOf(SettingsType::VERSION)] = SETTINGS_FILE_VERSION;
  f[KeyOf(SettingsType::PROMPT_FOR_UPDATE)] = true;
  f[KeyOf(SettingsType::ACCEPTED_PRIVACY_POLICY)] = false;
  f[KeyOf(SettingsType::OFFLINE_VIDEO)] = false;
  f[KeyOf(SettingsType::MOBILE_VIDEO_LOAD_MODE)] = 0;
  f[KeyOf(SettingsType::ANDROID_VIDEO_API)] = 0;
  f[KeyOf(SettingsType::WINDOWS_VIDEO_API)] = std::string(D::WindowsVideoAPIName(D::WindowsVideoAPI::FORCE_MF_HW));
  f.Flush();
}

void SaveDataManager::updateSaveFile() {
  D::SaveFile& f = *saveFile_;
  auto version = [&] { return f[KeyOf(SettingsType::VERSION)].AsInt(); };
  if (version() <= 1) f[KeyOf(SettingsType::OFFLINE_VIDEO)] = false;
  if (version() <= 2) f[KeyOf(SettingsType::GGS_ASK_STATE)] = true;
  if (version() <= 3) f[KeyOf(SettingsType::GGS_AUTO_LOGIN)] = true;
  if (version() <= 5) f[KeyOf(SettingsType::PROMPT_FOR_UPDATE)] = true;
  if (version() <= 7) f[KeyOf(SettingsType::ACCEPTED_PRIVACY_POLICY)] = false;
  if (version() <= 8) f[KeyOf(SettingsType::MOBILE_VIDEO_LOAD_MODE)] = 0;
  if (version() <= 10 && f.HasFlag("MOBILE_VIDEO_PLAYBACK_MODE"))
    f[KeyOf(SettingsType::MOBILE_VIDEO_LOAD_MODE)] = f["MOBILE_VIDEO_PLAYBACK_MODE"].AsInt();
  f[KeyOf(SettingsType::VERSION)] = SETTINGS_FILE_VERSION;
  f.Flush();
  engine::Log::Info("Performed SaveFileUpdate");
}

void SaveDataManager::applySettingsChange(SettingsType type) {
  saveFile_->Flush();
  settingsChanged_.Raise(type);
}

D::SaveFileNode SaveDataManager::Node(SettingsType key) { return (*saveFile_)[KeyOf(key)]; }

// ---- volumes ----

float SaveDataManager::Volume(SettingsType key) { return Node(key).AsFloat(); }

void SaveDataManager::SetVolume(SettingsType key, float value, const char* layer) {
  // Written so that NaN fails the check too.
  if (!(value >= 0.0f && value <= 1.0f)) throw engine::ArgumentOutOfRangeException("", kVolumeRange);
  Node(key) = value;
  applySettingsChange(key);
  if (layer && S().layerVolume) S().layerVolume(layer, value);
}

float SaveDataManager::backgroundVolume() { return Volume(SettingsType::BACKGROUND_VOLUME); }
void SaveDataManager::backgroundVolume(float v) { SetVolume(SettingsType::BACKGROUND_VOLUME, v, "BACKGROUND"); }
float SaveDataManager::sfxVolume() { return Volume(SettingsType::SFX_VOLUME); }
void SaveDataManager::sfxVolume(float v) { SetVolume(SettingsType::SFX_VOLUME, v, "SFX"); }
float SaveDataManager::voiceVolume() { return Volume(SettingsType::VOICE_VOLUME); }
void SaveDataManager::voiceVolume(float v) { SetVolume(SettingsType::VOICE_VOLUME, v, "VOICE"); }
float SaveDataManager::MovieVolume() { return Volume(SettingsType::MOVIE_VOLUME); }
void SaveDataManager::MovieVolume(float v) { SetVolume(SettingsType::MOVIE_VOLUME, v, nullptr); }

// ---- flags ----

bool SaveDataManager::Flag(SettingsType key) { return Node(key).AsBool(); }
void SaveDataManager::SetFlag(SettingsType key, bool value) {
  Node(key) = value;
  applySettingsChange(key);
}

bool SaveDataManager::playedIntro() { return Flag(SettingsType::PLAYED_INTRO); }
void SaveDataManager::playedIntro(bool v) { SetFlag(SettingsType::PLAYED_INTRO, v); }
bool SaveDataManager::OfflineVideoStorage() { return Flag(SettingsType::OFFLINE_VIDEO); }
void SaveDataManager::OfflineVideoStorage(bool v) { SetFlag(SettingsType::OFFLINE_VIDEO, v); }
bool SaveDataManager::GGSAskState() { return Flag(SettingsType::GGS_ASK_STATE); }
void SaveDataManager::GGSAskState(bool v) { SetFlag(SettingsType::GGS_ASK_STATE, v); }
bool SaveDataManager::GGSAutoLogin() { return Flag(SettingsType::GGS_AUTO_LOGIN); }
void SaveDataManager::GGSAutoLogin(bool v) { SetFlag(SettingsType::GGS_AUTO_LOGIN, v); }
bool SaveDataManager::AcceptedPrivacyPolicy() { return Flag(SettingsType::ACCEPTED_PRIVACY_POLICY); }
void SaveDataManager::AcceptedPrivacyPolicy(bool v) { SetFlag(SettingsType::ACCEPTED_PRIVACY_POLICY, v); }

// ---- quality, resolution, video ----

std::int32_t SaveDataManager::QualityLevel() {
  const std::int32_t stored = Node(SettingsType::QUALITY).AsInt();
  const int n = QualityCount();
  if (stored >= 0 && stored < n) return stored;
  // A foreign or damaged document: the platform's own level, never a failure at start.
  const std::int32_t current = engine::QualitySettings::GetQualityLevel();
  engine::Log::Warning("Stored quality level " + std::to_string(stored) + " is out of range, using " + std::to_string(current) + ".");
  return current;
}

void SaveDataManager::QualityLevel(std::int32_t value) {
  const int n = QualityCount();
  if (value < 0 || value >= n)
    throw engine::ArgumentOutOfRangeException("", "Invalid value, must be between 0 and " + std::to_string(n) + "!");
  Node(SettingsType::QUALITY) = value;
  applySettingsChange(SettingsType::QUALITY);
}

std::string SaveDataManager::QualityLevelName() {
  const auto& names = engine::QualitySettings::names();
  const std::int32_t q = QualityLevel();
  return q >= 0 && q < static_cast<std::int32_t>(names.size()) ? names[static_cast<std::size_t>(q)] : std::string();
}

Common::Resolution SaveDataManager::resolution() {
  return Common::StringUtils::stringToResolution(Node(SettingsType::RESOLUTION).AsString());
}

void SaveDataManager::resolution(Common::Resolution value) {
  Node(SettingsType::RESOLUTION) = Common::StringUtils::resolutionToString(value);
  applySettingsChange(SettingsType::RESOLUTION);
}

Common::Resolution SaveDataManager::getActualCurrentResolution() {
  return Common::Resolution{engine::Screen::width(), engine::Screen::height()};
}

std::int32_t SaveDataManager::MobileVideoLoadMode() { return Node(SettingsType::MOBILE_VIDEO_LOAD_MODE).AsInt(); }
void SaveDataManager::MobileVideoLoadMode(std::int32_t v) {
  Node(SettingsType::MOBILE_VIDEO_LOAD_MODE) = v;
  applySettingsChange(SettingsType::MOBILE_VIDEO_LOAD_MODE);
}

D::AndroidVideoAPI SaveDataManager::AndroidVideoAPI() {
  const std::string key = KeyOf(SettingsType::ANDROID_VIDEO_API);
  if (!saveFile_->HasFlag(key)) return D::AndroidVideoAPI::EXO_PLAYER;
  const std::int32_t stored = (*saveFile_)[key].AsInt();
  if (stored == 0 || stored == 1) return static_cast<D::AndroidVideoAPI>(stored);
  engine::Log::Warning("Stored Android video API " + std::to_string(stored) + " is unknown, using EXO_PLAYER.");
  return D::AndroidVideoAPI::EXO_PLAYER;
}

void SaveDataManager::AndroidVideoAPI(D::AndroidVideoAPI value) {
  if (value == AndroidVideoAPI()) return;
  Node(SettingsType::ANDROID_VIDEO_API) = static_cast<std::int32_t>(value);
  applySettingsChange(SettingsType::ANDROID_VIDEO_API);
}

D::WindowsVideoAPI SaveDataManager::WindowsVideoAPI() {
  const std::string key = KeyOf(SettingsType::WINDOWS_VIDEO_API);
  if (!saveFile_->HasFlag(key)) return D::DEFAULT_WINDOWS_VIDEO_API;
  const std::string stored = (*saveFile_)[key].AsString();
  if (auto api = D::WindowsVideoAPIFromName(stored)) return *api;
  engine::Log::Warning("Stored Windows video API \"" + stored + "\" is unknown, using FORCE_MF_HW.");
  return D::DEFAULT_WINDOWS_VIDEO_API;
}

void SaveDataManager::WindowsVideoAPI(D::WindowsVideoAPI value) {
  const std::string_view name = D::WindowsVideoAPIName(value);
  if (name.empty()) throw engine::ArgumentOutOfRangeException("value");
  Node(SettingsType::WINDOWS_VIDEO_API) = std::string(name);
  applySettingsChange(SettingsType::WINDOWS_VIDEO_API);
}

// ---- custom flags ----

void SaveDataManager::SetCustomValue(const std::string& name, const D::CustomFlagValue* value) {
  if (D::SettingsTypeFromName(name))
    throw engine::ArgumentException("Invalid custom flag name, cannot be the same as a flag name defined in SettingsType!");
  if (Common::StringUtils::isInt(name)) throw engine::ArgumentException("Custom flag name cannot be number.");
  if (!value) ThrowInvalidCustomType();
  auto node = (*saveFile_)[name];
  std::visit([&](const auto& v) { node = v; }, *value);
  saveFile_->Flush();
}

bool SaveDataManager::GetCustomValue(const std::string& name, D::CustomFlagValue& value) {
  if (!saveFile_->HasFlag(name)) {
    std::visit([](auto& v) { v = std::decay_t<decltype(v)>{}; }, value);
    engine::Log::Warning("Custom flag was not defined, returning null/0/false");
    return false;
  }
  auto node = (*saveFile_)[name];
  std::visit(
      [&](auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) v = node.AsString();
        else if constexpr (std::is_same_v<T, std::int32_t>) v = node.AsInt();
        else if constexpr (std::is_same_v<T, bool>) v = node.AsBool();
        else v = node.AsFloat();
      },
      value);
  return true;
}

}  // namespace KivUtils::Interface::Data
