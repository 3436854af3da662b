// Decoding a generated 720p film: through the engine's decoder (worker thread, bounded queue, pictures
// copied out as YUV planes, taken in time order as playback does) against a bare libav loop doing the
// same decoding in the same process, run in turn. Prints the time of each and the speed ratio.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
}
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "bench_support.h"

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

std::int64_t EngineDecode() {
  std::int64_t frames = 0;
  {
    engine::video::Decoder d(Film());
    if (d.WaitOpened(10000) != engine::video::Decoder::OpenState::Ok) {
      std::fprintf(stderr, "media_decode: the engine cannot open the film\n");
      std::exit(1);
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
  return frames;
}

// The bare loop: the same file decoded in-process with libav directly, the same work as the engine's
// decoder does for playback (pictures with the same threads, copied out as YUV planes; sound converted to
// 48 kHz float stereo), with no queue, no worker hand-off and no clock.
void BareLibavDecode() {
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, Film().c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(fmt, nullptr) < 0) {
    std::fprintf(stderr, "media_decode: libav cannot open the film\n");
    std::exit(1);
  }
  const AVCodec* vc = nullptr;
  const AVCodec* ac = nullptr;
  const int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &vc, 0);
  const int as = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, vs, &ac, 0);
  AVCodecContext* vd = avcodec_alloc_context3(vc);
  avcodec_parameters_to_context(vd, fmt->streams[vs]->codecpar);
  vd->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  vd->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  avcodec_open2(vd, vc, nullptr);
  AVCodecContext* ad = nullptr;
  SwrContext* swr = nullptr;
  if (as >= 0) {
    ad = avcodec_alloc_context3(ac);
    avcodec_parameters_to_context(ad, fmt->streams[as]->codecpar);
    avcodec_open2(ad, ac, nullptr);
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, 48000, &ad->ch_layout, ad->sample_fmt, ad->sample_rate, 0, nullptr);
    swr_init(swr);
  }
  AVPacket* pkt = av_packet_alloc();
  AVFrame* f = av_frame_alloc();
  std::vector<std::uint8_t> planes;
  std::vector<float> pcm;
  auto drain = [&](AVCodecContext* c) {
    while (avcodec_receive_frame(c, f) == 0) {
      if (c == vd) {
        const int w = f->width, h = f->height;
        planes.resize(static_cast<std::size_t>(w) * h * 3 / 2);
        av_image_copy_plane(planes.data(), w, f->data[0], f->linesize[0], w, h);
        av_image_copy_plane(planes.data() + w * h, w / 2, f->data[1], f->linesize[1], w / 2, h / 2);
        av_image_copy_plane(planes.data() + w * h * 5 / 4, w / 2, f->data[2], f->linesize[2], w / 2, h / 2);
      } else {
        const int room = swr_get_out_samples(swr, f->nb_samples);
        pcm.resize(static_cast<std::size_t>(room) * 2);
        auto* out = reinterpret_cast<std::uint8_t*>(pcm.data());
        swr_convert(swr, &out, room, const_cast<const std::uint8_t**>(f->extended_data), f->nb_samples);
      }
      av_frame_unref(f);
    }
  };
  while (av_read_frame(fmt, pkt) >= 0) {
    AVCodecContext* c = pkt->stream_index == vs ? vd : pkt->stream_index == as ? ad : nullptr;
    if (c && avcodec_send_packet(c, pkt) >= 0) drain(c);
    av_packet_unref(pkt);
  }
  avcodec_send_packet(vd, nullptr);
  drain(vd);
  if (ad) {
    avcodec_send_packet(ad, nullptr);
    drain(ad);
  }
  av_frame_free(&f);
  av_packet_free(&pkt);
  swr_free(&swr);
  avcodec_free_context(&vd);
  avcodec_free_context(&ad);
  avformat_close_input(&fmt);
}

using Collector = bench::TimeCollector;

}  // namespace

int main() {
  Film();
  // Engine and bare loop in turn, A B A B, on the same file.
  std::int64_t frames = 0;
  const bench::InTurn r = bench::RunInTurn([&] { frames = EngineDecode(); }, [] { BareLibavDecode(); }, 9);
  std::printf("%.0f s of 1280x720 at %d fps (%lld pictures): engine %.1f ms, bare libav loop %.1f ms (medians of 9 in turn)\n",
              kSeconds, kFps, static_cast<long long>(frames), r.a * 1e3, r.b * 1e3);
  bench::TableRow("film decode 720p, whole film (vs a bare libav loop in-process)", bench::Figure(r.a * 1e3, "ms"),
                  bench::Figure(r.b * 1e3, "ms"), r.b / r.a, ">= 0.9");
  std::printf("engine decodes at %.1fx real time\n", kSeconds / r.a);
  std::error_code ec;
  fs::remove_all(Film().parent_path(), ec);
  return 0;
}
