/*
 * Reads a film through FFmpeg on one worker thread and hands out NV12 pictures and stereo float
 * sound through two queues. The constructor starts Run, which opens the file and then calls Step
 * for one packet at a time, sleeping while the queues hold enough; Step sends decoded frames
 * through Drain to EmitVideo and EmitAudio. The Take functions empty the queues under the shared
 * mutex and wake the worker. A seek clears the queues, raises the generation and leaves the file
 * work to the worker, so results begun before it are thrown away.
 */
#include "engine/video/video_decoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/io/libav.h"
#include "engine/audio/audio_mixer.h"

#define LIBAV ::engine::libav::Get()

namespace engine::video {
namespace {

constexpr int kRate = AudioMixer::kRate;
// Pictures and sound the worker keeps ready: it reads on while either is short, within hard limits. The
// player takes sound a little ahead of the picture; as a file interleaves the two, each second of sound kept
// beyond that holds a second of decoded pictures in the queue too, so only a tenth of one is kept.
constexpr std::size_t kSoftFrames = 4, kHardFrames = 16;
// Counted in sample frames: at 48 kHz the soft limit is 4800 (0.1 s) and the hard one 96000 (2 s).
constexpr std::int64_t kSoftAudio = kRate / 10, kHardAudio = kRate * 2;
constexpr int kMaxDecodeFailures = 64;

}  // namespace

struct Decoder::Impl {
  std::filesystem::path file;
  // Guards the fields from openState to decoded. The one condition variable serves both
  // directions, the worker waiting for room and the takers waiting for data, hence notify_all
  // throughout.
  mutable std::mutex m;
  std::condition_variable cv;
  OpenState openState = OpenState::Pending;
  VideoErrorCode error = VideoErrorCode::None;
  Info info;
  std::deque<VideoFrame> frames;
  std::deque<AudioChunk> audio;
  std::int64_t audioQueued = 0;
  // These mean that no more will be queued, not that the queues are empty. Sound counts as ended
  // until Open finds a stream that can be decoded.
  bool videoEof = false, audioEof = true;
  bool seekPending = false;
  double seekTarget = 0;
  // Raised by each seek. The worker notes it before a step and queues a result only if it is still
  // the same.
  std::uint64_t generation = 0;
  bool quit = false;
  std::int64_t decoded = 0;
  std::thread worker;

  // ---- worker-only state ----
  AVFormatContext* fmt = nullptr;
  AVCodecContext* vdec = nullptr;
  AVCodecContext* adec = nullptr;
  SwsContext* sws = nullptr;
  SwrContext* swr = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int vstream = -1, astream = -1;
  double startOffset = 0;
  double dropBefore = 0;
  // The sample frame at which the next sound should start, or -1 when the next time stamp has to
  // set it anew.
  std::int64_t nextAudio = -1;
  bool flushed = false;
  int failures = 0;

  // Runs after the worker has been joined, so it takes no lock. The FFmpeg free functions accept
  // null, which covers an Open that gave up halfway.
  ~Impl() {
    if (!libav::Load()) return;  // nothing of FFmpeg's was made
    LIBAV.sws_freeContext(sws);
    LIBAV.swr_free(&swr);
    LIBAV.av_frame_free(&frame);
    LIBAV.av_packet_free(&packet);
    LIBAV.avcodec_free_context(&vdec);
    LIBAV.avcodec_free_context(&adec);
    if (fmt) LIBAV.avformat_close_input(&fmt);
  }

  // During opening this turns Pending into Failed; later openState stays Ok and only the error
  // tells. Setting both end flags releases any caller blocked in a Take function and lets the
  // worker sleep until it is told to quit.
  void Fail(VideoErrorCode code) {
    std::lock_guard g(m);
    error = code;
    if (openState == OpenState::Pending) openState = OpenState::Failed;
    videoEof = audioEof = true;
    cv.notify_all();
  }

