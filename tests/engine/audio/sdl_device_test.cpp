// The real-time device: SDL's audio thread pulls from the mixer while the main thread changes voices.
// Runs on SDL's "dummy" driver in the tests, which calls back like a sound card without making sound.
#include <gtest/gtest.h>
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/io/stderr_capture.h"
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

TEST(SdlAudioDevice, OnlyTheBackendsNoiseIsKeptOffStandardError) {
  struct Case {
    const char* line;
    bool noise;
  };
  const Case cases[] = {
      {"ALSA lib confmisc.c:855:(parse_card) cannot find card '0'", true},
      {"ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default", true},
      {"Cannot connect to server socket err = No such file or directory", true},
      {"jack server is not running or cannot be started", true},
      {"JackShmReadWritePtr::~JackShmReadWritePtr - Init not done for -1, skipping unlock", true},
      {"[Warning] No audio device", false},
      {"trace film first_frame 1234.5", false},
      {"engine/video/video_player.cpp:12:3: runtime error: signed integer overflow", false},
      {"==4242==ERROR: AddressSanitizer: heap-use-after-free", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSoundBackendNoise(c.line), c.noise) << c.line;
}

// The device opens on a worker while the main thread runs frames and writes its marks: standard error is
// the whole process's, so whatever another thread writes while the back-end probes for a card (here ALSA,
// which finds none on a machine without one) still comes out, every line of it.
TEST(SdlAudioDevice, LinesOfOtherThreadsWrittenWhileTheCardOpensAreKept) {
  StderrCapture outer;
  std::atomic<bool> opening{true};
  std::atomic<int> written{0};
  std::thread writer([&] {
    // Writes from before the open starts until after it ends, so some lines fall inside it.
    for (int i = 0; opening.load() || i < 10; ++i) {
      std::fprintf(stderr, "mark %d\n", i);
      written.store(i + 1);
      std::this_thread::yield();
    }
  });
  while (written.load() < 10) std::this_thread::yield();
  // Over the tests' SDL_AUDIODRIVER=dummy, for this open only.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "alsa", SDL_HINT_OVERRIDE);
  std::string why;
  auto device = SdlAudioDevice::Open(std::make_shared<AudioMixer>(), &why);
  device.reset();
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  opening.store(false);
  writer.join();
  const std::string text = outer.Take();
  std::set<int> seen;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_EQ(line.rfind("ALSA lib ", 0), std::string::npos) << line;
    int n = -1;
    if (std::sscanf(line.c_str(), "mark %d", &n) == 1) seen.insert(n);
  }
  // ALSA writes each of its messages in pieces, so a line written between two pieces of one goes with that
  // message; every other line comes out.
  EXPECT_GE(static_cast<int>(seen.size()), written.load() - 8);
}

}  // namespace
}  // namespace engine
