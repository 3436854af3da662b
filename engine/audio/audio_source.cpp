/*
 * Gives a scene object a voice in the mixer and changes it only under a lock, since the mix may
 * run on another thread. Getters and setters go through With, which locks the mixer, or the
 * source's own mutex when the voice is in no mixer. Mix moves the play position forward, so a
 * source can stop by itself between two calls. OnDisable stops the voice; OnDestroy also takes it
 * out of the mixer.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace engine {

using State = audio::Voice::State;

AudioSource::AudioSource() {
  // Registered once; a voice costs nothing in the mix while it is not playing.
  if (auto m = Audio::mixer()) {
    mixer_ = m;
    voice_ = m->AddVoice();
  } else {
    voice_ = std::make_shared<audio::Voice>();
  }
}

AudioSource::~AudioSource() { Release(); }

void AudioSource::Release() {
  if (auto m = mixer_.lock()) m->RemoveVoice(voice_);
  // Cleared so that the destructor's call after OnDestroy does nothing, and With turns to the
  // detached mutex.
  mixer_.reset();
}

// fn runs with a non-recursive mutex held, so it must not call another accessor of the source or
// mixer. The definition stays above its callers because its auto return type has to be deduced
// first.
template <class F>
auto AudioSource::With(F&& fn) const {
  if (auto m = mixer_.lock()) return m->With(voice_, fn);
  std::lock_guard g(detached_);
  return fn(*voice_);
}

std::shared_ptr<AudioClip> AudioSource::clip() const {
  return With([](audio::Voice& v) { return v.clip; });
}
void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
  With([&](audio::Voice& v) {
    // Setting the same clip again neither stops nor rewinds it.
    if (v.clip == c) return 0;
    v.clip = std::move(c);
    v.state = State::Stopped;
    v.frame = 0;
    return 0;
  });
}
float AudioSource::volume() const {
  return With([](audio::Voice& v) { return v.volume; });
}
void AudioSource::SetVolume(float vol) {
  // clamp would let NaN through, and a NaN sample would spoil the whole mixed block.
  const float c = std::isnan(vol) ? 0.0f : std::clamp(vol, 0.0f, 1.0f);
  With([&](audio::Voice& v) { return v.volume = c; });
}
bool AudioSource::loop() const {
  return With([](audio::Voice& v) { return v.loop; });
}
void AudioSource::SetLoop(bool on) {
  With([&](audio::Voice& v) { return v.loop = on; });
}
bool AudioSource::mute() const {
  return With([](audio::Voice& v) { return v.mute; });
}
void AudioSource::SetMute(bool on) {
  With([&](audio::Voice& v) { return v.mute = on; });
}
std::shared_ptr<AudioMixerGroup> AudioSource::outputAudioMixerGroup() const {
  return With([](audio::Voice& v) { return v.group; });
}
void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> g) {
  With([&](audio::Voice& v) {
    v.group = std::move(g);
    return 0;
  });
}

void AudioSource::Play() {
  if (!alive() || !isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source");
    return;
  }
  With([](audio::Voice& v) {
    if (!v.clip) return 0;
    // A paused or stopped source starts where it stands, but one placed at the clip's end rewinds.
    // A source already playing is not restarted.
    if (v.state != State::Playing && v.frame >= v.clip->samples()) v.frame = 0;
    v.state = State::Playing;
    return 0;
  });
}

void AudioSource::Pause() {
  With([](audio::Voice& v) {
    if (v.state == State::Playing) v.state = State::Paused;
    return 0;
  });
}

void AudioSource::UnPause() {
  With([](audio::Voice& v) {
    if (v.state == State::Paused) v.state = State::Playing;
    return 0;
  });
}

void AudioSource::Stop() {
  With([](audio::Voice& v) {
    v.state = State::Stopped;
    v.frame = 0;
    v.levels = {};
    return 0;
  });
}

bool AudioSource::isPlaying() const {
  return With([](audio::Voice& v) { return v.state == State::Playing; });
}
bool AudioSource::isPaused() const {
  return With([](audio::Voice& v) { return v.state == State::Paused; });
}

float AudioSource::time() const {
  return static_cast<float>(static_cast<double>(timeSamples()) / AudioClip::kRate);
}
void AudioSource::SetTime(float seconds) {
  const double s = std::isnan(seconds) ? 0.0 : static_cast<double>(seconds);
  // Rounding, not truncating, leads a value read from time() back to the same frame when the float
  // falls just under it.
  SetTimeSamples(std::llround(std::max(0.0, s) * AudioClip::kRate));
}
std::int64_t AudioSource::timeSamples() const {
  return With([](audio::Voice& v) { return v.frame; });
}
void AudioSource::SetTimeSamples(std::int64_t frame) {
  With([&](audio::Voice& v) {
    const std::int64_t end = v.clip ? v.clip->samples() : 0;
    // The end itself is allowed: on the next Mix a playing source there wraps to 0 if looping and
    // stops if not. Without a clip the position is 0.
    v.frame = std::clamp<std::int64_t>(frame, 0, end);
    return 0;
  });
}

AudioLevels AudioSource::levels() const {
  return With([](audio::Voice& v) { return v.levels; });
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}
// Disabling a source (or deactivating its object) stops it, as destroying it silences it.
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() {
  Stop();
  Release();
}

void AudioSource::Describe(Fields<AudioSource>& f) {
  // Properties go through the setters, so clamping and stopping apply here too; playOnAwake is a
  // plain field because the mix never reads it.
  f.Property("clip", &AudioSource::clip, &AudioSource::SetClip)
      .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
      .Property("loop", &AudioSource::loop, &AudioSource::SetLoop)
      .Property("mute", &AudioSource::mute, &AudioSource::SetMute)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Method("Play", &AudioSource::Play)
      .Method("Pause", &AudioSource::Pause)
      .Method("Stop", &AudioSource::Stop);
}

}  // namespace engine