  bool Open() {
    if (!libav::Load()) {
      Fail(VideoErrorCode::LoadFailed);
      return false;
    }
    if (LIBAV.avformat_open_input(&fmt, file.c_str(), nullptr, nullptr) < 0 || LIBAV.avformat_find_stream_info(fmt, nullptr) < 0) {
      Fail(VideoErrorCode::LoadFailed);
      return false;
    }
    const AVCodec* vcodec = nullptr;
    vstream = LIBAV.av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &vcodec, 0);
    // Must be tested before the general check below, as this code is negative too: the film has a
    // picture stream, but no decoder for it.
    if (vstream == AVERROR_DECODER_NOT_FOUND) {
      Fail(VideoErrorCode::CodecNotSupported);
      return false;
    }
    if (vstream < 0) {
      Fail(VideoErrorCode::NoVideoStream);
      return false;
    }
    vdec = LIBAV.avcodec_alloc_context3(vcodec);
    LIBAV.avcodec_parameters_to_context(vdec, fmt->streams[vstream]->codecpar);
    // A few threads decode a tablet-sized film well ahead of playback; one a core (the default) keeps a
    // picture pool and a stack for each and adds tens of megabytes on many-core machines for no gain.
    vdec->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    vdec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (LIBAV.avcodec_open2(vdec, vcodec, nullptr) < 0 || vdec->width <= 0 || vdec->height <= 0) {
      Fail(VideoErrorCode::CodecNotSupported);
      return false;
    }
    const AVCodec* acodec = nullptr;
    // Passing vstream prefers sound that belongs with the chosen picture stream.
    astream = LIBAV.av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, vstream, &acodec, 0);
    if (astream >= 0 && acodec) {
      adec = LIBAV.avcodec_alloc_context3(acodec);
      LIBAV.avcodec_parameters_to_context(adec, fmt->streams[astream]->codecpar);
      AVChannelLayout stereo;
      LIBAV.av_channel_layout_default(&stereo, 2);
      if (LIBAV.avcodec_open2(adec, acodec, nullptr) < 0 ||
          LIBAV.swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, kRate, &adec->ch_layout, adec->sample_fmt, adec->sample_rate,
                              0, nullptr) < 0 ||
          LIBAV.swr_init(swr) < 0) {
        // A film whose sound cannot be decoded still plays, silent.
        LIBAV.avcodec_free_context(&adec);
        // Both pointers are null after this. A null adec is how Step, Flush and DoSeek know that
        // there is no sound.
        LIBAV.swr_free(&swr);
        astream = -1;
      }
    } else {
      astream = -1;
    }
    frame = LIBAV.av_frame_alloc();
    packet = LIBAV.av_packet_alloc();
    // Some files do not start at zero. With a start_time of 1400000 the offset is 1.4 s, and a
    // picture stamped 1.4 s gets time 0.
    if (fmt->start_time != AV_NOPTS_VALUE) startOffset = static_cast<double>(fmt->start_time) / AV_TIME_BASE;

    Info in;
    AVStream* vs = fmt->streams[vstream];
    const AVRational fr = LIBAV.av_guess_frame_rate(fmt, vs, nullptr);
    // The rate must stay above zero, since FrameDuration divides by it.
    in.frameRate = fr.num > 0 && fr.den > 0 ? av_q2d(fr) : 25.0;
    in.width = vdec->width;
    in.height = vdec->height;
    in.hasAudio = astream >= 0;
    // The container's length comes first, then the picture stream's own in its time base. If
    // neither is known the duration stays 0, which the player reads as unknown.
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) in.duration = static_cast<double>(fmt->duration) / AV_TIME_BASE;
    else if (vs->duration != AV_NOPTS_VALUE) in.duration = static_cast<double>(vs->duration) * av_q2d(vs->time_base);
    // Info and openState change under one lock, so whoever sees Ok also sees the complete info.
    std::lock_guard g(m);
    info = in;
    openState = OpenState::Ok;
    videoEof = false;
    audioEof = astream < 0;
    cv.notify_all();
    return true;
  }

  // The worker reads info without the lock because only Open, on this same thread, writes it.
  double FrameDuration() const { return 1.0 / info.frameRate; }

  // Pushes a decoded picture unless a seek made it stale (checked by the caller's generation).
  void EmitVideo(std::uint64_t gen) {
    const std::int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    const double t = ts == AV_NOPTS_VALUE ? 0.0 : ts * av_q2d(fmt->streams[vstream]->time_base) - startOffset;
    // A picture is dropped only if it ends by the target. At 25 a second and a target of 1.0, the
    // one at 0.96 ends at 1.00 and goes; with a target of 1.01 the one at 1.00 lasts until 1.04
    // and stays.
    if (t + FrameDuration() <= dropBefore + 1e-6) return;  // before the seek target
    VideoFrame f;
    f.width = frame->width;
    f.height = frame->height;
    f.time = std::max(0.0, t);
    f.index = std::llround(f.time * info.frameRate);
    const int cw = f.chromaWidth(), ch = f.chromaHeight();
    f.y.resize(static_cast<std::size_t>(f.width) * f.height);
    f.uv.resize(static_cast<std::size_t>(f.uvPitch()) * ch);
    const auto pf = static_cast<AVPixelFormat>(frame->format);
    if (pf == AV_PIX_FMT_YUV420P || pf == AV_PIX_FMT_YUVJ420P) {
      LIBAV.av_image_copy_plane(f.y.data(), f.width, frame->data[0], frame->linesize[0], f.width, f.height);
      // U and V side by side, as the film texture takes them.
      for (int row = 0; row < ch; ++row) {
        const uint8_t* u = frame->data[1] + static_cast<std::ptrdiff_t>(row) * frame->linesize[1];
        const uint8_t* v = frame->data[2] + static_cast<std::ptrdiff_t>(row) * frame->linesize[2];
        uint8_t* out = f.uv.data() + static_cast<std::size_t>(row) * f.uvPitch();
        for (int x = 0; x < cw; ++x) {
          // Samples u0 u1 and v0 v1 become u0 v0 u1 v1.
          out[2 * x] = u[x];
          out[2 * x + 1] = v[x];
        }
      }
    } else if (pf == AV_PIX_FMT_NV12) {
      LIBAV.av_image_copy_plane(f.y.data(), f.width, frame->data[0], frame->linesize[0], f.width, f.height);
      LIBAV.av_image_copy_plane(f.uv.data(), f.uvPitch(), frame->data[1], frame->linesize[1], f.uvPitch(), ch);
    } else {
      // Any other pixel format is converted to NV12. The call reuses the context while size and
      // format stay the same and otherwise replaces it, so the result must be stored back.
      sws = LIBAV.sws_getCachedContext(sws, frame->width, frame->height, pf, f.width, f.height, AV_PIX_FMT_NV12, SWS_BILINEAR,
                                 nullptr, nullptr, nullptr);
      if (!sws) return;
      uint8_t* dst[4] = {f.y.data(), f.uv.data(), nullptr, nullptr};
      int pitch[4] = {f.width, f.uvPitch(), 0, 0};
      LIBAV.sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, pitch);
    }
    std::lock_guard g(m);
    // The copying above ran without the lock, so a seek may have come in meanwhile. Its queue is
    // already cleared, and an old picture must not get into it.
    if (gen != generation || seekPending) return;
    frames.push_back(std::move(f));
    ++decoded;
    cv.notify_all();
  }

  void EmitAudio(std::uint64_t gen, bool flush) {
    // An upper bound that includes what the resampler still holds; the buffer is cut to the true
    // count after the conversion.
    const int room = LIBAV.swr_get_out_samples(swr, flush ? 0 : frame->nb_samples);
    if (room <= 0) return;
    AudioChunk c;
    c.samples.resize(static_cast<std::size_t>(room) * 2);
    uint8_t* dst = reinterpret_cast<uint8_t*>(c.samples.data());
    const int got = flush ? LIBAV.swr_convert(swr, &dst, room, nullptr, 0)
                          : LIBAV.swr_convert(swr, &dst, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (got <= 0) return;
    c.samples.resize(static_cast<std::size_t>(got) * 2);
    std::int64_t start = nextAudio;
    if (!flush) {
      const std::int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
      if (ts != AV_NOPTS_VALUE) {
        const double t = ts * av_q2d(fmt->streams[astream]->time_base) - startOffset;
        // The tolerance is 960 sample frames, or 20 ms. With 48000 expected, a stamp of 48500 is
        // ignored, while one of 50000 moves the start there and leaves a gap that TakeAudio fills
        // with silence.
        const std::int64_t byPts = std::llround(t * kRate);
        // Small jitter of time stamps is ignored: sound stays contiguous.
        if (start < 0 || std::llabs(byPts - start) > kRate / 50) start = byPts;
      }
    }
    if (start < 0) start = 0;
    // Taken before the cut below, so the count runs on through dropped sound as well.
    nextAudio = start + got;
    // Samples before the seek target (or before 0) are dropped.
    const std::int64_t from = std::max<std::int64_t>(0, std::llround(dropBefore * kRate));
    if (start + got <= from) return;
    if (start < from) {
      // Two floats make one sample frame. For 1024 frames from 47500 and a target of 48000, the
      // first 500 frames (1000 floats) go and the chunk starts at 48000.
      c.samples.erase(c.samples.begin(), c.samples.begin() + (from - start) * 2);
      start = from;
    }
    c.start = start;
    std::lock_guard g(m);
    if (gen != generation || seekPending) return;
    audioQueued += c.frames();
    audio.push_back(std::move(c));
    cv.notify_all();
  }

  // Receives every frame the decoder has ready. False on a decoding failure.
  bool Drain(AVCodecContext* dec, bool isVideo, std::uint64_t gen) {
    for (;;) {
      const int rc = LIBAV.avcodec_receive_frame(dec, frame);
      // Neither is a failure: the decoder wants another packet, or it has given out everything
      // after the end was sent.
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return false;
      if (isVideo) EmitVideo(gen);
      else EmitAudio(gen, false);
      LIBAV.av_frame_unref(frame);
    }
  }

  void Flush(std::uint64_t gen) {
    // Sends the end to each decoder and takes what it still holds: the last frames are not lost.
    LIBAV.avcodec_send_packet(vdec, nullptr);
    Drain(vdec, true, gen);
    if (adec) {
      LIBAV.avcodec_send_packet(adec, nullptr);
      Drain(adec, false, gen);
      // The resampler keeps a few samples of its own, so it is emptied last, once the decoder has
      // passed on its final frames.
      EmitAudio(gen, true);
    }
    std::lock_guard g(m);
    // After a seek the film is not at its end any more; setting the flags here would undo what
    // Seek has just reset.
    if (gen != generation || seekPending) return;
    videoEof = true;
    audioEof = true;
    flushed = true;
    cv.notify_all();
  }

  // Jumps to a point at or before the target, as decoding can only begin at a key frame;
  // dropBefore then discards what lies between. The start offset is added back because the file's
  // stamps include it: target 10 with offset 1.4 and a time base of 1/90000 gives 1026000.
  void DoSeek(double target) {
    dropBefore = std::max(0.0, target);
    AVStream* vs = fmt->streams[vstream];
    const std::int64_t ts = static_cast<std::int64_t>((dropBefore + startOffset) / av_q2d(vs->time_base));
    if (LIBAV.av_seek_frame(fmt, vstream, ts, AVSEEK_FLAG_BACKWARD) < 0)
      LIBAV.av_seek_frame(fmt, -1, static_cast<std::int64_t>((dropBefore + startOffset) * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
    // Removes frames from the old position, and lets a decoder that was already sent the end in
    // Flush accept packets again.
    LIBAV.avcodec_flush_buffers(vdec);
    if (adec) {
      LIBAV.avcodec_flush_buffers(adec);
      // Closing and initialising again throws away samples still held from before the seek.
      LIBAV.swr_close(swr);
      LIBAV.swr_init(swr);
    }
    nextAudio = -1;
    flushed = false;
  }

  void Run() {
    if (!Open()) return;
    std::unique_lock lk(m);
    for (;;) {
      // Reads on while either queue is short and neither has reached its hard limit. Five pictures
      // and 2000 sample frames of sound mean reading on for the sound; 16 pictures stop it even
      // with no sound queued. The limits are checked between steps, so one packet can go past
      // them. With both streams at their end, only a seek or quit wakes the worker.
      cv.wait(lk, [&] {
        if (quit || seekPending) return true;
        if (videoEof && audioEof) return false;
        const bool underHard = frames.size() < kHardFrames && audioQueued < kHardAudio;
        const bool wantVideo = !videoEof && frames.size() < kSoftFrames;
        const bool wantAudio = !audioEof && audioQueued < kSoftAudio;
        return underHard && (wantVideo || wantAudio);
      });
      if (quit) return;
      if (seekPending) {
        // Cleared before the lock is released: a further Seek during DoSeek sets it again, and the
        // next round carries that one out.
        seekPending = false;
        const double target = seekTarget;
        lk.unlock();
        DoSeek(target);
        lk.lock();
        continue;
      }
      // Noted under the lock, so that a seek arriving while Step runs makes its results stale.
      const std::uint64_t gen = generation;
      lk.unlock();
      Step(gen);
      lk.lock();
    }
  }

  void Step(std::uint64_t gen) {
    if (flushed) return;
    const int rc = LIBAV.av_read_frame(fmt, packet);
    if (rc < 0) {
      // The end of the file, or a file cut short: what was read plays to its end.
      Flush(gen);
      return;
    }
    bool ok = true;
    if (packet->stream_index == vstream) {
      // Drain follows each packet, so the decoder's output is empty before the next one is sent.
      const int s = LIBAV.avcodec_send_packet(vdec, packet);
      ok = (s >= 0 || s == AVERROR(EAGAIN) || s == AVERROR_INVALIDDATA) && Drain(vdec, true, gen);
      if (s == AVERROR_INVALIDDATA) ok = false;
    } else if (adec && packet->stream_index == astream) {
      const int s = LIBAV.avcodec_send_packet(adec, packet);
      if (s >= 0) Drain(adec, false, gen);
    }
    LIBAV.av_packet_unref(packet);
    // Damaged packets are skipped; a film that keeps failing is an error.
    failures = ok ? 0 : failures + 1;
    if (failures >= kMaxDecodeFailures) Fail(VideoErrorCode::DecodeFailed);
  }
};

Decoder::Decoder(std::filesystem::path file) : impl_(new Impl()) {
  // Problems are reported as named error codes; the library's own messages would only be noise.
  static const bool quiet = [] {
    LIBAV.av_log_set_level(AV_LOG_FATAL);
    return true;
  }();
  (void)quiet;
  // Set before the thread starts, because Open reads it without the lock.
  impl_->file = std::move(file);
  impl_->worker = std::thread([this] { impl_->Run(); });
}

// The worker looks at quit only between steps, so the join lasts until the current step, or the
// opening, is done. Only then may the state it uses be deleted.
Decoder::~Decoder() {
  {
    std::lock_guard g(impl_->m);
    impl_->quit = true;
  }
  impl_->cv.notify_all();
  if (impl_->worker.joinable()) impl_->worker.join();
  delete impl_;
}

// Returns Pending if the time runs out. A negative wait counts as 0.
Decoder::OpenState Decoder::WaitOpened(int ms) {
  std::unique_lock lk(impl_->m);
  impl_->cv.wait_for(lk, std::chrono::milliseconds(std::max(0, ms)), [&] { return impl_->openState != OpenState::Pending; });
  return impl_->openState;
}

VideoErrorCode Decoder::error() const {
  std::lock_guard g(impl_->m);
  return impl_->error;
}

Decoder::Info Decoder::info() const {
  std::lock_guard g(impl_->m);
  return impl_->info;
}

// Does nothing before the film is open or after an error. The file itself is moved later by the
// worker, but the queues are empty on return, so a Take call after this cannot get anything from
// the old position.
void Decoder::Seek(double seconds) {
  std::lock_guard g(impl_->m);
  if (impl_->openState != OpenState::Ok || impl_->error != VideoErrorCode::None) return;
  impl_->seekPending = true;
  impl_->seekTarget = seconds;
  ++impl_->generation;
  impl_->frames.clear();
  impl_->audio.clear();
  impl_->audioQueued = 0;
  // Without this reset a seek after the end would leave the worker asleep and the film looking
  // finished.
  impl_->videoEof = false;
  impl_->audioEof = !impl_->info.hasAudio;
  impl_->decoded = 0;
  impl_->cv.notify_all();
}

// Takes every picture that is due and keeps the last. With 0.92, 0.96, 1.00 and 1.04 queued and t
// at 1.00, it returns the third, discards the first two and leaves the fourth. If the time runs
// out, it returns what it has so far.
std::optional<VideoFrame> Decoder::TakeFrameFor(double t, bool wait, int ms) {
  Impl& m = *impl_;
  std::unique_lock lk(m.m);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, ms));
  std::optional<VideoFrame> chosen;
  for (;;) {
    while (!m.frames.empty() && m.frames.front().time <= t + 1e-6) {
      chosen = std::move(m.frames.front());
      m.frames.pop_front();
      // Taking a picture makes room, which the worker may be waiting for.
      m.cv.notify_all();
    }
    // A later picture queued (so the chosen one is right), or nothing more will come.
    if (!m.frames.empty() || m.videoEof || m.openState != OpenState::Ok || !wait) break;
    if (m.cv.wait_until(lk, deadline) == std::cv_status::timeout) break;
  }
  return chosen;
}

