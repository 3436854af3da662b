/*
 * Carries stored volumes from a settings object to the sound layers in two ways. Apply pushes the
 * volumes in one pass, while a bound instance listens for changes and passes on the one that
 * changed. Both read through StoredVolume, which ties layer names to settings values.
 */
#include "framework/sound/layer_volume_binding.h"

#include <cstring>

#include "framework/sound/sound_manager.h"

namespace KivUtils::Sound {

using KivUtils::Data::SettingsType;

// Both arrays hold the same three names. The order matters to listeners, because each SetVolume
// raises its layer's change event at once.
const std::array<const char*, 3> LayerVolumeBinding::kStartOrder = {SoundManager::BACKGROUND, SoundManager::SFX, SoundManager::VOICE};
const std::array<const char*, 3> LayerVolumeBinding::kNewManagerOrder = {SoundManager::SFX, SoundManager::VOICE, SoundManager::BACKGROUND};

LayerVolumeBinding::~LayerVolumeBinding() { Unbind(); }

void LayerVolumeBinding::Bind(KivUtils::Data::ISettings& settings) {
  // Dropping the old subscription first keeps a second Bind, even to the same object, from
  // handling each change twice.
  Unbind();
  settings_ = &settings;
  token_ = settings.SettingsChanged().Add([this](SettingsType t) { OnSettingsChanged(t); });
}

void LayerVolumeBinding::Unbind() {
  // Uses the stored raw pointer, so the settings object must still exist here; if it went first,
  // Forget has to be called instead.
  if (settings_ && token_) settings_->SettingsChanged().Remove(token_);
  settings_ = nullptr;
  token_ = 0;
}

bool LayerVolumeBinding::StoredVolume(KivUtils::Data::ISettings& s, const char* layer, float& volume) {
  // Compares the text, not the pointers, so a name from elsewhere matches too. For an unknown name
  // volume is left untouched.
  if (std::strcmp(layer, SoundManager::BACKGROUND) == 0) volume = s.backgroundVolume();
  else if (std::strcmp(layer, SoundManager::SFX) == 0) volume = s.sfxVolume();
  else if (std::strcmp(layer, SoundManager::VOICE) == 0) volume = s.voiceVolume();
  else return false;
  return true;
}

void LayerVolumeBinding::Apply(SoundManager& manager, KivUtils::Data::ISettings& settings, const std::array<const char*, 3>& order) {
  for (const char* name : order) {
    float volume = 0;
    if (!StoredVolume(settings, name, volume)) continue;
    if (auto layer = manager.getLayerByName(name)) layer->SetVolume(volume);
  }
}

void LayerVolumeBinding::OnSettingsChanged(SettingsType type) {
  const char* layer = type == SettingsType::BACKGROUND_VOLUME ? SoundManager::BACKGROUND
                      : type == SettingsType::SFX_VOLUME      ? SoundManager::SFX
                      : type == SettingsType::VOICE_VOLUME    ? SoundManager::VOICE
                                                              : nullptr;
  // Settings changes that concern no layer end here.
  if (!layer || !settings_) return;
  float volume = 0;
  StoredVolume(*settings_, layer, volume);
  if (auto l = SoundManager::getInstance()->getLayerByName(layer)) l->SetVolume(volume);
}

}  // namespace KivUtils::Sound
