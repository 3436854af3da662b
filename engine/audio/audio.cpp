#include "engine/audio/audio.h"

#include <SDL.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"

namespace engine {
namespace {

class AudioSubsystem final : public Subsystem {
 public:
  const char* name() const override { return "audio"; }
  // Sound starts on the virtual device, which keeps positions and waits moving with the frames. The real
  // device is opened on a worker once the first frame has been shown (looking for a card can take a tenth
  // of a second and more), and takes over at the end of the frame in which it is ready.
  void Boot(Engine& e) override {
    mixer_ = std::make_shared<AudioMixer>();
    device_ = std::make_unique<VirtualAudioDevice>(mixer_);
    wantDevice_ = !e.config().virtualAudio;
    bootClock_ = Time::unscaledTimeAsDouble();
    s_instance = this;
  }
  void Shutdown() override {
    if (opener_.joinable()) opener_.join();
    opened_.reset();
    device_.reset();  // the SDL device stops calling the mixer before it goes
    mixer_.reset();
    if (s_instance == this) s_instance = nullptr;
  }
  ~AudioSubsystem() override { Shutdown(); }
  // After the frame's updates and destroys, so what the frame changed is what it sounds like.
  void EndFrame(float) override {
    if (device_) device_->EndFrame(Time::unscaledTimeAsDouble() - bootClock_);
    if (!wantDevice_) return;
    if (!opener_.joinable()) {
      opener_ = std::thread([this, mixer = mixer_] {
        opened_ = SdlAudioDevice::Open(mixer, &openError_);
        SDL_TLSCleanup();  // SDL's per-thread state (its error text) of a thread SDL did not start
        ready_ = true;
      });
      return;
    }
    if (!ready_.load(std::memory_order_acquire)) return;
    opener_.join();
    wantDevice_ = false;
    if (opened_) {
      // The virtual device has mixed up to this frame's end; the card goes on from there.
      opened_->Resume();
      device_ = std::move(opened_);
    } else {
      // Without a device sound still advances with the frames, so positions and waits agree.
      Log::Warning("No audio device (" + openError_ + "); sound is mixed but not heard");
    }
  }

  static inline AudioSubsystem* s_instance = nullptr;
  std::shared_ptr<AudioMixer> mixer_;
  std::unique_ptr<AudioDevice> device_;
  double bootClock_ = 0;
  bool wantDevice_ = false;
  std::thread opener_;
  std::unique_ptr<SdlAudioDevice> opened_;
  std::string openError_;
  std::atomic<bool> ready_{false};
};

ENGINE_SUBSYSTEM(AudioSubsystem, 60)

}  // namespace

std::shared_ptr<AudioMixer> Audio::mixer() { return AudioSubsystem::s_instance ? AudioSubsystem::s_instance->mixer_ : nullptr; }
AudioDevice* Audio::device() { return AudioSubsystem::s_instance ? AudioSubsystem::s_instance->device_.get() : nullptr; }
VirtualAudioDevice* Audio::virtualDevice() { return dynamic_cast<VirtualAudioDevice*>(device()); }
AudioLevels Audio::masterLevels() {
  auto m = mixer();
  return m ? m->masterLevels() : AudioLevels{};
}

}  // namespace engine
