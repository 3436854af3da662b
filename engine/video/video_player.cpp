/*
 * Runs films on the main thread, once per frame. The subsystem's PollInput measures the time
 * passed and calls Tick on each enabled player; Tick watches the opening, moves the clock, has
 * Present take the due picture from the decoder into a texture and has FeedAudio push sound to a
 * mixer voice. Events are not raised where they arise but queued with the number of the current
 * film, and RaisePending delivers them at the end of Tick. Opening, stopping or closing raises
 * that number, which silences the events of the film before.
 */
#include "engine/video/video_player.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"
#include "engine/io/libav_preload.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/video/video_decoder.h"
#include "engine/core/start_trace.h"

namespace engine {

const char* VideoEventName(VideoEvent e) {
  switch (e) {
    case VideoEvent::ReadyToPlay: return "ReadyToPlay";
    case VideoEvent::Started: return "Started";
    case VideoEvent::FirstFrameReady: return "FirstFrameReady";
    case VideoEvent::FinishedPlaying: return "FinishedPlaying";
    case VideoEvent::Closed: return "Closed";
    case VideoEvent::Error: return "Error";
  }
  return "Error";
}

const char* VideoErrorName(VideoErrorCode e) {
  switch (e) {
    case VideoErrorCode::None: return "None";
    case VideoErrorCode::InvalidPath: return "InvalidPath";
    case VideoErrorCode::FileNotFound: return "FileNotFound";
    case VideoErrorCode::LoadFailed: return "LoadFailed";
    case VideoErrorCode::NoVideoStream: return "NoVideoStream";
    case VideoErrorCode::CodecNotSupported: return "CodecNotSupported";
    case VideoErrorCode::DecodeFailed: return "DecodeFailed";
  }
  return "None";
}

namespace {

// How long the main thread waits for the decoder in a fixed-frame run before it gives up on a frame.
constexpr int kFixedWaitMs = 10000;
// Sound handed to a real-time device ahead of the picture.
constexpr double kRealTimeLead = 0.2;

// Built on first use, so a player can register whatever the order of static initialisation.
// Entries whose player is gone are removed in PollInput.
std::vector<Ref<VideoPlayer>>& Players() {
  static std::vector<Ref<VideoPlayer>> players;
  return players;
}

// Steps every film once per frame, before the frame's updates see them.
class VideoSubsystem final : public Subsystem {
 public:
  const char* name() const override { return "video"; }
  void Boot(Engine& e) override {
    fixed_ = e.config().fixedFrames;
    last_ = Time::unscaledTimeAsDouble();
  }
  void PollInput() override {
    const double now = Time::unscaledTimeAsDouble();
    const double dt = std::max(0.0, now - last_);
    last_ = now;
    std::erase_if(Players(), [](const Ref<VideoPlayer>& r) { return !r; });
    // Handlers called from Tick may create players, which adds to the list and could move it in
    // memory; the loop therefore runs over a copy.
    const std::vector<Ref<VideoPlayer>> snapshot = Players();
    for (const auto& r : snapshot) {
      VideoPlayer* p = r.get();
      // A disabled player gets no Tick: its clock stands still and its queued events wait. As
      // last_ moves on for all, it does not jump ahead when enabled again.
      if (!p || !p->isActiveAndEnabled()) continue;
      Guarded([&] { p->Tick(dt, fixed_); });
    }
  }

