#include "product/song/spoken_names.h"

#include "framework/sound/sound_manager.h"

using KivUtils::Sound::SoundManager;

void SpokenNames::Describe(engine::Fields<SpokenNames>& f) { f.Field("clips", &SpokenNames::clips); }

void SpokenNames::Awake() {
  Register(SoundManager::getInstance());
  Listen(SoundManager::OnSoundManagerCreated(), &SpokenNames::Register);
}

void SpokenNames::Register(SoundManager* manager) {
  auto voice = manager->getLayerByName(SoundManager::VOICE);
  for (const auto& clip : clips) {
    if (!clip) continue;
    // A manager kept from an earlier visit may have the name already: the same clip stays, another
    // scene's clip of that name (a button named alike there) gives way to this scene's.
    if (auto old = voice ? voice->getSoundByName(clip->name) : nullptr) {
      if (old->Clip() == clip) continue;
      old->SetParentLayer(nullptr);
    }
    manager->addSound(clip, SoundManager::VOICE);
  }
}
