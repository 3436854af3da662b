#pragma once
// Plays a film: opened by path (relative to the read-only assets folder, or absolute), decoded on a
// worker thread, shown on a raw-image surface as a YUV texture, its sound through the engine's mixer.
// Its clock is the engine's frame clock, so a run with fixed frames plays a film frame by frame exactly
// (the main thread then waits for the decoder instead of dropping pictures). Every event is raised on
// the main thread, at the start of a frame: ready, started, first frame, finished, closed, error.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/video/video_types.h"

namespace engine {

class Texture;
class AudioMixer;
namespace audio {
struct Voice;
class StreamBuffer;
}  // namespace audio
namespace ui {
class RawImage;
}
namespace video {
class Decoder;
}

class VideoPlayer : public Component {
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  // (player, event, error code: None except for Error).
  Event<VideoPlayer&, VideoEvent, VideoErrorCode> events;
  // The display surface: each new picture goes into its texture.
  Ref<ui::RawImage> targetImage;

  // Replaces the current film. False when the path is refused or the file is missing; the error event
  // follows in the next frame either way.
  bool OpenMedia(const std::string& path, bool autoPlay = true);
  // Plays (idempotent). While opening: plays once ready. At the end: from the start. After Stop: opens
  // the same film again.
  void Play();
  void Pause();
  // Stops and lets the film go (the path is kept for Play).
  void Stop();
  // Lets the film go and forgets it.
  void CloseMedia();
  // Moves to a time in seconds (clamped to the film); the picture shown is the one of that time.
  void Seek(double seconds);

  double time() const { return time_; }
  double duration() const { return duration_; }
  double frameRate() const;
  int width() const;
  int height() const;
  bool isPlaying() const { return playing_; }
  bool isReady() const { return state_ == State::Ready; }
  bool isFinished() const { return finished_; }
  bool hasAudio() const;
  float volume() const { return volume_; }
  // 0..1.
  void SetVolume(float v);
  VideoBackend backend() const { return backend_; }
  // The decoding back-end of phone builds; accepted and ignored here.
  void SetBackend(VideoBackend b) { backend_ = b; }
  const std::string& path() const { return path_; }
  VideoErrorCode lastError() const { return lastError_; }

  // The picture on show; null before the first one.
  const VideoFrame* currentFrame() const { return frame_ ? &*frame_ : nullptr; }
  // Pictures shown so far (each change counts once).
  std::int64_t framesShown() const { return framesShown_; }
  // The film texture (made at the first picture).
  const std::shared_ptr<Texture>& texture() const { return texture_; }

  void OnDisable() override;
  void OnDestroy() override;
  static void Describe(Fields<VideoPlayer>& f);
  // Maps the media libraries on a worker now, for a film that is to play soon (they are otherwise mapped
  // when the first film or compressed sound opens); returns at once.
  static void PrepareDecoding();

  // Called once per frame by the video module: dt seconds of the engine's real-time clock.
  void Tick(double dt, bool fixedFrames);

 private:
  enum class State { Idle, Opening, Ready, Stopped, Error };
  void Release();
  void Queue(VideoEvent e, VideoErrorCode c = VideoErrorCode::None);
  void Present(double t, bool wait, bool any);
  void FeedAudio(double until, bool wait);
  void SetVoicePlaying(bool on);
  void RaisePending();

  State state_ = State::Idle;
  std::string path_;
  std::filesystem::path resolved_;
  std::unique_ptr<video::Decoder> decoder_;
  bool autoPlay_ = false;
  bool playing_ = false;
  bool finished_ = false;
  bool firstFrameRaised_ = false;
  bool startedPending_ = false;
  std::optional<double> pendingSeek_;
  double time_ = 0, duration_ = 0;
  std::optional<VideoFrame> frame_;
  std::int64_t framesShown_ = 0;
  std::shared_ptr<Texture> texture_;
  std::weak_ptr<AudioMixer> mixer_;
  std::shared_ptr<audio::Voice> voice_;
  std::shared_ptr<audio::StreamBuffer> stream_;
  std::int64_t audioPos_ = 0;
  std::vector<float> audioScratch_;
  float volume_ = 1;
  VideoBackend backend_ = VideoBackend::Default;
  VideoErrorCode lastError_ = VideoErrorCode::None;
  std::uint64_t mediaGen_ = 0;
  struct Pending {
    VideoEvent event;
    VideoErrorCode code;
    std::uint64_t gen;
  };
  std::vector<Pending> pending_;
};

ENGINE_COMPONENT(VideoPlayer, Component)

}  // namespace engine
