#pragma once
// Applies the stored decoding back-end choice to a video playback component.
namespace engine {
class VideoPlayer;
}

namespace KivUtils::Video {

class VideoAPIEnforcer {
 public:
  // Reads AndroidVideoAPI; a value other than EXO_PLAYER or MEDIA_PLAYER throws
  // engine::ArgumentException "Invalid AndroidVideoAPI". Nothing happens without a component.
  static void EnforceAPI(engine::VideoPlayer* player);
};

}  // namespace KivUtils::Video
