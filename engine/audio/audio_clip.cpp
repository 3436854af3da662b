/*
 * Turns sound files into clips of 16-bit samples held in memory. A load runs from the asset loader
 * through FromFile to DecodeFile, which tries a direct WAV read first and sets up an FFmpeg
 * decoder and resampler only when that declines the file. The samples then move into Create, which
 * settles channel and frame counts. A failure comes back as an empty result with its reason in a
 * string, and ends as a logged warning and a null clip. Small owning structs release the FFmpeg
 * objects on every return path.
 */
#include "engine/audio/audio_clip.h"

#include <bit>
#include <cstring>
#include <fstream>

#include "engine/io/libav.h"
#include "engine/core/log.h"

// FFmpeg is called through this object, so libav::Load must have succeeded first; DecodeFile sees
// to that before it creates any of the owners below.
#define LIBAV ::engine::libav::Get()

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, std::vector<std::int16_t> samples) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  // Any count other than 2 is taken as mono; the samples are not mixed down here.
  c->channels_ = channels == 2 ? 2 : 1;
  // Only whole frames are kept: 5 samples in stereo give 2 frames, and the resize below drops the
  // fifth sample.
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
    // A failed avformat_open_input frees the context and leaves the pointer null, so there is
    // nothing to close then.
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

// A WAV file already in the mixer's form (16-bit PCM at its rate, one or two channels) is read as it
// stands: no decoder to load, nothing to resample. The menu's spoken names and the games' voices are
// such files, and a scene that names twenty of them loads them while the child waits. Anything else
// (another rate, depth or layout, a damaged header) goes to FFmpeg, which also names what is wrong.
std::optional<Pcm> ReadPlainWav(const std::filesystem::path& file, int rate) {
  static_assert(std::endian::native == std::endian::little, "WAV samples are read as they are stored");
  std::ifstream in(file, std::ios::binary);
  char riff[12];
  if (!in || !in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return std::nullopt;
  std::error_code ec;
  const std::uintmax_t fileSize = std::filesystem::file_size(file, ec);
  if (ec) return std::nullopt;
  int channels = 0;
  // The limit stops a file made of endless small chunks from being walked here; past it, FFmpeg
  // gets the file.
  for (int chunk = 0; chunk < 64; ++chunk) {
    unsigned char head[8];
    if (!in.read(reinterpret_cast<char*>(head), 8)) return std::nullopt;
    // Chunk sizes are little-endian: bytes 16, 39, 0, 0 give 16 + 39 * 256 = 10000. The top byte
    // is widened to unsigned first, so that the shift by 24 cannot reach an int's sign bit.
    const std::uint32_t size = head[4] | head[5] << 8 | head[6] << 16 | static_cast<std::uint32_t>(head[7]) << 24;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      // The fields read below end at byte 15, so 16 bytes are the least that will do; the upper
      // bound is the size of the buffer.
      if (size < 16 || size > 256) return std::nullopt;
      unsigned char f[256];
      if (!in.read(reinterpret_cast<char*>(f), size)) return std::nullopt;
      // RIFF pads chunks of odd length with one byte that the size does not count.
      if (size & 1) in.ignore(1);
      auto u16 = [&](int at) { return f[at] | f[at + 1] << 8; };
      int format = u16(0);
      if (format == 0xFFFE && size >= 26) format = u16(24);  // extensible: the sub-format's first two bytes
      const std::uint32_t sampleRate = u16(4) | static_cast<std::uint32_t>(u16(6)) << 16;
      channels = u16(2);
      if (format != 1 || u16(14) != 16 || sampleRate != static_cast<std::uint32_t>(rate) || (channels != 1 && channels != 2))
        return std::nullopt;
    } else if (std::memcmp(head, "data", 4) == 0) {
      // Data ahead of the format chunk cannot be interpreted yet.
      if (channels == 0) return std::nullopt;
      // A data size larger than the file (a recording cut short, or one streamed with an open size)
      // reads what is there.
      const std::uintmax_t at = static_cast<std::uintmax_t>(in.tellg());
      const std::uintmax_t there = fileSize > at ? fileSize - at : 0;
      const std::size_t frameBytes = 2u * static_cast<std::size_t>(channels);
      // Rounds down to whole frames, so the channels stay in step: in stereo, with 403 bytes
      // there, 400 are read, which is 200 samples or 100 frames.
      const std::size_t bytes = static_cast<std::size_t>(std::min<std::uintmax_t>(size, there)) / frameBytes * frameBytes;
      Pcm pcm;
      pcm.channels = channels;
      pcm.samples.resize(bytes / 2);
      if (!in.read(reinterpret_cast<char*>(pcm.samples.data()), static_cast<std::streamsize>(bytes))) return std::nullopt;
      return pcm;
    } else {
      // Widened before the pad byte is added, so a size near 4 GiB does not wrap. A seek beyond
      // the end may still succeed; the next header read then fails and ends the walk.
      in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
      if (!in) return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Pcm> DecodeFile(const std::filesystem::path& file, int rate, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Pcm> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Comes before libav::Load, so files in the mixer's own form load even where FFmpeg cannot be.
  if (auto plain = ReadPlainWav(file, rate)) return plain;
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
  // One resampler changes sample format, rate and layout together. Its input side is read from the
  // decoder, which must therefore be open already.
  rc = LIBAV.swr_alloc_set_opts2(&swr.ctx, &outLayout, AV_SAMPLE_FMT_S16, rate, &codec.ctx->ch_layout, codec.ctx->sample_fmt,
                           codec.ctx->sample_rate, 0, nullptr);
  if (rc < 0 || LIBAV.swr_init(swr.ctx) < 0) return fail("cannot convert the sound's format");

  FrameBox frame;
  PacketBox packet;
  // Takes every frame the decoder has ready, as one packet may yield several or none. Needing more
  // input and reaching the end both count as success. Running it after each packet keeps the
  // decoder able to accept the next, so any error from a send can be treated as damage.
  auto drain = [&]() -> bool {
    for (;;) {
      rc = LIBAV.avcodec_receive_frame(codec.ctx, frame.f);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return false;
      // An upper bound that includes samples the resampler still holds, so the vector is grown
      // first and cut afterwards: from 2000 stereo samples, room for 1200 frames makes 4400, and
      // 1100 frames received leave 4200.
      const int room = LIBAV.swr_get_out_samples(swr.ctx, frame.f->nb_samples);
      const std::size_t at = out.samples.size();
      out.samples.resize(at + static_cast<std::size_t>(room) * out.channels);
      // Taken after the resize, which may move the buffer. Interleaved output needs just this one
      // pointer.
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
    // Each packet read holds a reference, those of other streams too, so it is released before the
    // next read.
    LIBAV.av_packet_unref(packet.p);
  }
  // A null packet tells the decoder that input has ended, so it gives up the frames it was holding
  // back.
  LIBAV.avcodec_send_packet(codec.ctx, nullptr);
  if (!drain()) return fail("the sound's data is damaged");
  // What the resampler still holds.
  for (;;) {
    const int room = 4096;
    const std::size_t at = out.samples.size();
    out.samples.resize(at + static_cast<std::size_t>(room) * out.channels);
    uint8_t* dst = reinterpret_cast<uint8_t*>(out.samples.data() + at);
    // Null input flushes the resampler. If it held 5000 frames, the passes would yield 4096, 904
    // and then 0, which ends the loop after the unused room is cut off.
    const int got = LIBAV.swr_convert(swr.ctx, &dst, room, nullptr, 0);
    out.samples.resize(at + static_cast<std::size_t>(std::max(0, got)) * out.channels);
    if (got <= 0) break;
  }
  LIBAV.av_channel_layout_uninit(&outLayout);
  return out;
}

}  // namespace audio
}  // namespace engine
