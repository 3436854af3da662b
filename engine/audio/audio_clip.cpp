#include "engine/audio/audio_clip.h"

#include "engine/io/libav.h"
#include "engine/core/log.h"

#define LIBAV ::engine::libav::Get()

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, std::vector<std::int16_t> samples) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->channels_ = channels == 2 ? 2 : 1;
  c->frames_ = static_cast<std::int64_t>(samples.size()) / c->channels_;
  samples.resize(static_cast<std::size_t>(c->frames_ * c->channels_));
  c->data_ = std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
  return c;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file, std::string* error) {
  auto pcm = audio::DecodeFile(file, kRate, error);
  if (!pcm) return nullptr;
  auto c = Create(file.stem().string(), pcm->channels, std::move(pcm->samples));
  return c;
}

std::shared_ptr<AudioClip> AssetTraits<AudioClip>::Load(const std::filesystem::path& file) {
  std::string error;
  auto clip = AudioClip::FromFile(file, &error);
  if (!clip) Log::Warning("Cannot load the sound " + file.string() + ": " + error);
  return clip;
}

namespace audio {
namespace {

std::string AvError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  LIBAV.av_strerror(code, buf, sizeof buf);
  return buf;
}

struct Format {
  AVFormatContext* ctx = nullptr;
  ~Format() {
    if (ctx) LIBAV.avformat_close_input(&ctx);
  }
};
struct Codec {
  AVCodecContext* ctx = nullptr;
  ~Codec() { LIBAV.avcodec_free_context(&ctx); }
};
struct Resampler {
  SwrContext* ctx = nullptr;
  ~Resampler() { LIBAV.swr_free(&ctx); }
};
struct FrameBox {
  AVFrame* f = LIBAV.av_frame_alloc();
  ~FrameBox() { LIBAV.av_frame_free(&f); }
};
struct PacketBox {
  AVPacket* p = LIBAV.av_packet_alloc();
  ~PacketBox() { LIBAV.av_packet_free(&p); }
};

}  // namespace

std::optional<Pcm> DecodeFile(const std::filesystem::path& file, int rate, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Pcm> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::string why;
  if (!libav::Load(&why)) return fail(why);
  Format fmt;
  int rc = LIBAV.avformat_open_input(&fmt.ctx, file.c_str(), nullptr, nullptr);
  if (rc < 0) return fail(AvError(rc));
  if ((rc = LIBAV.avformat_find_stream_info(fmt.ctx, nullptr)) < 0) return fail(AvError(rc));
  const AVCodec* dec = nullptr;
  const int stream = LIBAV.av_find_best_stream(fmt.ctx, AVMEDIA_TYPE_AUDIO, -1, -1, &dec, 0);
  if (stream < 0 || !dec) return fail("no audio stream");
  Codec codec;
  codec.ctx = LIBAV.avcodec_alloc_context3(dec);
  if (!codec.ctx) return fail("out of memory");
  LIBAV.avcodec_parameters_to_context(codec.ctx, fmt.ctx->streams[stream]->codecpar);
  if ((rc = LIBAV.avcodec_open2(codec.ctx, dec, nullptr)) < 0) return fail(AvError(rc));

  Pcm out;
  out.channels = codec.ctx->ch_layout.nb_channels == 1 ? 1 : 2;
  AVChannelLayout outLayout;
  LIBAV.av_channel_layout_default(&outLayout, out.channels);
  Resampler swr;
  rc = LIBAV.swr_alloc_set_opts2(&swr.ctx, &outLayout, AV_SAMPLE_FMT_S16, rate, &codec.ctx->ch_layout, codec.ctx->sample_fmt,
                           codec.ctx->sample_rate, 0, nullptr);
  if (rc < 0 || LIBAV.swr_init(swr.ctx) < 0) return fail("cannot convert the sound's format");

  FrameBox frame;
  PacketBox packet;
  auto drain = [&]() -> bool {
    for (;;) {
      rc = LIBAV.avcodec_receive_frame(codec.ctx, frame.f);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return false;
      const int room = LIBAV.swr_get_out_samples(swr.ctx, frame.f->nb_samples);
      const std::size_t at = out.samples.size();
      out.samples.resize(at + static_cast<std::size_t>(room) * out.channels);
      uint8_t* dst = reinterpret_cast<uint8_t*>(out.samples.data() + at);
      const int got = LIBAV.swr_convert(swr.ctx, &dst, room, const_cast<const uint8_t**>(frame.f->extended_data), frame.f->nb_samples);
      out.samples.resize(at + static_cast<std::size_t>(std::max(0, got)) * out.channels);
      LIBAV.av_frame_unref(frame.f);
    }
  };
  while ((rc = LIBAV.av_read_frame(fmt.ctx, packet.p)) >= 0) {
    if (packet.p->stream_index == stream) {
      if (LIBAV.avcodec_send_packet(codec.ctx, packet.p) < 0) {
        LIBAV.av_packet_unref(packet.p);
        return fail("the sound's data is damaged");
      }
      if (!drain()) {
        LIBAV.av_packet_unref(packet.p);
        return fail("the sound's data is damaged");
      }
    }
    LIBAV.av_packet_unref(packet.p);
  }
  LIBAV.avcodec_send_packet(codec.ctx, nullptr);
  if (!drain()) return fail("the sound's data is damaged");
  // What the resampler still holds.
  for (;;) {
    const int room = 4096;
    const std::size_t at = out.samples.size();
    out.samples.resize(at + static_cast<std::size_t>(room) * out.channels);
    uint8_t* dst = reinterpret_cast<uint8_t*>(out.samples.data() + at);
    const int got = LIBAV.swr_convert(swr.ctx, &dst, room, nullptr, 0);
    out.samples.resize(at + static_cast<std::size_t>(std::max(0, got)) * out.channels);
    if (got <= 0) break;
  }
  LIBAV.av_channel_layout_uninit(&outLayout);
  return out;
}

}  // namespace audio
}  // namespace engine
