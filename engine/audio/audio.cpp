#include "engine/audio/audio.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"

namespace engine {
namespace {

class AudioSubsystem final : public Subsystem {
 public:
  const char* name() const override { return "audio"; }
  void Boot(Engine& e) override {
    mixer_ = std::make_shared<AudioMixer>();
    if (!e.config().virtualAudio) {
      std::string why;
      device_ = SdlAudioDevice::Open(mixer_, &why);
      // Without a device sound still advances with the frames, so positions and waits agree.
      if (!device_) Log::Warning("No audio device (" + why + "); sound is mixed but not heard");
    }
    if (!device_) device_ = std::make_unique<VirtualAudioDevice>(mixer_);
    bootClock_ = Time::unscaledTimeAsDouble();
    s_instance = this;
  }
  void Shutdown() override {
    device_.reset();  // the SDL device stops calling the mixer before it goes
    mixer_.reset();
    if (s_instance == this) s_instance = nullptr;
  }
  ~AudioSubsystem() override { Shutdown(); }
  // After the frame's updates and destroys, so what the frame changed is what it sounds like.
  void EndFrame(float) override {
    if (device_) device_->EndFrame(Time::unscaledTimeAsDouble() - bootClock_);
  }

  static inline AudioSubsystem* s_instance = nullptr;
  std::shared_ptr<AudioMixer> mixer_;
  std::unique_ptr<AudioDevice> device_;
  double bootClock_ = 0;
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
