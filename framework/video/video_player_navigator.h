#pragma once
// The navigation policy of the film player: what happens when a film is done, skipped, left, continued
// or restarted.
#include <string>

#include "engine/core/registry.h"
#include "framework/video/movie_config.h"

namespace KivUtils::Video {

class VideoPlayerNavigator : public engine::Component {
 public:
  // The player's record; null while the player has none.
  MovieConfigPtr config;

  virtual void doSkip() = 0;
  virtual void goBack() = 0;
  virtual void doContinue() = 0;
  virtual void doRestart() = 0;
  virtual void loadScene(const std::string& levelName) = 0;
  virtual void videoDone() = 0;
};
ENGINE_COMPONENT(VideoPlayerNavigator, engine::Component)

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
};
ENGINE_COMPONENT(DefaultVideoPlayerNavigator, VideoPlayerNavigator)

}  // namespace KivUtils::Video
