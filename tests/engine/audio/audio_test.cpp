// Audio on the virtual device: what each frame mixes is exactly that frame's time, so positions,
// levels and captured samples can be checked to the sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

using testing::Harness;
constexpr int kFrame = AudioClip::kRate / 60;  // samples per frame at the harness's 60 frames a second

// A mono clip holding the same value everywhere.
std::shared_ptr<AudioClip> Constant(float value, double seconds) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * AudioClip::kRate),
                              static_cast<std::int16_t>(std::lround(value * 32768.0f)));
  return AudioClip::Create("constant", 1, std::move(s));
}

// A stereo clip whose samples spell their own frame index (left: low 15 bits, right: the rest), so a
// captured sample says which frame of the clip was heard.
std::shared_ptr<AudioClip> Ramp(double seconds) {
  const auto frames = static_cast<std::size_t>(seconds * AudioClip::kRate);
  std::vector<std::int16_t> s(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    s[2 * i] = static_cast<std::int16_t>(i & 0x7FFF);
    s[2 * i + 1] = static_cast<std::int16_t>(i >> 15);
  }
  return AudioClip::Create("ramp", 2, std::move(s));
}
// The clip frame a captured stereo frame came from.
long FrameAt(const std::vector<float>& cap, std::size_t frame) {
  const long lo = std::lround(cap[2 * frame] * 32768.0f);
  const long hi = std::lround(cap[2 * frame + 1] * 32768.0f);
  return hi << 15 | lo;
}

AudioSource* MakeSource(Harness& h, std::shared_ptr<AudioClip> clip, const char* name = "Speaker") {
  auto* s = h.Create(name)->AddComponent<AudioSource>();
  s->SetClip(std::move(clip));
  return s;
}

TEST(Audio, HarnessMixesExactlyEachFramesTime) {
  Harness h;
  VirtualAudioDevice* dev = Audio::virtualDevice();
  ASSERT_NE(dev, nullptr);
  h.Step(60);
  EXPECT_EQ(dev->framesMixed(), AudioClip::kRate);
  EXPECT_EQ(dev->lastBlockFrames(), kFrame);
}

TEST(Audio, VolumeScalesTheMixedSignal) {
  Harness h;
  auto* s = MakeSource(h, Constant(0.5f, 2));
  for (float vol : {1.0f, 0.5f, 0.25f, 0.0f}) {
    s->SetVolume(vol);
    s->Play();
    h.Step();
    EXPECT_NEAR(s->levels().peak, 0.5f * vol, 1e-4) << vol;
    EXPECT_NEAR(s->levels().rms, 0.5f * vol, 1e-4) << vol;
    EXPECT_NEAR(Audio::masterLevels().peak, 0.5f * vol, 1e-4) << vol;
  }
  s->SetVolume(3);
  EXPECT_FLOAT_EQ(s->volume(), 1.0f);
  s->SetMute(true);
  h.Step();
  EXPECT_EQ(Audio::masterLevels().peak, 0.0f);
  EXPECT_TRUE(s->isPlaying());
}

TEST(Audio, PauseThenPlayResumesFromThePosition) {
  Harness h;
  auto* s = MakeSource(h, Ramp(2));
  s->Play();
  h.Step(30);
  EXPECT_FLOAT_EQ(s->time(), 0.5f);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  h.Step(30);
  EXPECT_FLOAT_EQ(s->time(), 0.5f);
  EXPECT_EQ(s->levels().peak, 0.0f);
  Audio::virtualDevice()->StartCapture();
  s->Play();
  h.Step();
  const auto& cap = Audio::virtualDevice()->captured();
  ASSERT_EQ(cap.size(), 2u * kFrame);
  EXPECT_EQ(FrameAt(cap, 0), AudioClip::kRate / 2);
  EXPECT_EQ(FrameAt(cap, kFrame - 1), AudioClip::kRate / 2 + kFrame - 1);
  // Stop puts it back at the start; Play then starts there.
  s->Stop();
  EXPECT_EQ(s->time(), 0.0f);
  s->Play();
  h.Step();
  EXPECT_EQ(FrameAt(Audio::virtualDevice()->captured(), 2 * kFrame - kFrame), 0);
}

