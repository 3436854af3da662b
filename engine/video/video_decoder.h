#pragma once
// Decodes one film on a worker thread into bounded queues of pictures and sound, which the main thread
// takes as its clock moves on. At the end the decoders are flushed, so no last frame is lost.
// Internal to engine/video.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/video/video_types.h"

namespace engine::video {

struct AudioChunk {
  // First sample frame on the film's time line at 48 kHz, then interleaved stereo floats.
  std::int64_t start = 0;
  std::vector<float> samples;
  std::int64_t frames() const { return static_cast<std::int64_t>(samples.size() / 2); }
};

class Decoder {
 public:
  struct Info {
    double duration = 0;
    double frameRate = 25;
    int width = 0, height = 0;
    bool hasAudio = false;
  };
  enum class OpenState { Pending, Ok, Failed };

  explicit Decoder(std::filesystem::path file);
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Waits up to ms for the file to be opened (0: just looks).
  OpenState WaitOpened(int ms);
  VideoErrorCode error() const;
  Info info() const;

  // Drops everything queued and goes on decoding from the given time.
  void Seek(double seconds);

  // The picture to show at time t: the latest one not after t (the first one when all are later).
  // With wait, blocks (up to ms) until that can be decided. None when nothing is due yet.
  std::optional<VideoFrame> TakeFrameFor(double t, bool wait, int ms);
  // Moves sound up to the frame `until` (48 kHz film time line) into out; gaps are silence. With wait,
  // blocks (up to ms) until the decoder has got that far. Returns the new position.
  std::int64_t TakeAudio(std::int64_t from, std::int64_t until, std::vector<float>& out, bool wait, int ms);
  // Everything decoded and taken.
  bool videoDone() const;
  bool audioDone() const;
  // Frames decoded since the start (or the last seek).
  std::int64_t framesDecoded() const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace engine::video
