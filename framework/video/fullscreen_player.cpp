#include "framework/video/fullscreen_player.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene_loader.h"
#include "engine/video/video_decoder.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"
#include "engine/input/input.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "framework/common/preferences.h"
#include "framework/data/i_settings.h"
#include "framework/data/io/io_utility.h"
#include "framework/data/settings_factory.h"
#include "framework/data/settings_startup.h"
#include "framework/input/mouse_events.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/interface/navigation/scene_init_monitor.h"
#include "framework/video/film_check.h"
#include "framework/video/video_api_enforcer.h"
#include "framework/video/video_player_navigator.h"

namespace KivUtils::Video {
namespace {
engine::Ref<FullscreenPlayer> g_instance;
FullscreenPlayer::AssetCopier g_copier;
// Registers a callback that puts the static state back to its starting values. After it, isDebug
// is true again, so a player started without clearing it makes its own record in Begin.
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.FullscreenPlayer", [] {
    g_instance.reset();
    g_copier = nullptr;
    FullscreenPlayer::isDebug = true;
    FullscreenPlayer::VideoPlayerRepeatedFail = false;
    FullscreenPlayer::IsRetryAfterRepeatedFail = false;
  });
  return true;
}();

using Data::IO::StreamingAssetsLoadResult;

// The standard copy: the packaged film extracted into a "kiv_tmp" file of the persistent data folder.
engine::Routine CopyFromAssets(std::string film, std::shared_ptr<StreamingAssetsLoadResult> out) {
  auto load = Data::IO::IOUtility::GetRawFileFromStreamingAsset(film);
  co_yield std::static_pointer_cast<engine::AsyncOperation>(load);
  try {
    *out = load->result();
  } catch (const std::exception& e) {
    // An exception while taking the result becomes a plain failure, which sends OpenVideo on to
    // open the film directly.
    engine::Log::Exception(e);
    out->Success = false;
  }
}

// Compares the whole name without regard to case: "Logo.MP4" counts as the logo, "intro/logo.mp4"
// does not. The unsigned char parameter matters because tolower is undefined for negative values.
bool IsLogo(const std::string& film) {
  std::string lower = film;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "logo" || lower == "logo.mp4";
}

// True for an empty string as well, since all_of holds on an empty range.
bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}
}  // namespace

FullscreenPlayer* FullscreenPlayer::Instance() { return g_instance.get(); }

// An empty copier brings back CopyFromAssets, because OpenVideo tests g_copier each time it needs
// a copy.
void FullscreenPlayer::SetAssetCopier(AssetCopier copier) { g_copier = std::move(copier); }

void FullscreenPlayer::Describe(engine::Fields<FullscreenPlayer>& f) {
  f.Field("controlBar", &FullscreenPlayer::controlBar)
      .Field("playButton", &FullscreenPlayer::playButton)
      .Field("pauseButton", &FullscreenPlayer::pauseButton)
      .Field("stopButton", &FullscreenPlayer::stopButton)
      .Field("backButton", &FullscreenPlayer::backButton)
      .Field("skipButton", &FullscreenPlayer::skipButton)
      .Field("volumeSlider", &FullscreenPlayer::volumeSlider)
      .Field("seekBar", &FullscreenPlayer::seekBar)
      .Field("continueButton", &FullscreenPlayer::continueButton)
      .Field("restartButton", &FullscreenPlayer::restartButton)
      .Field("videoSurface", &FullscreenPlayer::videoSurface)
      .Field("navigator", &FullscreenPlayer::navigator)
      .Field("sceneInitMonitor", &FullscreenPlayer::sceneInitMonitor);
}

void FullscreenPlayer::Awake() { g_instance = engine::Ref<FullscreenPlayer>(this); }

void FullscreenPlayer::Start() { StartRoutine(Begin()); }

