// Decoding a generated 720p film: through the engine's decoder (worker thread, bounded queue, pictures
// copied out as YUV planes, taken in time order as playback does) against the ffmpeg tool decoding the
// same file to nothing, in the same run. Prints the time of each and the ratio.
#include "bench_support.h"
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

#include "engine/io/process.h"
#include "engine/video/video_decoder.h"

namespace {

namespace fs = std::filesystem;
constexpr double kSeconds = 6;
constexpr int kFps = 30;

const fs::path& Film() {
  static const fs::path file = [] {
    const fs::path dir = fs::temp_directory_path() / ("revista-bench-decode-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path f = dir / "film720p.mp4";
    auto p = engine::Process::Start(
        "ffmpeg", {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                   "testsrc2=size=1280x720:rate=" + std::to_string(kFps) + ":duration=" + std::to_string(kSeconds),
                   "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(kSeconds),
                   "-c:v", "libx264", "-preset", "veryfast", "-crf", "23", "-pix_fmt", "yuv420p", "-c:a", "aac",
                   f.string()});
    if (!p || !p->WaitForExit(300000) || p->exitCode() != 0) {
      std::fprintf(stderr, "media_decode: cannot make the film with ffmpeg\n");
      std::exit(1);
    }
    return f;
  }();
  return file;
}

void BM_EngineDecode720p(benchmark::State& state) {
  std::int64_t frames = 0;
  for (auto _ : state) {
    engine::video::Decoder d(Film());
    if (d.WaitOpened(10000) != engine::video::Decoder::OpenState::Ok) {
      state.SkipWithError("cannot open the film");
      return;
    }
    std::vector<float> sound;
    std::int64_t audioPos = 0;
    // Every picture in order, waiting for the decoder like a fixed-frame run; the sound taken along.
    for (int i = 0;; ++i) {
      const double t = static_cast<double>(i) / kFps;
      auto f = d.TakeFrameFor(t, true, 10000);
      if (f) ++frames;
      sound.clear();
      audioPos = d.TakeAudio(audioPos, static_cast<std::int64_t>((t + 1.0 / kFps) * 48000), sound, true, 10000);
      if (d.videoDone()) break;
    }
  }
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

void BM_FfmpegToolDecode720p(benchmark::State& state) {
  for (auto _ : state) {
    auto p = engine::Process::Start("ffmpeg", {"-nostdin", "-hide_banner", "-loglevel", "error", "-threads", "0", "-i",
                                               Film().string(), "-f", "null", "-"});
    if (!p || !p->WaitForExit(300000) || p->exitCode() != 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
  }
}

BENCHMARK(BM_EngineDecode720p)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_FfmpegToolDecode720p)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

using Collector = bench::TimeCollector;

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Film();
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto e = reporter.ms.find("BM_EngineDecode720p/min_time:3.000/real_time");
  const auto t = reporter.ms.find("BM_FfmpegToolDecode720p/min_time:3.000/real_time");
  if (e != reporter.ms.end() && t != reporter.ms.end()) {
    std::printf("\n%.0f s of 1280x720 at %d fps: engine %.1f ms, ffmpeg tool %.1f ms, speed %.2fx (tool time / engine time)\n",
                kSeconds, kFps, e->second, t->second, t->second / e->second);
    bench::TableRow("film decode 720p (vs the ffmpeg tool, process start included)", bench::Figure(e->second, "ms"),
                    bench::Figure(t->second, "ms"), t->second / e->second, ">= 0.8");
    std::printf("engine decodes at %.1fx real time\n", kSeconds * 1000 / e->second);
  }
  std::error_code ec;
  fs::remove_all(Film().parent_path(), ec);
  return 0;
}
