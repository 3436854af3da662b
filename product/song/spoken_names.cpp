#include "product/song/spoken_names.h"

#include "framework/sound/sound_manager.h"

using KivUtils::Sound::SoundManager;

void SpokenNames::Describe(engine::Fields<SpokenNames>& f) { f.Field("clips", &SpokenNames::clips); }

void SpokenNames::Awake() {
  SoundManager* manager = SoundManager::getInstance();
  auto voice = manager->getLayerByName(SoundManager::VOICE);
  for (const auto& clip : clips) {
    // A manager kept from an earlier visit already has the name.
    if (!clip || (voice && voice->hasSound(clip->name))) continue;
    manager->addSound(clip, SoundManager::VOICE);
  }
}
