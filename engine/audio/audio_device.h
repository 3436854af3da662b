#pragma once
// Where the mixer's signal goes. The SDL device plays it in real time from SDL's audio thread; the
// virtual device mixes exactly the samples of each frame's time at the end of the frame, so runs are
// deterministic, and keeps what it mixed for tests to read.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual const char* name() const = 0;
  // True when the device plays on its own clock.
  virtual bool realTime() const = 0;
  // Called at the end of every frame with the engine's real-time clock (seconds since start).
  virtual void EndFrame(double /*clock*/) {}
};

class VirtualAudioDevice final : public AudioDevice {
 public:
  explicit VirtualAudioDevice(std::shared_ptr<AudioMixer> mixer);
  const char* name() const override { return "virtual"; }
  bool realTime() const override { return false; }
  // Mixes up to the clock: the frames of the time since the last call, rounded on the running total.
  void EndFrame(double clock) override;

  // Sample frames mixed since the device started.
  std::int64_t framesMixed() const { return mixed_; }
  // Frames mixed at the last frame's end.
  int lastBlockFrames() const { return lastBlock_; }
  // Keeps every mixed sample (interleaved stereo) from now on, until StopCapture.
  void StartCapture();
  void StopCapture();
  const std::vector<float>& captured() const { return capture_; }

 private:
  std::shared_ptr<AudioMixer> mixer_;
  std::int64_t mixed_ = 0;
  int lastBlock_ = 0;
  std::vector<float> block_;
  bool capturing_ = false;
  std::vector<float> capture_;
};

// Whether a line on standard error is the sound back-end's own noise while it probes for a card (kept
// off the console while a device opens); every other line is passed on.
bool IsSoundBackendNoise(std::string_view line);

class SdlAudioDevice final : public AudioDevice {
 public:
  // Opens the default output, paused (Resume starts the mixer's calls); none (with the reason) when there
  // is no usable device. Safe on a worker thread while the main thread runs frames: nothing calls the
  // mixer before Resume, and what other threads write to standard error meanwhile still reaches it.
  static std::unique_ptr<SdlAudioDevice> Open(std::shared_ptr<AudioMixer> mixer, std::string* error);
  // Starts playing: from now on SDL's audio thread calls the mixer.
  void Resume();
  ~SdlAudioDevice() override;
  const char* name() const override { return "sdl"; }
  bool realTime() const override { return true; }

 private:
  SdlAudioDevice() = default;
  static void Callback(void* self, unsigned char* stream, int len);
  std::shared_ptr<AudioMixer> mixer_;
  std::uint32_t device_ = 0;
  bool ownsSubsystem_ = false;
};

}  // namespace engine