engine::Routine FullscreenPlayer::Begin() {
  // "On the player's first frame": at its end, after every Start of the scene, so the scene's monitor
  // exists (not a frame later: the film opens behind the loading screen the child is looking at).
  co_yield engine::wait::EndOfFrame{};
  usesTempFiles_ = true;
  if (!sceneInitMonitor) sceneInitMonitor = engine::Ref(Interface::Navigation::SceneInitMonitor::Instance());
  if (sceneInitMonitor) {
    sceneInitMonitor->SetTimeout(kInitTimeout);
    sceneInitMonitor->TimedOut.Add(this, &FullscreenPlayer::OnTimedOut);
  }
  if (isDebug) {
    // Opened without the start-up sequence: settings and a record of its own.
    Interface::Data::SettingsStartup::MakeSettingsCurrent();
    MovieConfig::Create("cap1part2.mp4", "Interface", "Interface", true, true, true, true, false, MovieType::NORMAL,
                        false);
  }
  settings_ = Data::SettingsFactory::Settings();
  if (!navigator) {
    navigator = engine::Ref<VideoPlayerNavigator>(sceneObject().GetComponent<VideoPlayerNavigator>());
    // The standard policy belongs to the chapters' side; it is found by its registered name.
    if (!navigator)
      if (const auto* type = engine::ComponentRegistry::Get().Find("DefaultVideoPlayerNavigator"); type && type->create)
        navigator = engine::Ref<VideoPlayerNavigator>(dynamic_cast<VideoPlayerNavigator*>(sceneObject().AddComponent(*type)));
  }
  playback_ = engine::Ref(sceneObject().GetComponent<engine::VideoPlayer>());
  try {
    VideoAPIEnforcer::EnforceAPI(playback_.get());
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
  if (volumeSlider) {
    volumeSlider->SetValueWithoutNotify(settings_ ? settings_->MovieVolume() : 1.0f);
    volumeSlider->onValueChanged.listeners.Add(static_cast<const void*>(this), std::function<void(float)>([this](float v) { OnVolume(v); }));
  }
  if (playButton) playButton->onClick.listeners.Add(static_cast<const void*>(this), std::function<void()>([this] { Play(); }));
  if (pauseButton) pauseButton->onClick.listeners.Add(static_cast<const void*>(this), std::function<void()>([this] { Pause(); }));
  if (stopButton) stopButton->onClick.listeners.Add(static_cast<const void*>(this), std::function<void()>([this] { Stop(); }));
  if (continueButton) continueButton->onClick.listeners.Add(static_cast<const void*>(this), std::function<void()>([this] { OnContinue(); }));
  if (restartButton) restartButton->onClick.listeners.Add(static_cast<const void*>(this), std::function<void()>([this] { OnRestart(); }));
  if (backButton) backButton->MouseEvent.Add(this, &FullscreenPlayer::OnBack);
  if (skipButton) skipButton->MouseEvent.Add(this, &FullscreenPlayer::OnSkip);
  if (playback_) playback_->events.Add(this, &FullscreenPlayer::OnPlayback);
  Interface::Events::NavigationEventSystem::getInstance()->NavigationCompleteEvent.Add(
      this, &FullscreenPlayer::OnNavigationComplete);
  GetConfig();
}

void FullscreenPlayer::OnDestroy() {
  CancelInvoke();
  StopAllRoutines();
  // Another player may have taken the slot in its own Awake by now; clearing it regardless would
  // lose that one.
  if (g_instance.get() == this) g_instance.reset();
  if (sceneInitMonitor) sceneInitMonitor->TimedOut.Remove(this, &FullscreenPlayer::OnTimedOut);
  if (volumeSlider) volumeSlider->onValueChanged.listeners.RemoveOwner(this);
  for (auto* b : {playButton.get(), pauseButton.get(), stopButton.get(), continueButton.get(), restartButton.get()})
    if (b) b->onClick.listeners.RemoveOwner(this);
  if (backButton) backButton->MouseEvent.Remove(this, &FullscreenPlayer::OnBack);
  if (skipButton) skipButton->MouseEvent.Remove(this, &FullscreenPlayer::OnSkip);
  if (playback_) playback_->events.Remove(this, &FullscreenPlayer::OnPlayback);
  try {
    Data::IO::IOUtility::CleanTempFiles(true);
  } catch (...) {
    // Left-over copies are found by their pattern and deleted by a later run.
  }
}

void FullscreenPlayer::SetActive(engine::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

void FullscreenPlayer::SetNavigator(VideoPlayerNavigator* newNavigator) {
  navigator = engine::Ref<VideoPlayerNavigator>(newNavigator);
  // The record may still be null at this point; GetConfig hands it over again once it has been
  // taken.
  if (navigator) navigator->config = config_;
}

void FullscreenPlayer::GetConfig() {
  config_ = MovieConfig::Consume();
  if (navigator) navigator->config = config_;
  // Set ahead of the missing-record exit below, because LeaveWhenFree gives up when canClick_ is
  // false.
  canClick_ = true;
  if (!config_) {
    engine::Log::Error("No MovieConfig was found, it was either already consumed, or never created!");
    MarkInitDone();
    StartRoutine(LeaveWhenFree("Interface"));
    return;
  }
  LoadVideo(config_);
  SetControlUIVisibility(config_->showControlUI);
  // Yields null for an unassigned control, which SetActive accepts, so a scene may leave out some
  // of the buttons.
  auto obj = [](auto& ref) -> engine::SceneObject* { return ref ? &ref->sceneObject() : nullptr; };
  if (config_->showRestartAndContinue) {
    SetActive(obj(backButton), false);
    SetActive(obj(skipButton), false);
    SetActive(obj(continueButton), true);
    SetActive(obj(restartButton), true);
  } else {
    SetActive(obj(backButton), true);
    SetActive(obj(skipButton), config_->skipable);
    SetActive(obj(continueButton), false);
    SetActive(obj(restartButton), false);
  }
  // Applied after both branches so that it overrides them: with hideBackButton set, the back
  // button just shown by the ordinary branch is hidden again.
  if (config_->hideBackButton) SetActive(obj(backButton), false);
}

void FullscreenPlayer::LoadVideo(MovieConfigPtr config) {
  if (!config) return;
  ++openGen_;
  if (VideoPlayerRepeatedFail && !IsRetryAfterRepeatedFail) {
    engine::Log::Error("Skipping video playback, player has repeated fail flag set!");
    StartRoutine(SkipVideo());
    return;
  }
  if (!IsRetryAfterRepeatedFail && IsLogo(config->targetMovie)) {
    const int count = engine::Prefs::GetInt(LOGO_RETRY_COUNT, 0);
    if (count >= MAX_LOGO_RETRY_COUNT) {
      VideoPlayerRepeatedFail = true;
      StartRoutine(SkipVideo());
      return;
    }
    // Stored before the film is opened: a start that dies inside the film still counts.
    engine::Prefs::SetInt(LOGO_RETRY_COUNT, count + 1);
    Common::Preferences::Save();
  }
  IsRetryAfterRepeatedFail = false;
  canClick_ = true;
  stopped_ = false;
  UnloadVideo();
  StartRoutine(OpenVideo(config));
}

// Ends a film that was not opened through the same videoDone as a finished one, so the navigator
// decides where to go in both cases.
engine::Routine FullscreenPlayer::SkipVideo() {
  MarkInitDone();
  while (NavigatorLoading()) co_yield engine::wait::NextFrame{};
  videoDone();
}

engine::Routine FullscreenPlayer::OpenVideo(MovieConfigPtr config) {
  // Remembered so the copy can be matched to its load. If this is 1 and another LoadVideo raises
  // openGen_ to 2 during the copy, the test after the wait fails and the result is dropped.
  const std::uint64_t gen = openGen_;
  // A film named by content opens only from the assets folder: an absolute path, or one that leaves
  // the folder, is refused with one warning and nothing is opened.
  if (!IsAssetsFilmPath(config->targetMovie)) {
    engine::Log::Warning("Film \"" + config->targetMovie + "\" refused: films open only from the assets folder");
    MarkInitDone();
    StartRoutine(LeaveWhenFree(config->targetSceneOrEmpty()));
    co_return;
  }
  const bool fromFileSystem =
      settings_ && settings_->MobileVideoLoadMode() == static_cast<std::int32_t>(Data::MobileVideoPlaybackMode::FROM_FILE_SYSTEM);
  // The settings choose between copying and direct opening, but a film of type FORCED_TEMP_FILE is
  // copied whatever they say.
  const bool useCopy = (usesTempFiles_ && fromFileSystem) || config->type == MovieType::FORCED_TEMP_FILE;
  if (useCopy) {
    // Shared with the copier, which fills it in over later frames while this routine waits.
    auto result = std::make_shared<StreamingAssetsLoadResult>();
    auto copy = std::make_shared<engine::Routine>(g_copier ? g_copier(config->targetMovie, result)
                                                           : CopyFromAssets(config->targetMovie, result));
    co_yield copy;
    // A copy that comes back after the film was handed over (time-out, skip) or replaced is dropped.
    if (gen != openGen_ || !canClick_) co_return;
    if (result->Success && result->FileName) {
      if (playback_) playback_->OpenMedia(*result->FileName, true);
      MarkInitDone();
      co_return;
    }
    // Not the end of the attempt: control falls through to the direct open below.
    engine::Log::Error("Failed to load video from streaming assets!");
  }
  MarkInitDone();
  if (playback_) {
    playback_->OpenMedia(config->targetMovie, true);
  } else {
    engine::Log::Error("Error playing video:NoVideoPlayer");
    StartRoutine(LeaveWhenFree(config->targetSceneOrEmpty()));
  }
}

// Accepts a relative path that stays inside the assets folder. "cap1part2.mp4" passes, while an
// empty path, an absolute one or "../cap1part2.mp4" is refused. Existence is not tested here.
bool FullscreenPlayer::IsAssetsFilmPath(const std::string& path) {
  if (path.empty() || std::filesystem::path(path).is_absolute()) return false;
  return engine::Paths::SafeJoin(engine::Paths::streamingAssetsPath(), path).has_value();
}

// Several paths reach this for one film, so it asks first and reports to the monitor once.
void FullscreenPlayer::MarkInitDone() {
  if (sceneInitMonitor && !sceneInitMonitor->IsInitDone()) sceneInitMonitor->InitDone();
}

bool FullscreenPlayer::NavigatorLoading() { return Interface::Navigation::Navigator::getInstance()->isLoading(); }

engine::Routine FullscreenPlayer::LeaveWhenFree(std::string scene) {
  // A load asked for while another one runs would be refused and leave the child on a black screen.
  while (NavigatorLoading()) co_yield engine::wait::NextFrame{};
  if (!canClick_) co_return;
  canClick_ = false;
  if (scene.empty() || Blank(scene)) scene = "Interface";
  if (navigator && config_) {
    navigator->filmFailed(scene);
  } else {
    // Without a record there is no loading-screen choice to follow: leave through the loading screen.
    Interface::Navigation::Navigator::getInstance()->LoadLevel(scene);
  }
}

void FullscreenPlayer::OnTimedOut() {
  engine::Log::Error("SceneInitMonitor timed out!");
  // The player is passed as a parameter, not captured: a coroutine keeps its parameters in its own
  // frame, whereas captures would vanish with the temporary lambda at the first suspension.
  StartRoutine([](FullscreenPlayer* self) -> engine::Routine {
    while (NavigatorLoading()) co_yield engine::wait::NextFrame{};
    self->videoDone();
  }(this));
}

void FullscreenPlayer::OnPlayback(engine::VideoPlayer& player, engine::VideoEvent e, engine::VideoErrorCode code) {
  switch (e) {
    case engine::VideoEvent::ReadyToPlay:
    case engine::VideoEvent::FirstFrameReady:
      // Set here and cleared in UnloadVideo, so a non-null mediaPlayer_ means that a film has
      // become playable and has not been closed. Either event does the whole set-up, whichever
      // comes first.
      mediaPlayer_ = engine::Ref(&player);
      if (seekBar) {
        seekBar->SetMinValue(0);
        seekBar->SetMaxValue(static_cast<float>(player.duration()));
      }
      player.SetVolume(settings_ ? settings_->MovieVolume() : 1.0f);
      // Takes back the black that UnloadVideo put on the surface.
      if (videoSurface) videoSurface->color = engine::Color::White();
      Play();
      break;
    case engine::VideoEvent::FinishedPlaying: videoDone(); break;
    case engine::VideoEvent::Error:
      engine::Log::Error(std::string("Error playing video:") + engine::VideoErrorName(code));
      MarkInitDone();
      // An error goes straight to the record's target scene instead of through the navigator's
      // videoDone.
      StartRoutine(LeaveWhenFree(config_ ? config_->targetSceneOrEmpty() : "Interface"));
      break;
    default: break;
  }
}

void FullscreenPlayer::OnNavigationComplete(std::shared_ptr<Interface::Events::NavigationEventParams>) {
  sceneLoadFinished_ = true;
}

void FullscreenPlayer::Play() {
  if (!mediaPlayer_) {
    if (config_) LoadVideo(config_);
    return;
  }
  if (stopped_) mediaPlayer_->Seek(0);
  stopped_ = false;
  mediaPlayer_->Play();
  if (config_ && config_->showControlUI) {
    SetActive(pauseButton ? &pauseButton->sceneObject() : nullptr, true);
    SetActive(playButton ? &playButton->sceneObject() : nullptr, false);
  }
}

void FullscreenPlayer::Pause() {
  if (!mediaPlayer_) return;
  mediaPlayer_->Pause();
  if (config_ && config_->showControlUI) {
    SetActive(pauseButton ? &pauseButton->sceneObject() : nullptr, false);
    SetActive(playButton ? &playButton->sceneObject() : nullptr, true);
  }
}

void FullscreenPlayer::Stop() {
  if (!mediaPlayer_) return;
  // Back to the start and held there: the film's first picture stays on screen with the controls, and
  // play starts it from the beginning.
  mediaPlayer_->Pause();
  mediaPlayer_->Seek(0);
  stopped_ = true;
  if (seekBar) seekBar->SetValueWithoutNotify(0);
  if (config_ && config_->showControlUI) {
    SetActive(pauseButton ? &pauseButton->sceneObject() : nullptr, false);
    SetActive(playButton ? &playButton->sceneObject() : nullptr, true);
  }
}

void FullscreenPlayer::UnloadVideo() {
  // Closed before the clean-up below, as the open film may itself be one of the temporary copies.
  if (mediaPlayer_) mediaPlayer_->CloseMedia();
  mediaPlayer_.reset();
  const bool fromFileSystem =
      settings_ && settings_->MobileVideoLoadMode() == static_cast<std::int32_t>(Data::MobileVideoPlaybackMode::FROM_FILE_SYSTEM);
  try {
    Data::IO::IOUtility::CleanTempFiles(usesTempFiles_ && fromFileSystem);
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
  if (videoSurface) videoSurface->color = engine::Color{0, 0, 0, 1};
  if (seekBar) {
    seekBar->SetMinValue(0);
    seekBar->SetMaxValue(0);
    seekBar->SetValueWithoutNotify(0);
  }
}

void FullscreenPlayer::SetControlUIVisibility(bool state) {
  if (controlBar) controlBar->SetActive(state);
  if (state && mediaPlayer_) {
    // The buttons follow the player's real state, so exactly one of play and pause is shown.
    const bool playing = mediaPlayer_->isPlaying();
    SetActive(playButton ? &playButton->sceneObject() : nullptr, !playing);
    SetActive(pauseButton ? &pauseButton->sceneObject() : nullptr, playing);
  }
}

void FullscreenPlayer::OnVolume(float value) {
  // Stored even when no film is open; OnPlayback applies the stored value to the next one.
  if (settings_) settings_->MovieVolume(value);
  if (mediaPlayer_) mediaPlayer_->SetVolume(value);
}

bool FullscreenPlayer::Skippable() const { return config_ && config_->skipable; }

void FullscreenPlayer::Update() {
  if (!mediaPlayer_) return;
  // Both keys skip only a skippable film, once the scene has arrived, and only once per film. A film
  // that waits for the child's choice is skipped the way continue goes on.
  if (Skippable() && sceneLoadFinished_ && canClick_ &&
      (engine::Input::GetKeyDown(engine::KeyCode::Escape) || engine::Input::GetKeyDown(engine::KeyCode::Return))) {
    if (navigator && navigator->waitsForContinueOrRestart()) OnContinue();
    else videoDone();
    return;
  }
  if (seekBar) {
    // A press on the bar starts seeking before the bar follows the film, so the place it was pressed at
    // (a tap on the track moves the knob there) is not overwritten; a press and release within one
    // frame is a whole seek.
    if (!seeking_ && engine::Input::GetMouseButtonDown(0) &&
        engine::ui::EventSystem::currentSelectedGameObject() == &seekBar->sceneObject()) {
      engine::Log::Info("should start seeking!");
      seeking_ = true;
    }
    if (seeking_) {
      if (mediaPlayer_->isPlaying()) mediaPlayer_->Pause();
      mediaPlayer_->Seek(seekBar->value());
      // Ended by the release, or by a pointer no longer held (a release that never came).
      if (engine::Input::GetMouseButtonUp(0) || !engine::Input::GetMouseButton(0)) {
        engine::Log::Info("should stop seeking!");
        seeking_ = false;
        stopped_ = false;
        Play();
      }
    } else {
      // The bar shows the time of the picture on show: it moves with the film's frames, so a playing film
      // is drawn again once a frame of the film, not once for the picture and again for the bar.
      const engine::VideoFrame* shown = mediaPlayer_->isPlaying() ? mediaPlayer_->currentFrame() : nullptr;
      seekBar->SetValueWithoutNotify(static_cast<float>(shown ? shown->time : mediaPlayer_->time()));
    }
  }
}

void FullscreenPlayer::OnBack(engine::SceneObject*, KivUtils::Events::MouseEventType type) {
  if (type != KivUtils::Events::MouseEventType::CLICK || !canClick_ || NavigatorLoading() || !navigator) return;
  // Closed before the navigator is called, so a second click, a key or the end of the film cannot
  // start another exit.
  canClick_ = false;
  navigator->goBack();
}

void FullscreenPlayer::OnSkip(engine::SceneObject*, KivUtils::Events::MouseEventType type) {
  if (type != KivUtils::Events::MouseEventType::CLICK || !canClick_ || NavigatorLoading() || !navigator) return;
  canClick_ = false;
  navigator->doSkip();
}

void FullscreenPlayer::OnContinue() {
  if (!canClick_ || NavigatorLoading() || !navigator) return;
  canClick_ = false;
  navigator->doContinue();
}

void FullscreenPlayer::OnRestart() {
  if (!canClick_ || NavigatorLoading() || !navigator) return;
  canClick_ = false;
  navigator->doRestart();
}

void FullscreenPlayer::videoDone() {
  MarkInitDone();
  // One hand-over per film: the keys, the finish, the skip routine and the time-out share this gate. A
  // policy that stays for the child's choice leaves it open: continue, restart and the keys still answer
  // after the film has ended by itself.
  if (!canClick_) return;
  if (!navigator || !navigator->waitsForContinueOrRestart()) canClick_ = false;
  if (navigator) navigator->videoDone();
}

std::string CheckContentFilm(const std::string& path) {
  if (!FullscreenPlayer::IsAssetsFilmPath(path)) return "film \"" + path + "\" is outside the assets folder (films open only from there)";
  const auto file = engine::Paths::SafeJoin(engine::Paths::streamingAssetsPath(), path);
  std::error_code ec;
  // The error_code form does not throw; a file that cannot be examined is reported as missing,
  // just like a folder of that name.
  if (!file || !std::filesystem::is_regular_file(*file, ec)) return "missing film \"" + path + "\"";
  engine::video::Decoder decoder(*file);
  // Generous limits: a check waits for a slow disk rather than calling a good film broken.
  if (decoder.WaitOpened(30000) != engine::video::Decoder::OpenState::Ok)
    return "film \"" + path + "\" cannot be opened: " + engine::VideoErrorName(decoder.error());
  // A container can open and still yield no picture, so opening alone does not pass the check.
  if (!decoder.TakeFrameFor(0, true, 30000)) return "film \"" + path + "\" has no first picture";
  return {};
}

namespace {
// The logo film is named by the start-up code, not by content: the content check opens it too.
const bool kLogoChecked = [] {
  engine::SceneLoader::AddContentCheck([](std::vector<engine::ContentProblem>& problems) {
    if (const std::string problem = CheckContentFilm("logo.mp4"); !problem.empty())
      problems.push_back({"assets/logo.mp4", "", "", "", problem});
  });
  return true;
}();
}  // namespace

}  // namespace KivUtils::Video
