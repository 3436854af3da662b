#pragma once
// Access to the running engine's mixer and device. The audio module opens the SDL device, or the
// virtual one when the engine asks for virtual audio (tests, headless runs) or no device can be opened.
#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"

namespace engine {

class Audio {
 public:
  // The mixer of the running engine; null when none runs.
  static std::shared_ptr<AudioMixer> mixer();
  static AudioDevice* device();
  // The virtual device when that is the one in use, else null.
  static VirtualAudioDevice* virtualDevice();
  static AudioLevels masterLevels();
};

}  // namespace engine
