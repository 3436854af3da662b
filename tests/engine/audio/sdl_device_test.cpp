// The real-time device: SDL's audio thread pulls from the mixer while the main thread changes voices.
// Runs on SDL's "dummy" driver in the tests, which calls back like a sound card without making sound.
#include <gtest/gtest.h>
#include <SDL.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/testing/harness.h"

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
  // Opened paused: nothing calls the mixer until the device is resumed.
  EXPECT_EQ(mixer->With(voice, [](audio::Voice& v) { return v.frame; }), 0);
  device->Resume();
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

// The engine does not wait for the sound card before its first frame: sound starts on the virtual device
// (so positions move with the frames) and the card, opened on a worker, takes over once it is ready.
TEST(SdlAudioDevice, TheEngineOpensTheCardAfterTheFirstFrameAndHandsOver) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  testing::Harness::Options o;
  o.realAudioDevice = true;
  testing::Harness h(o);
  ASSERT_NE(Audio::device(), nullptr);
  EXPECT_STREQ(Audio::device()->name(), "virtual");
  h.Step();
  // Bounded: the worker's open is a few milliseconds on the dummy driver.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::string(Audio::device()->name()) == "virtual" && std::chrono::steady_clock::now() < deadline) {
    h.Step();
    std::this_thread::yield();
  }
  if (std::string(Audio::device()->name()) == "virtual") {
    // Only a device that could not be opened, said so in the log, leaves the virtual one in place.
    bool said = false;
    for (const auto& l : h.logs()) said = said || l.message.find("No audio device") != std::string::npos;
    ASSERT_TRUE(said) << "the card was neither handed over nor reported missing";
    GTEST_SKIP() << "no SDL audio driver here";
  }
  EXPECT_STREQ(Audio::device()->name(), "sdl");
  EXPECT_TRUE(Audio::device()->realTime());
  EXPECT_EQ(Audio::virtualDevice(), nullptr);
}

}  // namespace
}  // namespace engine