 private:
  bool fixed_ = false;
  double last_ = 0;
};

ENGINE_SUBSYSTEM(VideoSubsystem, 70)

}  // namespace

VideoPlayer::VideoPlayer() { Players().emplace_back(this); }

VideoPlayer::~VideoPlayer() { Release(); }

// Can be called repeatedly. Destroying the decoder joins its worker, so this may block for a
// moment. The mixer is held weakly, and the voice is removed only if the mixer still exists. The
// texture is kept, so the surface goes on showing the last picture.
void VideoPlayer::Release() {
  decoder_.reset();
  if (voice_) {
    if (auto m = mixer_.lock()) m->RemoveVoice(voice_);
  }
  voice_.reset();
  stream_.reset();
  mixer_.reset();
}

// Stamps the event with the current film number, so callers must raise mediaGen_ before queuing
// anything for the new state.
void VideoPlayer::Queue(VideoEvent e, VideoErrorCode c) { pending_.push_back({e, c, mediaGen_}); }

// The old film goes first, then all state is reset; every way out leaves the state at Error or
// Opening. Volume and texture carry over to the new film.
bool VideoPlayer::OpenMedia(const std::string& path, bool autoPlay) {
  Release();
  ++mediaGen_;
  path_ = path;
  resolved_.clear();
  playing_ = finished_ = firstFrameRaised_ = startedPending_ = false;
  pendingSeek_.reset();
  time_ = duration_ = 0;
  frame_.reset();
  framesShown_ = 0;
  audioPos_ = 0;
  autoPlay_ = autoPlay;
  lastError_ = VideoErrorCode::None;

  auto refuse = [&](VideoErrorCode code) {
    state_ = State::Error;
    lastError_ = code;
    Log::Warning(std::string("Cannot open the film \"") + path + "\": " + VideoErrorName(code));
    Queue(VideoEvent::Error, code);
    return false;
  };
  // A zero byte would end the path early in calls that take C strings.
  if (path.empty() || path.find('\0') != std::string::npos) return refuse(VideoErrorCode::InvalidPath);
  const std::filesystem::path p(path);
  if (p.is_absolute()) {
    resolved_ = p.lexically_normal();
  } else {
    auto joined = Paths::SafeJoin(Paths::streamingAssetsPath(), path);
    if (!joined) return refuse(VideoErrorCode::InvalidPath);
    resolved_ = *joined;
  }
  std::error_code ec;
  // With an error code the check does not throw; any failure to look the file up counts as not
  // found.
  if (!std::filesystem::is_regular_file(resolved_, ec)) return refuse(VideoErrorCode::FileNotFound);
  // This starts the worker and returns without waiting; Tick finds out whether the file could be
  // opened.
  decoder_ = std::make_unique<video::Decoder>(resolved_);
  state_ = State::Opening;
  return true;
}

void VideoPlayer::Play() {
  switch (state_) {
    case State::Idle:
      Log::Warning("VideoPlayer: no film to play");
      return;
    case State::Error:
      return;
    case State::Stopped:
      // The argument refers to path_ itself, so OpenMedia must not clear path_ before it has
      // finished with its parameter.
      OpenMedia(path_, true);
      return;
    case State::Opening:
      autoPlay_ = true;
      return;
    case State::Ready:
      // Seek also clears finished_, so the film can reach its end again.
      if (finished_) Seek(0);
      if (playing_) return;
      playing_ = true;
      // Started is left to the next Tick, which then shows the current time without moving the
      // clock.
      startedPending_ = true;
      SetVoicePlaying(true);
      return;
  }
}

void VideoPlayer::Pause() {
  // A film still opening will then become ready without playing.
  if (state_ == State::Opening) autoPlay_ = false;
  if (!playing_) return;
  playing_ = false;
  SetVoicePlaying(false);
}

// Keeps the path and the duration. Events still waiting for this film are dropped through the new
// number, and no event marks the stop.
void VideoPlayer::Stop() {
  if (state_ != State::Ready && state_ != State::Opening) return;
  Release();
  ++mediaGen_;
  state_ = State::Stopped;
  playing_ = finished_ = firstFrameRaised_ = startedPending_ = false;
  pendingSeek_.reset();
  time_ = 0;
  frame_.reset();
  audioPos_ = 0;
}

void VideoPlayer::CloseMedia() {
  const bool had = state_ != State::Idle;
  Release();
  ++mediaGen_;
  state_ = State::Idle;
  path_.clear();
  resolved_.clear();
  playing_ = finished_ = firstFrameRaised_ = startedPending_ = false;
  pendingSeek_.reset();
  time_ = duration_ = 0;
  frame_.reset();
  audioPos_ = 0;
  // Queued after the number was raised. A player with no film reports nothing, while a stopped or
  // failed one still does.
  if (had) Queue(VideoEvent::Closed);
}

void VideoPlayer::Seek(double seconds) {
  if (std::isnan(seconds)) seconds = 0;
  // The duration is not known yet, so the request is kept for Tick; a later one replaces it.
  if (state_ == State::Opening) {
    pendingSeek_ = seconds;
    return;
  }
  if (state_ != State::Ready || !decoder_) return;
  const double t = std::clamp(seconds, 0.0, duration_ > 0 ? duration_ : seconds);
  decoder_->Seek(t);
  time_ = t;
  finished_ = false;
  // The sound position must follow the clock: 2.5 s at 48 kHz is 120000. Sound already pushed
  // ahead belongs to the old place and is cleared.
  audioPos_ = std::llround(t * AudioMixer::kRate);
  if (stream_) stream_->Clear();
  // The picture of the new time is taken at the next frame (not a later one still in the queue).
  frame_.reset();
}

// Zero without a decoder. While the file is still opening, these give the defaults in Info: 25
// pictures a second and a size of 0.
double VideoPlayer::frameRate() const { return decoder_ ? decoder_->info().frameRate : 0; }
int VideoPlayer::width() const { return decoder_ ? decoder_->info().width : 0; }
int VideoPlayer::height() const { return decoder_ ? decoder_->info().height : 0; }
bool VideoPlayer::hasAudio() const { return decoder_ && decoder_->info().hasAudio; }

void VideoPlayer::SetVolume(float v) {
  // Not-a-number becomes silence. The value is kept even without a voice, and Tick applies it when
  // it makes one.
  volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
  if (auto m = mixer_.lock(); m && voice_) m->With(voice_, [&](audio::Voice& voice) { return voice.volume = volume_; });
}

void VideoPlayer::SetVoicePlaying(bool on) {
  auto m = mixer_.lock();
  if (!m || !voice_) return;
  m->With(voice_, [&](audio::Voice& v) {
    v.state = on ? audio::Voice::State::Playing : audio::Voice::State::Paused;
    return 0;
  });
}

void VideoPlayer::Present(double t, bool wait, bool any) {
  // Only a fixed-frame run waits, for up to 10 s. Otherwise a late decoder just means that the
  // picture on show stays.
  std::optional<VideoFrame> f = decoder_->TakeFrameFor(t, wait, wait ? kFixedWaitMs : 0);
  if (!f && any && !frame_) {
    // Nothing due yet: the first picture is shown anyway (a film whose first stamp is a little late).
    f = decoder_->TakeFrameFor(1e9, false, 0);
    if (!f && wait) f = decoder_->TakeFrameFor(1e9, true, kFixedWaitMs);
  }
  if (!f) return;
  frame_ = std::move(f);
  ++framesShown_;
  // The texture is reused until the picture size changes.
  if (!texture_ || texture_->width() != frame_->width || texture_->height() != frame_->height)
    texture_ = Texture::CreateVideo(frame_->width, frame_->height);
  // On the main thread: the renderer's texture is updated where it is drawn.
  texture_->UpdateNV12(frame_->y.data(), frame_->width, frame_->uv.data(), frame_->uvPitch());
  // Set with each new picture, so a surface assigned during playback gets the film at the next
  // one.
  if (ui::RawImage* img = targetImage.get()) img->texture = texture_;
  if (!firstFrameRaised_) {
    firstFrameRaised_ = true;
    Queue(VideoEvent::FirstFrameReady);
    TraceStart("film", "first_frame");
  }
}

void VideoPlayer::FeedAudio(double until, bool wait) {
  if (!stream_ || !decoder_) return;
  std::int64_t target = std::llround(until * AudioMixer::kRate);
  if (duration_ > 0) target = std::min<std::int64_t>(target, std::llround(duration_ * AudioMixer::kRate));
  if (target <= audioPos_) return;
  audioScratch_.clear();
  const std::int64_t from = audioPos_;
  // If the decoder is behind, the returned position falls short of the target, and the next Tick
  // asks for the rest.
  audioPos_ = decoder_->TakeAudio(from, target, audioScratch_, wait, wait ? kFixedWaitMs : 0);
  if (!audioScratch_.empty()) stream_->Push(audioScratch_.data(), static_cast<int>(audioScratch_.size() / 2));
}

void VideoPlayer::Tick(double dt, bool fixed) {
  if (state_ == State::Opening && decoder_) {
    const auto os = decoder_->WaitOpened(fixed ? kFixedWaitMs : 0);
    if (os == video::Decoder::OpenState::Failed) {
      // Read before Release, which destroys the decoder that holds the code.
      lastError_ = decoder_->error();
      Release();
      state_ = State::Error;
      Log::Warning(std::string("Cannot open the film \"") + path_ + "\": " + VideoErrorName(lastError_));
      Queue(VideoEvent::Error, lastError_);
    } else if (os == video::Decoder::OpenState::Ok) {
      const auto info = decoder_->info();
      // State and duration must be set before the waiting seek is carried out below: while
      // Opening, Seek would only store it again, and it limits the time by the duration.
      state_ = State::Ready;
      duration_ = info.duration;
      time_ = 0;
      if (info.hasAudio) {
        if (auto m = Audio::mixer()) {
          mixer_ = m;
          stream_ = std::make_shared<audio::StreamBuffer>();
          voice_ = m->AddVoice();
          m->With(voice_, [&](audio::Voice& v) {
            v.stream = stream_;
            v.volume = volume_;
            // The voice stays paused until the film plays, so a film opened without autoplay makes
            // no sound.
            v.state = audio::Voice::State::Paused;
            return 0;
          });
        }
      }
      Queue(VideoEvent::ReadyToPlay);
      TraceStart("film", "ready");
      if (pendingSeek_) {
        const double s = *pendingSeek_;
        pendingSeek_.reset();
        Seek(s);
      }
      if (autoPlay_) {
        playing_ = true;
        SetVoicePlaying(true);
        Queue(VideoEvent::Started);
      }
      Present(time_, fixed, true);
      // A fixed run feeds just the sound of one frame, such as 960 sample frames for a step of
      // 0.02 s; a real-time run keeps 0.2 s ahead so that a slow frame leaves no hole.
      if (playing_) FeedAudio(time_ + (fixed ? dt : kRealTimeLead), fixed);
    }
    RaisePending();
    return;
  }
  if (state_ == State::Ready && decoder_) {
    // A failure during playback leaves openState at Ok, so the error code has to be checked in
    // each frame.
    if (decoder_->error() != VideoErrorCode::None) {
      lastError_ = decoder_->error();
      Release();
      state_ = State::Error;
      playing_ = false;
      Log::Warning(std::string("Error while playing the film \"") + path_ + "\": " + VideoErrorName(lastError_));
      Queue(VideoEvent::Error, lastError_);
      RaisePending();
      return;
    }
    // The time passed since the last Tick includes time before Play was called, so it is not added
    // in this first frame.
    if (startedPending_) {
      startedPending_ = false;
      Queue(VideoEvent::Started);
    } else if (playing_) {
      time_ += dt;
      if (duration_ > 0) time_ = std::min(time_, duration_);
    }
    Present(time_, fixed, true);
    if (playing_) FeedAudio(time_ + (fixed ? dt : kRealTimeLead), fixed);
    // With a known duration the clock decides, even if the last picture was shown earlier. With an
    // unknown one the film ends when the decoder is done and its queue is empty.
    const bool atEnd = duration_ > 0 ? time_ >= duration_ - 1e-9 : decoder_->videoDone();
    if (playing_ && atEnd) {
      playing_ = false;
      finished_ = true;
      if (duration_ > 0) time_ = duration_;
      Queue(VideoEvent::FinishedPlaying);
      TraceStart("film", "finished");
    }
  }
  RaisePending();
}

// Must stay the last thing Tick does, since a handler may have destroyed this object.
void VideoPlayer::RaisePending() {
  // Handlers may open another film, close this one or destroy the object: events of an older film are
  // dropped, and nothing runs once the component is gone.
  std::vector<Pending> batch;
  // Events that handlers queue go into the emptied list and are raised in the next Tick, so the
  // loop's own list does not change.
  batch.swap(pending_);
  Ref<VideoPlayer> self(this);
  for (const auto& p : batch) {
    // The test of self comes first because mediaGen_ may be read only while the object lives.
    // Closed passes whatever its number: after CloseMedia (number 6) and OpenMedia (number 7) in
    // one frame, it is still raised, while a ReadyToPlay of number 5 is dropped.
    if (!self || (p.gen != mediaGen_ && p.event != VideoEvent::Closed)) continue;
    Guarded([&] { events.Raise(*this, p.event, p.code); });
  }
}

// Also cancels autoplay if the film is still opening.
void VideoPlayer::OnDisable() { Pause(); }

// Lets the worker and the voice go now; the destructor's own Release then finds nothing left to
// do.
void VideoPlayer::OnDestroy() {
  Release();
  state_ = State::Idle;
  playing_ = false;
}

void VideoPlayer::Describe(Fields<VideoPlayer>& f) {
  f.Field("targetImage", &VideoPlayer::targetImage)
      .Method("Play", &VideoPlayer::Play)
      .Method("Pause", &VideoPlayer::Pause)
      .Method("Stop", &VideoPlayer::Stop)
      .Method("CloseMedia", &VideoPlayer::CloseMedia);
}

void VideoPlayer::PrepareDecoding() { libav::Preload(); }

}  // namespace engine