TEST(Audio, SeekLandsOnTheSample) {
  Harness h;
  auto* s = MakeSource(h, Ramp(2));
  s->Play();
  h.Step(10);
  s->SetTime(1.25f);
  EXPECT_EQ(s->timeSamples(), 60000);
  Audio::virtualDevice()->StartCapture();
  h.Step();
  EXPECT_EQ(FrameAt(Audio::virtualDevice()->captured(), 0), 60000);
  EXPECT_EQ(s->timeSamples(), 60000 + kFrame);
  // Past the end clamps to the end: the clip is over at the next mix.
  s->SetTime(5);
  EXPECT_FLOAT_EQ(s->time(), 2.0f);
  h.Step();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  // Seeking a paused source moves where it resumes.
  s->Play();
  h.Step();
  s->Pause();
  s->SetTime(0.5f);
  s->Play();
  Audio::virtualDevice()->StartCapture();
  h.Step();
  EXPECT_EQ(FrameAt(Audio::virtualDevice()->captured(), 0), 24000);
}

TEST(Audio, LoopWrapsAndAClipWithoutLoopEnds) {
  Harness h;
  auto* looped = MakeSource(h, Ramp(0.25), "Looped");
  looped->SetLoop(true);
  looped->Play();
  Audio::virtualDevice()->StartCapture();
  h.Step(60);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_EQ(looped->timeSamples(), 0);  // four whole turns of 0.25 s
  const auto& cap = Audio::virtualDevice()->captured();
  EXPECT_EQ(FrameAt(cap, 11999), 11999);
  EXPECT_EQ(FrameAt(cap, 12000), 0);
  EXPECT_EQ(FrameAt(cap, 36001), 1);

  auto* once = MakeSource(h, Constant(0.5f, 0.25), "Once");
  once->Play();
  h.Step(14);
  EXPECT_TRUE(once->isPlaying());
  h.Step();  // the fifteenth frame holds its last sample
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(once->time(), 0.0f);
  once->Play();  // plays again from the start
  h.Step();
  EXPECT_EQ(once->timeSamples(), kFrame);
}

TEST(Audio, SilentInTheSameFrameItsSourceOrObjectGoes) {
  enum class How { DestroyComponent, DestroyObject, DeactivateObject, DisableComponent };
  for (How how : {How::DestroyComponent, How::DestroyObject, How::DeactivateObject, How::DisableComponent}) {
    Harness h;
    auto* keep = MakeSource(h, Constant(0.25f, 5), "Keep");
    auto* gone = MakeSource(h, Constant(0.5f, 5), "Gone");
    keep->Play();
    gone->Play();
    h.Step();
    EXPECT_NEAR(Audio::masterLevels().peak, 0.75f, 1e-4);
    switch (how) {
      case How::DestroyComponent: Destroy(gone); break;
      case How::DestroyObject: Destroy(&gone->sceneObject()); break;
      case How::DeactivateObject: gone->sceneObject().SetActive(false); break;
      case How::DisableComponent: gone->SetEnabled(false); break;
    }
    h.Step();
    EXPECT_NEAR(Audio::masterLevels().peak, 0.25f, 1e-4) << static_cast<int>(how);
    EXPECT_EQ(Audio::mixer()->playingCount(), 1) << static_cast<int>(how);
  }
}

TEST(Audio, OutputGroupScalesAndMeasuresItsSources) {
  Harness h;
  auto music = AudioMixerGroup::Create("Music");
  auto* a = MakeSource(h, Constant(0.25f, 2), "A");
  auto* b = MakeSource(h, Constant(0.25f, 2), "B");
  auto* c = MakeSource(h, Constant(0.125f, 2), "C");
  a->SetOutputAudioMixerGroup(music);
  b->SetOutputAudioMixerGroup(music);
  music->SetVolume(0.5f);
  a->Play();
  b->Play();
  c->Play();
  h.Step();
  EXPECT_NEAR(music->levels().peak, 0.5f, 1e-4);                // the group's own sum
  EXPECT_NEAR(Audio::masterLevels().peak, 0.25f + 0.125f, 1e-4);  // after its volume
  a->Stop();
  b->Stop();
  h.Step();
  EXPECT_EQ(music->levels().peak, 0.0f);
}

TEST(Audio, HundredsOfSourcesInOneScene) {
  Harness h;
  auto clip = Constant(1.0f / 1024, 1);
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 300; ++i) {
    sources.push_back(MakeSource(h, clip, "S"));
    sources.back()->Play();
  }
  h.Step();
  EXPECT_EQ(Audio::mixer()->playingCount(), 300);
  EXPECT_NEAR(Audio::masterLevels().peak, 300.0f / 1024, 1e-4);
  for (int i = 0; i < 300; i += 2) Destroy(&sources[i]->sceneObject());
  h.Step();
  EXPECT_EQ(Audio::mixer()->voiceCount(), 150);
  EXPECT_NEAR(Audio::masterLevels().peak, 150.0f / 1024, 1e-4);
}

