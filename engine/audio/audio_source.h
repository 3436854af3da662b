#pragma once
// Plays one clip on its scene object: volume, loop, play position, play / pause / stop. Play resumes a
// paused source from where it was; otherwise it plays from its position (0 after Stop or the clip's end).
// The source falls silent at once when it is disabled or destroyed, or its object is.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip() const;
  // A new clip stops the source and puts it at the start.
  void SetClip(std::shared_ptr<AudioClip> c);
  float volume() const;
  // 0..1.
  void SetVolume(float v);
  bool loop() const;
  void SetLoop(bool on);
  bool mute() const;
  void SetMute(bool on);
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup() const;
  void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> g);
  // Plays when enabled (scene-authored music).
  bool playOnAwake = false;

  void Play();
  void Pause();
  void UnPause();
  void Stop();
  // Playing now (false while paused or stopped).
  bool isPlaying() const;
  bool isPaused() const;
  // Play position in seconds; set clamps into 0..length.
  float time() const;
  void SetTime(float seconds);
  std::int64_t timeSamples() const;
  void SetTimeSamples(std::int64_t frame);
  // Peak and RMS of this source's part of the last block mixed (after its volume).
  AudioLevels levels() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Describe(Fields<AudioSource>& f);

 private:
  void Release();
  std::weak_ptr<AudioMixer> mixer_;
  std::shared_ptr<audio::Voice> voice_;
  // A voice not (or no longer) in a mixer: values kept, nothing heard.
  mutable std::mutex detached_;
  template <class F>
  auto With(F&& fn) const;
};

ENGINE_COMPONENT(AudioSource, Component)

}  // namespace engine
