#include "framework/interface/startup_wiring.h"

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "framework/data/crypto.h"
#include "framework/data/save_data_manager.h"
#include "framework/interface/product_config.h"
#include "framework/sound/sound_manager.h"

namespace KivUtils::Interface {
namespace {

struct State {
  std::shared_ptr<const KivUtils::Data::IO::Common::ICrypto> cipher;
  std::unique_ptr<Sound::LayerVolumeBinding> binding;
  // At process exit the settings object may be gone before this: nothing is left to unsubscribe from.
  ~State() {
    if (binding) binding->Forget();
  }
};
State& S() {
  static State s;
  return s;
}
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.StartupWiring", [] {
    State& s = S();
    // The settings object is reset on its own; its event goes with it.
    if (s.binding) s.binding->Forget();
    s.binding.reset();
    s.cipher.reset();
  });
  return true;
}();

bool Configured(const std::string& v) { return !v.empty() && v != ProductConfig::kUndefined; }

}  // namespace

void StartupWiring::ProductConfigured(ProductConfig& config) {
  // The cipher with its key goes to the storage layers of the settings document.
  std::shared_ptr<const KivUtils::Data::IO::Common::ICrypto> cipher;
  if (const std::string problem = ProductConfig::DocumentKeyProblem(config.saveDocumentKey); !problem.empty())
    engine::Log::Error("ProductConfig.saveDocumentKey: " + problem + " Save documents use the demo product's key.");
  else if (!config.saveDocumentKey.empty())
    cipher = std::make_shared<KivUtils::Data::Crypto>(KivUtils::Data::DocumentKey(config.saveDocumentKey));
  if (!cipher) cipher = std::make_shared<KivUtils::Data::Crypto>();
  S().cipher = cipher;
  Interface::Data::SaveDataManager::SetStorage({Configured(config.SAVEFILE_FOLDER_NAME) ? config.SAVEFILE_FOLDER_NAME : "",
                                                Configured(config.SETTINGS_FILE_NAME) ? config.SETTINGS_FILE_NAME : "", cipher});
  // The sound side: its mixer, and the stored volumes for every manager made from now on.
  Sound::SoundManager::OnSoundManagerCreated().Add(&config, &ProductConfig::SoundManagerCreated);
  Sound::SoundManager::setMixer(config.defaultAudioMixer.empty() ? nullptr : engine::AudioMixerGroup::Create(config.defaultAudioMixer));
}

void StartupWiring::SettingsReady(KivUtils::Data::ISettings& settings) {
  volumeBinding().Bind(settings);
  Sound::LayerVolumeBinding::Apply(*Sound::SoundManager::getInstance(), settings, Sound::LayerVolumeBinding::kStartOrder);
}

std::shared_ptr<const KivUtils::Data::IO::Common::ICrypto> StartupWiring::documentCipher() {
  if (!S().cipher) S().cipher = std::make_shared<KivUtils::Data::Crypto>();
  return S().cipher;
}

Sound::LayerVolumeBinding& StartupWiring::volumeBinding() {
  if (!S().binding) S().binding = std::make_unique<Sound::LayerVolumeBinding>();
  return *S().binding;
}

}  // namespace KivUtils::Interface
