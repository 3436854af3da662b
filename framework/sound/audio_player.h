#pragma once
// The song screen: shows the chapter's picture, plays the chapter's song ("Songs/cap" + chapter) on the
// "VOICE" layer with play, pause, stop, a seek bar and a volume slider shared with the films, and goes
// back to the chapter interface from its back button.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/ui/controls.h"
#include "framework/input/mouse_events.h"
#include "framework/sound/audible_sound.h"
#include "framework/sound/sound_clip.h"
#include "framework/visual/object_sequence.h"

namespace KivUtils::Sound {

class AudioPlayer : public engine::Component {
 public:
  // The chapter number whose song and picture are shown; 1 when the process starts.
  static inline int globalIndex = 1;

  engine::Ref<engine::SceneObject> backButton;
  engine::Ref<KivUtils::Visual::ObjectSequence> image;
  engine::Ref<engine::ui::Button> playButton;
  engine::Ref<engine::ui::Button> pauseButton;
  engine::Ref<engine::ui::Button> stopButton;
  engine::Ref<engine::ui::Slider> seekBar;
  engine::Ref<engine::ui::Slider> volume;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Play();
  void Pause();
  void Stop();
  // The volume slider's value: the song's source volume and the stored film volume.
  void OnVolume(float value);
  // CLICK on the back button: back to the chapter interface.
  void OnBack(engine::SceneObject* target, KivUtils::Events::MouseEventType type);

  bool seeking() const { return seeking_; }
  const std::shared_ptr<SoundClip>& mainClip() const { return mainClip_; }
  const std::shared_ptr<AudibleSound>& sound() const { return sound_; }

  static void Describe(engine::Fields<AudioPlayer>& f);

 private:
  void ShowPlay(bool playing);
  void OnSongComplete(AudibleSound* s);
  void Forget();

  bool seeking_ = false;
  std::shared_ptr<engine::AudioClip> loaded_;
  std::shared_ptr<SoundClip> mainClip_;
  std::shared_ptr<AudibleSound> sound_;
  engine::Event<AudibleSound*>::Token completeToken_ = 0;
  engine::Event<>::Token playToken_ = 0, pauseToken_ = 0, stopToken_ = 0, volumeToken_ = 0;
  engine::Ref<KivUtils::Events::MouseEventSystem> backEvents_;
};
ENGINE_COMPONENT(AudioPlayer, engine::Component)

}  // namespace KivUtils::Sound
