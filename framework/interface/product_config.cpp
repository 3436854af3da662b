#include "framework/interface/product_config.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"
#include "engine/audio/audio_mixer.h"
#include "framework/common/string_utils.h"
#include "framework/data/crypto.h"
#include "framework/data/save_data_manager.h"
#include "framework/data/settings_startup.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/sound/sound_manager.h"

namespace KivUtils::Interface {
namespace {
engine::Ref<ProductConfig> g_instance;
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.ProductConfig", [] { g_instance.reset(); });
  return true;
}();
}  // namespace

void ProductConfig::Describe(engine::Fields<ProductConfig>& f) {
  f.Field("PRODUCT_NAME", &ProductConfig::PRODUCT_NAME)
      .Field("PACKAGE_NAME", &ProductConfig::PACKAGE_NAME)
      .Field("PRODUCT_ID", &ProductConfig::PRODUCT_ID)
      .Field("VERSION_STRING", &ProductConfig::VERSION_STRING)
      .Field("SAVEFILE_FOLDER_NAME", &ProductConfig::SAVEFILE_FOLDER_NAME)
      .Field("SETTINGS_FILE_NAME", &ProductConfig::SETTINGS_FILE_NAME)
      .Field("STREAMING_URL_BASE", &ProductConfig::STREAMING_URL_BASE)
      .Field("DOWNLOAD_URL_BASE", &ProductConfig::DOWNLOAD_URL_BASE)
      .Field("CRASH_REPORTING_UUID", &ProductConfig::CRASH_REPORTING_UUID)
      .Field("UPDATER_PACKAGE_SUFFIX", &ProductConfig::UPDATER_PACKAGE_SUFFIX)
      .Field("chapters", &ProductConfig::chapters)
      .Field("_isDebugConfig", &ProductConfig::_isDebugConfig)
      .Field("showVersionText", &ProductConfig::showVersionText)
      .Field("versionDisplayAlignment", &ProductConfig::versionDisplayAlignment)
      .Field("defaultAudioMixer", &ProductConfig::defaultAudioMixer)
      .Field("saveDocumentKey", &ProductConfig::saveDocumentKey)
      .Order(-1000);  // the rest of the first scene reads it from its own creation on
}

ProductConfig* ProductConfig::getInstance() { return g_instance.get(); }

std::optional<std::string> ProductConfig::GetUpdatePackageSuffix(const std::optional<std::string>& suffix) {
  if (!suffix) return std::nullopt;
  const std::string trimmed = Common::StringUtils::Trim(*suffix);
  if (trimmed.empty()) return std::nullopt;
  std::string lower = trimmed;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "undefined") return std::nullopt;
  return trimmed;
}

std::vector<std::string> ProductConfig::UndefinedNames() const {
  std::vector<std::string> names;
  const std::pair<const char*, const std::string*> fields[] = {
      {"PRODUCT_NAME", &PRODUCT_NAME},
      {"PACKAGE_NAME", &PACKAGE_NAME},
      {"PRODUCT_ID", &PRODUCT_ID},
      {"VERSION_STRING", &VERSION_STRING},
      {"SAVEFILE_FOLDER_NAME", &SAVEFILE_FOLDER_NAME},
      {"SETTINGS_FILE_NAME", &SETTINGS_FILE_NAME},
      {"STREAMING_URL_BASE", &STREAMING_URL_BASE},
      {"DOWNLOAD_URL_BASE", &DOWNLOAD_URL_BASE},
      {"CRASH_REPORTING_UUID", &CRASH_REPORTING_UUID},
      {"UPDATER_PACKAGE_SUFFIX", &UPDATER_PACKAGE_SUFFIX},
  };
  for (const auto& [name, value] : fields)
    if (*value == kUndefined) names.emplace_back(name);
  if (chapters.empty()) names.emplace_back("chapters");
  return names;
}

void ProductConfig::Awake() {
  engine::Log::Info("VERSION:" + VERSION_STRING);
  engine::DontDestroyOnLoad(&sceneObject());
  g_instance = engine::Ref<ProductConfig>(this);
  const auto undefined = UndefinedNames();
  if (!undefined.empty() && sceneObject().name() != "CONFIG_DEBUG") {
    std::string joined;
    for (const auto& n : undefined) joined += (joined.empty() ? "" : ",") + n;
    engine::Log::Warning("The following are/is UNDEFINED: " + joined);
  }
  // Entry i of the action list's chapters is built from chapters[i].
  for (const auto& chapter : chapters) InterfacePlayList::ActionList::AddCapitol(chapter.Clone().elements);
  if (!saveDocumentKey.empty()) KivUtils::Data::Crypto::SetProductKey(saveDocumentKey);
  Sound::SoundManager::OnSoundManagerCreated().Add(this, &ProductConfig::SoundManagerCreated);
  Sound::SoundManager::setMixer(defaultAudioMixer.empty() ? nullptr : engine::AudioMixerGroup::Create(defaultAudioMixer));
  // Settings setters write a changed volume into the layer of the same name.
  Interface::Data::SaveDataManager::SetLayerVolumeSetter([](const std::string& layer, float volume) {
    if (auto l = Sound::SoundManager::getInstance()->getLayerByName(layer)) l->SetVolume(volume);
  });
}

void ProductConfig::SoundManagerCreated(Sound::SoundManager* sManager) {
  engine::Log::Info("Sound Manager recreated aplying volume!");
  Interface::Data::SettingsStartup::ApplyVolumesToNewSoundManager([sManager](const std::string& layer, float volume) {
    if (auto l = sManager->getLayerByName(layer)) l->SetVolume(volume);
  });
}

void ProductConfig::OnDestroy() {
  Sound::SoundManager::OnSoundManagerCreated().Remove(this, &ProductConfig::SoundManagerCreated);
  if (g_instance.get() == this) g_instance.reset();
}

}  // namespace KivUtils::Interface
