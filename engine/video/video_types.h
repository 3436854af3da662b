#pragma once
// The vocabulary of film playback: events, named error codes, decoded frames.
#include <cstdint>
#include <vector>

namespace engine {

enum class VideoEvent { ReadyToPlay, Started, FirstFrameReady, FinishedPlaying, Closed, Error };
const char* VideoEventName(VideoEvent e);

enum class VideoErrorCode { None, InvalidPath, FileNotFound, LoadFailed, NoVideoStream, CodecNotSupported, DecodeFailed };
// "InvalidPath", "FileNotFound", "LoadFailed", ... ("None" for none).
const char* VideoErrorName(VideoErrorCode e);

// The decoding back-end of phone builds; desktop builds accept the choice and ignore it.
enum class VideoBackend { Default, ExoPlayer, MediaPlayer };

// One decoded picture as YUV 4:2:0 with the chroma interleaved (NV12: the Y plane, then U and V in pairs),
// rows tightly packed.
struct VideoFrame {
  int width = 0, height = 0;
  // Seconds on the film's time line, and the frame's number at the film's frame rate.
  double time = 0;
  std::int64_t index = -1;
  std::vector<std::uint8_t> y, uv;
  int chromaWidth() const { return (width + 1) / 2; }
  int chromaHeight() const { return (height + 1) / 2; }
  // Bytes of a row of uv.
  int uvPitch() const { return chromaWidth() * 2; }
};

}  // namespace engine
