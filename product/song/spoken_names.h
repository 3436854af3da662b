#pragma once
// Spoken names of a scene's buttons: registers its clips on the "VOICE" layer when it is created, and
// again on every sound manager made while its scene lives (a closing scene resets the manager when it
// starts), so that every name sayer of the scene finds its clip (a clip's name is its button's name).
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/registry.h"

namespace KivUtils::Sound {
class SoundManager;
}

class SpokenNames : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> clips;

  void Awake() override;
  static void Describe(engine::Fields<SpokenNames>& f);

 private:
  void Register(KivUtils::Sound::SoundManager* manager);
};
ENGINE_COMPONENT(SpokenNames, engine::Component)
