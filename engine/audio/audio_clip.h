#pragma once
// A sound loaded into memory: 16-bit samples at the mixer's rate, mono or stereo. Loaded by resource
// path ("Sounds/Intros/c1i1" is resources/Sounds/Intros/c1i1.wav); its name is the file's base name.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  // Samples interleaved by channel, at AudioClip::kRate.
  static constexpr int kRate = 48000;

  // A clip from samples already at kRate (tests, generated sounds).
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, std::vector<std::int16_t> samples);
  // Decodes a sound file (WAV, and whatever else FFmpeg reads) into a clip; none on failure, with the reason.
  static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& file, std::string* error = nullptr);

  int channels() const { return channels_; }
  int frequency() const { return kRate; }
  // Sample frames (one sample per channel).
  std::int64_t samples() const { return frames_; }
  // Seconds.
  float length() const { return static_cast<float>(static_cast<double>(frames_) / kRate); }
  double lengthAsDouble() const { return static_cast<double>(frames_) / kRate; }
  const std::vector<std::int16_t>& data() const { return *data_; }

 private:
  int channels_ = 1;
  std::int64_t frames_ = 0;
  std::shared_ptr<const std::vector<std::int16_t>> data_;
};

template <>
struct AssetTraits<AudioClip> {
  static constexpr const char* folder = "resources";
  static std::vector<std::string> extensions() { return {".wav", ".ogg", ".mp3", ".flac"}; }
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);
};

namespace audio {

// Decoded PCM: 16-bit interleaved at the given rate and channel count (1 or 2).
struct Pcm {
  int channels = 0;
  std::vector<std::int16_t> samples;
};
// Decodes every audio frame of a file, resampled to rate, mono kept mono and the rest mixed to stereo.
std::optional<Pcm> DecodeFile(const std::filesystem::path& file, int rate, std::string* error);

}  // namespace audio

}  // namespace engine