TEST(Audio, PlayingADisabledSourceIsRefused) {
  Harness h;
  auto* s = MakeSource(h, Constant(0.5f, 1));
  s->sceneObject().SetActive(false);
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(h.CountLogs("Can not play a disabled audio source"), 1);
}

// Writes a 16-bit PCM WAV file.
void WriteWav(const std::filesystem::path& file, int rate, int channels, const std::vector<std::int16_t>& samples) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * channels * 2));
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

TEST(AudioClip, LoadsByResourcePathWithItsFileNameAndLength) {
  const auto overlay = std::filesystem::temp_directory_path() / ("revista-audio-" + std::to_string(::getpid()));
  // 1.5 s at 22050 Hz: resampled to the mixer's rate, the length stays.
  WriteWav(overlay / "resources/Sounds/Voice/cub rosu mare.wav", 22050, 1, std::vector<std::int16_t>(33075, 8000));
  std::ofstream(overlay / "resources/Sounds/broken.wav") << "not a sound";
  Harness::Options o;
  o.overlays.push_back(overlay);
  {
    Harness h(o);
    auto clip = Resources::Load<AudioClip>("Sounds/Voice/cub rosu mare");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "cub rosu mare");
    EXPECT_NEAR(clip->length(), 1.5f, 1e-3);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/Voice/cub rosu mare"), clip);  // shared while loaded
    auto* s = MakeSource(h, clip);
    s->Play();
    h.Step(3);
    EXPECT_NEAR(s->levels().peak, 8000 / 32768.0f, 0.01f);
    Resources::UnloadAsset(clip.get());
    EXPECT_NE(Resources::Load<AudioClip>("Sounds/Voice/cub rosu mare"), clip);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/broken"), nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/none"), nullptr);
    EXPECT_GE(h.CountLogs("broken"), 1);
  }
  std::filesystem::remove_all(overlay);
}

// Files in the mixer's own form are read as stored, sample for sample; other forms and damaged headers
// still load through the decoder or fail with a warning, never as noise.
TEST(AudioClip, FilesInTheMixersFormAreReadAsStoredAndOthersAreDecoded) {
  const auto overlay = std::filesystem::temp_directory_path() / ("revista-wav-" + std::to_string(::getpid()));
  std::vector<std::int16_t> ramp(4800);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(static_cast<int>(i * 13 % 65536) - 32768);
  const auto dir = overlay / "resources/Sounds";
  WriteWav(dir / "mono48.wav", 48000, 1, ramp);
  WriteWav(dir / "stereo48.wav", 48000, 2, ramp);
  WriteWav(dir / "mono44.wav", 44100, 1, std::vector<std::int16_t>(4410, 1000));
  // Data announced longer than the file: what is there is read.
  WriteWav(dir / "cut.wav", 48000, 1, ramp);
  std::filesystem::resize_file(dir / "cut.wav", std::filesystem::file_size(dir / "cut.wav") - 2 * 800);
  // A chunk size that runs past the end of the file before any data.
  {
    std::ofstream out(dir / "huge_chunk.wav", std::ios::binary);
    out.write("RIFF\x24\x00\x00\x00WAVEjunk\xff\xff\xff\x7f", 20);
  }
  Harness::Options o;
  o.overlays.push_back(overlay);
  {
    Harness h(o);
    struct Case {
      const char* name;
      int channels;
      std::int64_t frames;
      bool exact;
    };
    for (const Case& k : {Case{"mono48", 1, 4800, true}, Case{"stereo48", 2, 2400, true}, Case{"cut", 1, 4000, true},
                          Case{"mono44", 1, 4800, false}}) {
      SCOPED_TRACE(k.name);
      auto clip = Resources::Load<AudioClip>(std::string("Sounds/") + k.name);
      ASSERT_TRUE(clip);
      EXPECT_EQ(clip->channels(), k.channels);
      EXPECT_NEAR(static_cast<double>(clip->samples()), static_cast<double>(k.frames), k.exact ? 0 : 48);
      if (k.exact) {
        EXPECT_TRUE(std::equal(clip->data().begin(), clip->data().end(), ramp.begin()));
      }
    }
    h.ClearLogs();
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/huge_chunk"), nullptr);
    EXPECT_GE(h.CountLogs("huge_chunk"), 1);
  }
  std::filesystem::remove_all(overlay);
}

}  // namespace
}  // namespace engine
