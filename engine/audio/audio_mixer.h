#pragma once
// The engine's software mixer: every playing voice (a clip with its own position, volume and loop, or a
// stream of film sound) summed into one stereo float signal, with output groups and measured levels.
// Devices pull from it: the SDL device on its own thread, the virtual device at the end of each frame.
// The mixer never calls game code; voices are changed under its lock by the main thread.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// Peak and RMS of the last block of samples mixed (0..1 for an unclipped signal).
struct AudioLevels {
  float peak = 0;
  float rms = 0;
};

// An output group sources are routed to; its volume scales everything routed to it.
class AudioMixerGroup {
 public:
  static std::shared_ptr<AudioMixerGroup> Create(std::string name);
  const std::string& name() const { return name_; }
  float volume() const;
  void SetVolume(float v);
  // Levels of the group's sum (before its volume) in the last block mixed.
  AudioLevels levels() const;

 private:
  friend class AudioMixer;
  std::string name_;
  mutable std::mutex m_;
  float volume_ = 1;
  AudioLevels levels_;
};

namespace audio {

// Streamed stereo float frames (film sound): a producer pushes, the mixer pulls. Thread-safe.
class StreamBuffer {
 public:
  void Push(const float* stereo, int frames);
  // Up to frames into out; returns how many there were.
  int Read(float* out, int frames);
  void Clear();
  int available() const;
  // Frames the mixer has taken since the last Clear.
  std::int64_t consumed() const;

 private:
  mutable std::mutex m_;
  std::deque<float> data_;
  std::int64_t consumed_ = 0;
};

// One voice of the mixer. Fields are guarded by the mixer's lock.
struct Voice {
  enum class State { Stopped, Playing, Paused };
  std::shared_ptr<AudioClip> clip;
  std::shared_ptr<StreamBuffer> stream;
  std::shared_ptr<AudioMixerGroup> group;
  std::int64_t frame = 0;
  float volume = 1;
  bool loop = false;
  bool mute = false;
  State state = State::Stopped;
  AudioLevels levels;
};

}  // namespace audio

class AudioMixer {
 public:
  static constexpr int kRate = AudioClip::kRate;
  static constexpr int kChannels = 2;

  std::shared_ptr<audio::Voice> AddVoice();
  void RemoveVoice(const std::shared_ptr<audio::Voice>& v);
  // Runs fn(voice) under the lock (the only way to touch a voice's fields).
  template <class F>
  auto With(const std::shared_ptr<audio::Voice>& v, F&& fn) {
    std::lock_guard g(m_);
    return fn(*v);
  }

  // Overwrites out with frames of interleaved stereo; voices move on by that many frames.
  void Mix(float* out, int frames);
  AudioLevels masterLevels() const;
  // Voices that exist / that are playing.
  int voiceCount() const;
  int playingCount() const;
  float masterVolume() const;
  void SetMasterVolume(float v);

 private:
  void MixVoice(audio::Voice& v, float* out, int frames);

  mutable std::mutex m_;
  std::vector<std::shared_ptr<audio::Voice>> voices_;
  std::vector<float> scratch_;
  struct GroupBus {
    AudioMixerGroup* group;
    std::vector<float> buffer;
  };
  std::vector<GroupBus> buses_;
  AudioLevels master_;
  float masterVolume_ = 1;
};

}  // namespace engine
