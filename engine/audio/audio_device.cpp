#include "engine/audio/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/audio/audio_mixer.h"
#include "engine/io/stderr_capture.h"

namespace engine {

bool IsSoundBackendNoise(std::string_view line) {
  // ALSA's configuration and probing messages, and the JACK client's when no server runs.
  for (const char* prefix : {"ALSA lib ", "Cannot connect to server", "jack server is not running", "JackShm"})
    if (line.substr(0, std::strlen(prefix)) == prefix) return true;
  return false;
}

VirtualAudioDevice::VirtualAudioDevice(std::shared_ptr<AudioMixer> mixer) : mixer_(std::move(mixer)) {}

void VirtualAudioDevice::EndFrame(double clock) {
  // Rounding the running total (not each frame) keeps the sum exact over any number of frames.
  const std::int64_t target = std::llround(clock * AudioMixer::kRate);
  const int n = static_cast<int>(std::max<std::int64_t>(0, target - mixed_));
  lastBlock_ = n;
  if (n == 0) return;
  block_.resize(static_cast<std::size_t>(n) * 2);
  mixer_->Mix(block_.data(), n);
  mixed_ += n;
  if (capturing_) capture_.insert(capture_.end(), block_.begin(), block_.end());
}

void VirtualAudioDevice::StartCapture() {
  capturing_ = true;
  capture_.clear();
}
void VirtualAudioDevice::StopCapture() { capturing_ = false; }

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::shared_ptr<AudioMixer> mixer, std::string* error) {
  std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
  d->mixer_ = std::move(mixer);
  // The back-end's own complaints while it looks for a card stay off the console; a missing device is
  // reported once, by the caller. Standard error is the whole process's: every other line written
  // meanwhile (log lines, marks, reports of other threads) is passed on.
  struct Quiet {
    StderrCapture capture;
    ~Quiet() {
      const std::string text = capture.Take();
      std::size_t at = 0;
      while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + at, end - at);
        if (!IsSoundBackendNoise(line)) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        at = end + 1;
      }
    }
  } quiet;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (error) *error = SDL_GetError();
      return nullptr;
    }
    d->ownsSubsystem_ = true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = AudioMixer::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioMixer::kChannels;
  // About 10 ms: low latency, and the callback only sums what the main thread already set up.
  want.samples = 512;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = d.get();
  d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (d->device_ == 0) {
    if (error) *error = SDL_GetError();
    if (d->ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d->ownsSubsystem_ = false;
    return nullptr;
  }
  return d;
}

void SdlAudioDevice::Resume() {
  if (device_) SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int len) {
  auto* d = static_cast<SdlAudioDevice*>(self);
  float* out = reinterpret_cast<float*>(stream);
  const int frames = len / static_cast<int>(sizeof(float) * AudioMixer::kChannels);
  d->mixer_->Mix(out, frames);
  for (int i = 0; i < frames * AudioMixer::kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
