#pragma once
// The shared closing of every game: plays the game's spoken conclusion on "VOICE" and offers to play
// the game again ("Din nou") or to go on ("Continuă": in the chapter the game came from, else the main
// menu). One press is taken.
#include <memory>

#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"
#include "framework/sound/sound_manager.h"

namespace engine {
class AudioClip;
}

class Outro : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> continuaButton;
  engine::Ref<engine::SceneObject> replayButton;
  std::shared_ptr<engine::AudioClip> outroAudioClip;
  KivUtils::Sound::SoundManager* soundManager = nullptr;
  std::shared_ptr<KivUtils::Sound::SoundClip> soundClip;
  bool canClick = true;

  void Start() override;
  void Replay(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  void Continue(engine::SceneObject* target, KivUtils::Events::MouseEventType type);

  static void Describe(engine::Fields<Outro>& f) {
    f.Field("continuaButton", &Outro::continuaButton).Field("replayButton", &Outro::replayButton);
  }
};
ENGINE_COMPONENT(Outro, engine::Component)
