#pragma once
// The shared opening of every game: shows the game's title card, plays its spoken introduction on
// "VOICE" and starts the game when the introduction ends or the child taps skip; the house goes back
// to the main menu. One press is taken.
#include <memory>

#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"
#include "framework/sound/sound_manager.h"
#include "framework/visual/object_sequence.h"

namespace engine {
class AudioClip;
}

class Intro : public engine::Component {
 public:
  // One child per chapter, each with a sequence of one title card per game; may be absent.
  engine::Ref<KivUtils::Visual::ObjectSequence> introImageSequence;
  std::shared_ptr<engine::AudioClip> introAudioClip;
  engine::Ref<engine::SceneObject> skipButton;
  engine::Ref<engine::SceneObject> backButton;
  KivUtils::Sound::SoundManager* soundManager = nullptr;
  std::shared_ptr<KivUtils::Sound::SoundClip> soundClip;
  bool canClick = true;

  void Start() override;

  void Skip(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  void DoBack(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  void DisableClick() { canClick = false; }
  void OnIntroSoundComplete(KivUtils::Sound::AudibleSound* sound);
  void StopAndCleanUpSounds();
  void LoadInterfaceLevel();
  void LoadGameLevel();

  static void Describe(engine::Fields<Intro>& f) {
    f.Field("introImageSequence", &Intro::introImageSequence)
        .Field("skipButton", &Intro::skipButton)
        .Field("backButton", &Intro::backButton);
  }

 private:
  void ShowCard(int chapter, int game);
  std::shared_ptr<KivUtils::Sound::AudibleSound> playing_;
};
ENGINE_COMPONENT(Intro, engine::Component)
