#pragma once
// The film player's standard navigation policy: films of a chapter go on with the chapter's action list,
// other films go to their record's target scene.
#include "framework/video/video_player_navigator.h"

namespace KivUtils::Video {

// The standard policy: films of a chapter go on with the chapter's action list, other films go to
// their record's target scene.
class DefaultVideoPlayerNavigator : public VideoPlayerNavigator {
 public:
  void doSkip() override;
  void goBack() override;
  void doContinue() override;
  void doRestart() override;
  void loadScene(const std::string& levelName) override;
  void videoDone() override;
  bool waitsForContinueOrRestart() override;
  // A chapter's film that cannot play leaves the child on the chapter interface, the film still current.
  void filmFailed(const std::string& levelName) override;
};
ENGINE_COMPONENT(DefaultVideoPlayerNavigator, VideoPlayerNavigator)

}  // namespace KivUtils::Video
