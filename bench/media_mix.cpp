// Mixing 32 playing sources into one audio buffer of the SDL device's size (512 frames), against the
// time one buffer lasts (the budget) and against a plain sum of the same 32 buffers of floats.
#include "bench_support.h"
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "engine/audio/audio_mixer.h"

namespace {

constexpr int kSources = 32;
constexpr int kBuffer = 512;

std::shared_ptr<engine::AudioClip> Tone(int channels, double hz) {
  const int frames = engine::AudioClip::kRate;  // one second, looped
  std::vector<std::int16_t> s(static_cast<std::size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[static_cast<std::size_t>(i) * channels + c] =
          static_cast<std::int16_t>(2000 * std::sin(2 * M_PI * hz * i / engine::AudioClip::kRate));
  return engine::AudioClip::Create("tone", channels, std::move(s));
}

void BM_Mix32Sources(benchmark::State& state) {
  engine::AudioMixer mixer;
  auto group = engine::AudioMixerGroup::Create("SFX");
  std::vector<std::shared_ptr<engine::audio::Voice>> voices;
  for (int i = 0; i < kSources; ++i) {
    auto v = mixer.AddVoice();
    mixer.With(v, [&](engine::audio::Voice& voice) {
      voice.clip = Tone(i % 2 ? 2 : 1, 220 + 20 * i);
      voice.loop = true;
      voice.volume = 0.5f;
      voice.frame = i * 997;
      if (i % 4 == 0) voice.group = group;
      voice.state = engine::audio::Voice::State::Playing;
      return 0;
    });
    voices.push_back(v);
  }
  // Inactive sources in the scene cost nothing but are present, as in a real scene.
  for (int i = 0; i < 200; ++i) mixer.AddVoice();
  std::vector<float> out(kBuffer * 2);
  for (auto _ : state) {
    mixer.Mix(out.data(), kBuffer);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kSources);
}

void BM_PlainSum32Buffers(benchmark::State& state) {
  std::vector<std::vector<float>> in(kSources, std::vector<float>(kBuffer * 2, 0.25f));
  std::vector<float> out(kBuffer * 2);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (const auto& b : in)
      for (int k = 0; k < kBuffer * 2; ++k) out[k] += b[k] * 0.5f;
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(BM_Mix32Sources)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSum32Buffers)->Unit(benchmark::kMicrosecond);

using Collector = bench::TimeCollector;

}  // namespace

int main(int argc, char** argv) {
  Collector reporter;
  if (!bench::RunAll(argc, argv, reporter)) return 1;
  const double budget = 1e6 * kBuffer / engine::AudioClip::kRate;
  if (reporter.us.count("BM_Mix32Sources")) {
    const double mix = reporter.us["BM_Mix32Sources"];
    std::printf("\n%d sources into %d frames: %.1f us of a %.0f us buffer (%.2f%% of the budget, %.0fx real time)\n",
                kSources, kBuffer, mix, budget, 100 * mix / budget, budget / mix);
    if (reporter.us.count("BM_PlainSum32Buffers"))
      std::printf("against a plain sum of 32 float buffers: %.2fx\n", mix / reporter.us["BM_PlainSum32Buffers"]);
    if (reporter.us.count("BM_PlainSum32Buffers"))
      bench::TableRow("mix 32 sources, one buffer (vs a plain float sum)", bench::Figure(mix, "us"),
                      bench::Figure(reporter.us["BM_PlainSum32Buffers"], "us"), reporter.us["BM_PlainSum32Buffers"] / mix,
                      "< 10% of the buffer");
  }
  return 0;
}
