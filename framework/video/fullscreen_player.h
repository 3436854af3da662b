#pragma once
// Plays every film of the product in the scene "VideoPlayer": takes the pending film record, opens the
// film (directly or through a temporary copy), plays it with an optional control bar, and hands over to
// its navigation policy when the film ends, is skipped, fails or is left.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/video/video_player.h"
#include "framework/video/movie_config.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Slider;
class RawImage;
}  // namespace ui
}  // namespace engine

namespace KivUtils::Data {
class ISettings;
namespace IO {
struct StreamingAssetsLoadResult;
}
}
namespace KivUtils::Events {
class MouseEventSystem;
enum class MouseEventType;
}
namespace KivUtils::Interface::Navigation {
class SceneInitMonitor;
}
namespace KivUtils::Interface::Events {
class NavigationEventParams;
}

namespace KivUtils::Video {

class VideoPlayerNavigator;

class FullscreenPlayer : public engine::Component {
 public:
  // Whether content may name this film: relative, inside the assets folder.
  static bool IsAssetsFilmPath(const std::string& path);
  static constexpr int MAX_LOGO_RETRY_COUNT = 2;
  static constexpr const char* LOGO_RETRY_COUNT = "LOGO_RETRY_COUNT";
  // True until the start-up sequence clears it: a player started without it makes its own test record.
  static inline bool isDebug = true;
  static inline bool VideoPlayerRepeatedFail = false;
  static inline bool IsRetryAfterRepeatedFail = false;
  // Seconds the scene may wait for the film before the player gives up on it.
  static constexpr float kInitTimeout = 10;

  // Set with the scene.
  engine::Ref<engine::SceneObject> controlBar;
  engine::Ref<engine::ui::Button> playButton, pauseButton, stopButton;
  engine::Ref<KivUtils::Events::MouseEventSystem> backButton, skipButton;
  engine::Ref<engine::ui::Slider> volumeSlider, seekBar;
  engine::Ref<engine::ui::Button> continueButton, restartButton;
  engine::Ref<engine::ui::RawImage> videoSurface;
  engine::Ref<VideoPlayerNavigator> navigator;
  engine::Ref<Interface::Navigation::SceneInitMonitor> sceneInitMonitor;

  // The live player of the video scene; null when none is on screen.
  static FullscreenPlayer* Instance();
  // How a film is copied into a temporary file: a routine that fills in the result. Null puts the
  // standard extraction from the read-only assets folder back (tests hold a copy back with it).
  using AssetCopier =
      std::function<engine::Routine(const std::string& film, std::shared_ptr<Data::IO::StreamingAssetsLoadResult> out)>;
  static void SetAssetCopier(AssetCopier copier);

  // Takes the pending record and starts it (also used to play the next film of a chapter in place).
  void GetConfig();
  void LoadVideo(MovieConfigPtr config);
  void Play();
  void Pause();
  // Holds the film at its start (its first picture stays on screen); Play starts it from there.
  void Stop();
  void SetControlUIVisibility(bool state);
  void SetNavigator(VideoPlayerNavigator* newNavigator);
  // Film done: marks the scene ready and hands over to the navigation policy (once per film).
  void videoDone();

  const MovieConfigPtr& config() const { return config_; }
  engine::VideoPlayer* mediaPlayer() const { return mediaPlayer_.get(); }
  engine::VideoPlayer* playbackComponent() const { return playback_.get(); }
  bool canClick() const { return canClick_; }
  bool seeking() const { return seeking_; }
  bool stopped() const { return stopped_; }
  bool sceneLoadFinished() const { return sceneLoadFinished_; }
  bool UsesTempFiles() const { return usesTempFiles_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  static void Describe(engine::Fields<FullscreenPlayer>& f);

 private:
  engine::Routine Begin();
  engine::Routine SkipVideo();
  engine::Routine OpenVideo(MovieConfigPtr config);
  // Waits until no scene load is pending, then hands over once (errors, time-outs, no record).
  engine::Routine LeaveWhenFree(std::string scene);
  void OnTimedOut();
  void OnPlayback(engine::VideoPlayer& player, engine::VideoEvent e, engine::VideoErrorCode code);
  void OnNavigationComplete(std::shared_ptr<Interface::Events::NavigationEventParams> p);
  void OnBack(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  void OnSkip(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  void OnContinue();
  void OnRestart();
  void OnVolume(float value);
  void UnloadVideo();
  void MarkInitDone();
  bool Skippable() const;
  static bool NavigatorLoading();
  void SetActive(engine::SceneObject* o, bool on);

  MovieConfigPtr config_;
  engine::Ref<engine::VideoPlayer> playback_;
  engine::Ref<engine::VideoPlayer> mediaPlayer_;
  Data::ISettings* settings_ = nullptr;
  bool usesTempFiles_ = false;
  bool canClick_ = false;
  bool seeking_ = false;
  bool stopped_ = false;
  bool sceneLoadFinished_ = false;
  bool leaving_ = false;
  std::uint64_t openGen_ = 0;
};
ENGINE_COMPONENT(FullscreenPlayer, engine::Component)

}  // namespace KivUtils::Video
