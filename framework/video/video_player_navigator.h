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
  // Whether videoDone() would stay in the player for the child's choice (a game's closing film waits for
  // continue or restart) instead of moving on. The player then keeps its buttons and keys answering
  // after the film has ended.
  virtual bool waitsForContinueOrRestart() { return false; }
  // The film could not be played; levelName is where a failed film leads (the record's target scene,
  // else "Interface"). The standard policy returns a chapter's film to its chapter instead.
  virtual void filmFailed(const std::string& levelName) { loadScene(levelName); }
};
ENGINE_COMPONENT(VideoPlayerNavigator, engine::Component)

// The standard policy, DefaultVideoPlayerNavigator, follows the chapters' action lists and lives with
// them (framework/interface/chapters/default_video_player_navigator.h); a player without a policy of its
// own gets it by its registered name.

}  // namespace KivUtils::Video