// Appends to out and returns how far it got, which is short of until when sound is late or has
// ended; the caller goes on from there. For 0 to 1000 and a chunk at 200 with 1024 frames, it
// writes 200 silent frames and 800 of sound, and leaves the chunk queued for its last 224.
std::int64_t Decoder::TakeAudio(std::int64_t from, std::int64_t until, std::vector<float>& out, bool wait, int ms) {
  Impl& m = *impl_;
  std::unique_lock lk(m.m);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, ms));
  std::int64_t pos = from;
  for (;;) {
    while (!m.audio.empty() && pos < until) {
      AudioChunk& c = m.audio.front();
      const std::int64_t end = c.start + c.frames();
      if (end <= pos) {
        // This chunk lies wholly behind the position. The count goes down by the whole chunk, and
        // only when it leaves the queue.
        m.audioQueued -= c.frames();
        m.audio.pop_front();
        continue;
      }
      if (c.start > pos) {
        // Limited by until, so a chunk further ahead stays queued and the silence stops where the
        // caller asked.
        const std::int64_t gap = std::min(c.start, until) - pos;
        out.insert(out.end(), static_cast<std::size_t>(gap) * 2, 0.0f);
        pos += gap;
        continue;
      }
      const std::int64_t offset = pos - c.start;
      const std::int64_t n = std::min(end, until) - pos;
      out.insert(out.end(), c.samples.begin() + offset * 2, c.samples.begin() + (offset + n) * 2);
      pos += n;
      if (pos >= end) {
        m.audioQueued -= c.frames();
        m.audio.pop_front();
      }
    }
    m.cv.notify_all();
    if (pos >= until || m.audioEof || m.openState != OpenState::Ok || !wait) break;
    if (m.cv.wait_until(lk, deadline) == std::cv_status::timeout) break;
  }
  return pos;
}

bool Decoder::videoDone() const {
  std::lock_guard g(impl_->m);
  // The end flag can be set while the last pictures still wait to be taken, so both conditions are
  // needed.
  return impl_->videoEof && impl_->frames.empty();
}

bool Decoder::audioDone() const {
  std::lock_guard g(impl_->m);
  return impl_->audioEof && impl_->audio.empty();
}

std::int64_t Decoder::framesDecoded() const {
  std::lock_guard g(impl_->m);
  return impl_->decoded;
}

}  // namespace engine::video
