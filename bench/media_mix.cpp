// Mixing 32 playing sources into one audio buffer of the SDL device's size (512 frames), against the
// time one buffer lasts (the budget) and against a plain loop doing the same work on the same clips:
// 16-bit samples converted and scaled, mono spread to both sides, clips looped, a quarter of the
// sources summed into a group bus first, and the peak and loudness (RMS) of every source, of the group
// and of the master measured as the mixer measures them.
#include "bench_support.h"
#include <benchmark/benchmark.h>

#include <algorithm>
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

void Setup(engine::AudioMixer& mixer) {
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
}

void BM_Mix32Sources(benchmark::State& state) {
  engine::AudioMixer mixer;
  Setup(mixer);
  std::vector<float> out(kBuffer * 2);
  for (auto _ : state) {
    mixer.Mix(out.data(), kBuffer);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kSources);
}

struct PlainSource {
  std::shared_ptr<engine::AudioClip> clip;
  std::int64_t frame;
  bool grouped;
  float peak = 0, rms = 0;
};
struct PlainLevels {
  float peak = 0, rms = 0;
};
PlainLevels g_plainBus, g_plainMaster;
PlainLevels Measure(const float* x, int n) {
  PlainLevels l;
  float sum = 0;
  for (int k = 0; k < n; ++k) l.peak = std::max(l.peak, std::fabs(x[k])), sum += x[k] * x[k];
  l.rms = n > 0 ? std::sqrt(sum / static_cast<float>(n)) : 0.0f;
  return l;
}
std::vector<PlainSource> PlainSources() {
  std::vector<PlainSource> v;
  for (int i = 0; i < kSources; ++i) v.push_back({Tone(i % 2 ? 2 : 1, 220 + 20 * i), i * 997, i % 4 == 0, 0, 0});
  return v;
}
void PlainMix(std::vector<PlainSource>& sources, float* out, std::vector<float>& bus) {
  std::fill_n(out, kBuffer * 2, 0.0f);
  std::fill(bus.begin(), bus.end(), 0.0f);
  const float scale = 0.5f / 32768.0f;
  for (PlainSource& s : sources) {
    const auto& data = s.clip->data();
    const int ch = s.clip->channels();
    const std::int64_t total = s.clip->samples();
    float* target = s.grouped ? bus.data() : out;
    float peak = 0, sum = 0;
    for (int i = 0; i < kBuffer;) {
      if (s.frame >= total) s.frame = 0;
      const int n = static_cast<int>(std::min<std::int64_t>(kBuffer - i, total - s.frame));
      const std::int16_t* src = data.data() + s.frame * ch;
      float* dst = target + static_cast<std::ptrdiff_t>(i) * 2;
      if (ch == 1) {
        for (int k = 0; k < n; ++k) {
          const float x = src[k] * scale;
          dst[2 * k] += x, dst[2 * k + 1] += x;
          peak = std::max(peak, std::fabs(x)), sum += 2 * x * x;
        }
      } else {
        for (int k = 0; k < 2 * n; ++k) {
          const float x = src[k] * scale;
          dst[k] += x;
          peak = std::max(peak, std::fabs(x)), sum += x * x;
        }
      }
      s.frame += n;
      i += n;
    }
    s.peak = peak;
    s.rms = std::sqrt(sum / static_cast<float>(kBuffer * 2));
  }
  g_plainBus = Measure(bus.data(), kBuffer * 2);
  for (int k = 0; k < kBuffer * 2; ++k) out[k] += bus[k] * 1.0f;
  g_plainMaster = Measure(out, kBuffer * 2);
}

void BM_PlainMix32Sources(benchmark::State& state) {
  auto sources = PlainSources();
  std::vector<float> out(kBuffer * 2), bus(kBuffer * 2);
  for (auto _ : state) {
    PlainMix(sources, out.data(), bus);
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(BM_Mix32Sources)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMix32Sources)->Unit(benchmark::kMicrosecond);

using Collector = bench::TimeCollector;

}  // namespace

int main(int argc, char** argv) {
  Collector reporter;
  if (!bench::RunAll(argc, argv, reporter)) return 1;
  // The table's figures: mixer and plain loop in turn, 2000 buffers a side a round.
  engine::AudioMixer mixer;
  Setup(mixer);
  auto sources = PlainSources();
  std::vector<float> out(kBuffer * 2), out2(kBuffer * 2), bus(kBuffer * 2);
  const bench::InTurn r = bench::RunInTurn([&] { mixer.Mix(out.data(), kBuffer); },
                                           [&] { PlainMix(sources, out2.data(), bus); }, 15, 2000);
  const double budget = 1e6 * kBuffer / engine::AudioClip::kRate;
  const double mix = r.a * 1e6, plain = r.b * 1e6;
  std::printf("\n%d sources into %d frames: %.1f us of a %.0f us buffer (%.2f%% of the budget); plain loop %.1f us\n",
              kSources, kBuffer, mix, budget, 100 * mix / budget, plain);
  bench::TableRow("mix 32 sources, one buffer (vs a plain loop, same mixing and metering)", bench::Figure(mix, "us"),
                  bench::Figure(plain, "us"), plain / mix, "<= 10% of the buffer");
  bench::TableRow("mix 32 sources, share of the 10.7 ms buffer", bench::Figure(100 * mix / budget, "%"), "", budget / mix / 10,
                  "<= 10% (ratio >= 1)");
  return 0;
}
