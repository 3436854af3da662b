#pragma once
// The film hand-off record: whoever wants a film played fills one in, makes it the pending record and
// loads the video scene; the film player takes (consumes) it when it starts.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/registry.h"

namespace KivUtils::Video {

enum class MovieType { NORMAL = 0, STREAMING_ASSETS = 1, FORCED_TEMP_FILE = 2 };

class MovieConfig {
 public:
  std::string targetMovie;
  // None (unset) and "" both mean "no scene" where the player falls back to "Interface".
  std::optional<std::string> targetScene;
  std::optional<std::string> prevScene;
  bool skipable = true;
  bool useLoadingScreen = false;
  bool showControlUI = false;
  bool showRestartAndContinue = false;
  bool useActionListForNavigation = false;
  MovieType type = MovieType::NORMAL;
  bool hideBackButton = false;

  // A new record with these values becomes the pending one, replacing any earlier pending record.
  static std::shared_ptr<MovieConfig> Create(std::string targetMovie, std::optional<std::string> targetScene,
                                             std::optional<std::string> prevScene, bool skipable,
                                             bool useLoadingScreen, bool showControlUI, bool showRestartAndContinue,
                                             bool useActionListForNavigation, MovieType type, bool hideBackButton);
  // The pending record, now no longer pending; null when there is none.
  static std::shared_ptr<MovieConfig> Consume();
  static bool Exists();

  // The scene to go to afterwards, "" when unset.
  std::string targetSceneOrEmpty() const { return targetScene.value_or(""); }
  std::string prevSceneOrEmpty() const { return prevScene.value_or(""); }
  // One line with every field, for the log.
  std::string ToString() const;
};
using MovieConfigPtr = std::shared_ptr<MovieConfig>;

}  // namespace KivUtils::Video

ENGINE_ENUM(KivUtils::Video::MovieType, {"NORMAL", KivUtils::Video::MovieType::NORMAL},
            {"STREAMING_ASSETS", KivUtils::Video::MovieType::STREAMING_ASSETS},
            {"FORCED_TEMP_FILE", KivUtils::Video::MovieType::FORCED_TEMP_FILE})
