// The real-time device: SDL's audio thread pulls from the mixer while the main thread changes voices.
// Runs on SDL's "dummy" driver in the tests, which calls back like a sound card without making sound.
#include <gtest/gtest.h>
#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"

namespace engine {
namespace {

TEST(SdlAudioDevice, MixesOnItsOwnThreadWhileTheMainThreadChangesVoices) {
  auto mixer = std::make_shared<AudioMixer>();
  auto clip = AudioClip::Create("tone", 1, std::vector<std::int16_t>(AudioClip::kRate, 4000));
  auto voice = mixer->AddVoice();
  mixer->With(voice, [&](audio::Voice& v) {
    v.clip = clip;
    v.loop = true;
    v.state = audio::Voice::State::Playing;
    return 0;
  });
  // Machines without a sound card still have SDL's dummy driver, which calls back in real time.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  std::string why;
  auto device = SdlAudioDevice::Open(mixer, &why);
  if (!device) GTEST_SKIP() << "no SDL audio driver here: " << why;
  EXPECT_TRUE(device->realTime());
  // Bounded wait for the device's thread to have pulled some buffers.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::int64_t frame = 0;
  int changes = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    frame = mixer->With(voice, [](audio::Voice& v) { return v.frame; });
    // Meanwhile the main thread keeps adding, changing and removing voices.
    auto extra = mixer->AddVoice();
    mixer->With(extra, [&](audio::Voice& v) {
      v.clip = clip;
      v.state = audio::Voice::State::Playing;
      v.volume = 0.1f * static_cast<float>(changes % 10);
      return 0;
    });
    mixer->RemoveVoice(extra);
    ++changes;
    if (frame > 4096 && changes > 100) break;
    std::this_thread::yield();
  }
  EXPECT_GT(frame, 4096);
  EXPECT_GT(mixer->masterLevels().peak, 0.0f);
  device.reset();  // closing stops the callbacks before the mixer can go
  const std::int64_t after = mixer->With(voice, [](audio::Voice& v) { return v.frame; });
  const std::int64_t later = mixer->With(voice, [](audio::Voice& v) { return v.frame; });
  EXPECT_EQ(after, later);
}

}  // namespace
}  // namespace engine
