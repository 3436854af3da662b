/*
 * Runs the main menu: connects its buttons to the settings and contents canvases, plays the intro,
 * tests a new resolution, and handles repeated film failures. Awake takes the settings and
 * subscribes to their changes; Start then either opens the intro or wires the buttons. Handlers
 * keep the open dialog in activeCanvas, which the back key reads through CloseOpenDialog. Mouse
 * capture is given back by routines that first wait some frames after a dialog closes. The error
 * flags, the video state and the clock are shared by all instances and put back by a registered
 * reset.
 */
#include "framework/interface/main_interface.h"

#include <charconv>
#include <chrono>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "framework/common/kiv_cam.h"
#include "framework/common/preferences.h"
#include "framework/data/settings_factory.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/interface/cap_button.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/interface/kiosk_mode.h"
#include "framework/interface/language_provider.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/interface/product_config.h"
#include "framework/interface/ui/fallback_message_box.h"
#include "framework/interface/ui/version_display_utility.h"
#include "framework/sound/sound_manager.h"
#include "framework/video/fullscreen_player.h"
#include "framework/video/movie_config.h"

namespace KivUtils::Interface {

using Data::SettingsType;
using KivUtils::Events::MouseEventSystem;
using KivUtils::Events::MouseEventType;
using Video::FullscreenPlayer;
using Video::MovieConfig;
using Video::MovieType;

namespace {
std::function<std::int64_t()>& Clock() {
  // Empty means the system clock; UtcNow tests for that on each call.
  static std::function<std::int64_t()> clock;
  return clock;
}
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.MainInterface", [] {
    MainInterface::ShowedVideoError = false;
    MainInterface::VideoState = MainInterface::State::CEHCK_NOT_RUN;
    Clock() = nullptr;
  });
  return true;
}();

void SetCapture(bool on) {
  if (auto* p = KivUtils::Events::MouseEventProccessor::Instance()) p->setCaptureEvents(on);
}

void SetLayer(const char* name, float volume) {
  // A layer that does not exist is skipped.
  if (auto layer = Sound::SoundManager::getInstance()->getLayerByName(name)) layer->SetVolume(volume);
}
}  // namespace

void MainInterface::Describe(engine::Fields<MainInterface>& f) {
  f.Field("hasIntro", &MainInterface::hasIntro)
      .Field("introIsOffline", &MainInterface::introIsOffline)
      .Field("cuprinsButton", &MainInterface::cuprinsButton)
      .Field("settingsButton", &MainInterface::settingsButton)
      .Field("settingsCanvas", &MainInterface::settingsCanvas)
      .Field("cuprinsCanvas", &MainInterface::cuprinsCanvas)
      .Field("messageBox", &MainInterface::messageBox)
      .Field("versionIndicator", &MainInterface::versionIndicator);
}

std::int64_t MainInterface::UtcNow() {
  if (Clock()) return Clock()();
  // Whole seconds since the epoch, the unit in which the block stamp is stored and compared. An
  // installed clock must use it too.
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void MainInterface::SetUtcClock(std::function<std::int64_t()> clock) { Clock() = std::move(clock); }

namespace {
engine::Ref<MainInterface>& Current() {
  static engine::Ref<MainInterface> current;
  return current;
}
}  // namespace

MainInterface* MainInterface::current() { return Current().get(); }

bool MainInterface::CloseOpenDialog() {
  UI::InterfaceCanvasElement* open = activeCanvas.get();
  // An inactive canvas counts as closed even while activeCanvas still refers to it, so the back
  // key is free to quit.
  if (!open || !open->sceneObject().activeInHierarchy()) return false;
  // The message box is left open, since it waits for an answer, but the key press is used up: true
  // keeps the close button from quitting.
  if (open == messageBox.get()) return true;
  open->closeMe();
  return true;
}

void MainInterface::Awake() {
  Current() = engine::Ref<MainInterface>(this);
  KioskMode::Apply();
  CapButton::isIntroOffline = introIsOffline;
  settings = Data::SettingsFactory::Settings();
  // No chapter is selected on the menu; the index is shared, so one left from an earlier chapter
  // has to be cleared.
  InterfacePlayList::ActionList::currentChapterIndex = -1;
  if (auto* config = ProductConfig::getInstance(); config && config->showVersionText) UI::VersionDisplayUtility::ShowAppVersion();
  if (settings) {
    settings->SettingsChanged().Add(this, &MainInterface::settingsChange);
    subscribed_ = true;
  } else {
    engine::Log::Error("No settings object: the main interface runs without settings.");
  }
}

void MainInterface::OnDestroy() {
  try {
    // The handler is removed only if it was added and the factory still hands out the same
    // settings object.
    if (subscribed_ && settings && Data::SettingsFactory::Settings() == settings)
      settings->SettingsChanged().Remove(this, &MainInterface::settingsChange);
  } catch (...) {
    // The settings object may already be gone at shutdown.
  }
  // Empty when Start left for the intro or the button was missing, as only Start's wiring sets
  // these.
  if (settingsEvents_) settingsEvents_->MouseEvent.Remove(this, &MainInterface::settingsButtonClick);
  if (cuprinsEvents_) cuprinsEvents_->MouseEvent.Remove(this, &MainInterface::cuprinsClicked);
  if (settingsCanvas) settingsCanvas->ElementClosed.Remove(this, &MainInterface::uiElementClosed);
  if (cuprinsCanvas) cuprinsCanvas->ElementClosed.Remove(this, &MainInterface::uiElementClosed);
}

std::int64_t MainInterface::BlockStamp() {
  // Kept as text because the stamp has 64 bits and is read back with from_chars. An absent key, an
  // empty text or one with trailing characters such as "12x" gives -1, which means the message is
  // not blocked.
  const std::string text = engine::Prefs::GetString(BLOCK_ANDROID_VIDEO_ERROR, "-1");
  std::int64_t value = -1;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || ptr != text.data() + text.size()) return -1;
  return value;
}

void MainInterface::ShowVideoErrorIfDue() {
  const std::int64_t stamp = BlockStamp();
  const std::int64_t now = UtcNow();
  // stamp + timeout < now, without overflowing for stamps near the largest value.
  const bool expired = stamp < now && now - stamp > VIDEO_ERROR_TIMEOUT;
  // A stamp later than now, as after the clock was set back, does not count as expired and keeps
  // the message blocked. ShowedVideoError limits the message to one showing until the registered
  // reset, even if the menu is entered again.
  if ((stamp == -1 || expired) && !ShowedVideoError) {
    ShowedVideoError = true;
    auto& language = LanguageProvider::currentLanguage();
    const std::string acknowledge = language.getText("ANDROID_VIDEO_ERROR_ACKNOWLEDGE");
    // The callback may run after this menu is gone, so it tests the Ref instead of using this
    // directly.
    engine::Ref<MainInterface> self(this);
    UI::FallbackMessageBox::Create()->Show(
        language.getText("ANDROID_VIDEO_ERROR_TEXT"),
        UI::FallbackMessageBox::ButtonOption(acknowledge,
                                             [self, acknowledge](bool toggle) {
                                               if (self) self->VideoErrorMessageResponseReceived(acknowledge, toggle);
                                             }),
        language.getText("DONT_ASK_AGAIN"));
    // Capture stays off while the box is open; the answer starts the routine that turns it on
    // again.
    SetCapture(false);
  }
}

void MainInterface::Start() {
  if (FullscreenPlayer::VideoPlayerRepeatedFail) {
    ShowVideoErrorIfDue();
  } else {
    // Without a repeated failure the count of logo retries starts over each time the menu opens.
    engine::Prefs::SetInt(LOGO_RETRY_COUNT, 0);
    Common::Preferences::Save();
  }
  Navigation::Navigator::getInstance();
  if (versionIndicator) {
    engine::Log::Warning("Version indicator is deprecated, please remove it from the scene.");
    versionIndicator->SetActive(false);
  }
  // Leaves before the buttons are wired, because the menu gives way to the film. openIntro marks
  // the intro as played, so a later menu passes this test and goes on to the wiring.
  if (settings && !settings->playedIntro() && hasIntro && !FullscreenPlayer::VideoPlayerRepeatedFail) {
    openIntro();
    return;
  }
  if (settingsButton && settingsCanvas) {
    auto* events = settingsButton->GetOrAddComponent<MouseEventSystem>();
    events->MouseEvent.Add(this, &MainInterface::settingsButtonClick);
    settingsEvents_ = engine::Ref<MouseEventSystem>(events);
    settingsCanvas->ElementClosed.Add(this, &MainInterface::uiElementClosed);
  }
  if (cuprinsCanvas) cuprinsCanvas->ElementClosed.Add(this, &MainInterface::uiElementClosed);
  if (cuprinsButton) {
    auto* events = cuprinsButton->GetOrAddComponent<MouseEventSystem>();
    events->MouseEvent.Add(this, &MainInterface::cuprinsClicked);
    cuprinsEvents_ = engine::Ref<MouseEventSystem>(events);
  }
}

void MainInterface::Update() {
  if (!resetting) return;
  // Read from the input directly, so letting go anywhere ends the hold, even if the button gets no
  // UP event.
  if (engine::Input::GetMouseButtonUp(0)) {
    pressingTime = 0;
    resetting = false;
    return;
  }
  // Adds up frame times, so the length of the hold does not depend on the frame rate.
  pressingTime += engine::Time::deltaTime();
  if (pressingTime >= RESETTING_TIMEOUT) {
    // Once the block key is gone, BlockStamp gives -1 and the film error message may be shown
    // again.
    for (const char* key : {LOGO_RETRY_COUNT, BLOCK_ANDROID_VIDEO_ERROR})
      if (engine::Prefs::HasKey(key)) engine::Prefs::DeleteKey(key);
    Common::Preferences::Save();
    engine::Log::Info("Film error state reset.");
    pressingTime = 0;
    resetting = false;
  }
}

void MainInterface::VideoErrorMessageResponseReceived(const std::string&, bool toggle) {
  // Only a ticked box stores the time that blocks the message; otherwise the stamp stays as it
  // was.
  if (toggle) {
    engine::Prefs::SetString(BLOCK_ANDROID_VIDEO_ERROR, std::to_string(UtcNow()));
    Common::Preferences::Save();
  }
  StartRoutine(RestoreMouseEventsAfterVideoErrorMessage());
}

engine::Routine MainInterface::RestoreMouseEventsAfterVideoErrorMessage() {
  // The waits let the click that closed the box pass before the objects behind it receive mouse
  // events again.
  co_yield engine::wait::EndOfFrame{};
  co_yield engine::wait::NextFrame{};
  co_yield engine::wait::EndOfFrame{};
  // If a canvas was opened in the meantime, capture is left to doUIElementClosed.
  if (!activeCanvas) SetCapture(true);
}

void MainInterface::settingsChange(SettingsType type) {
  if (!settings) return;
  switch (type) {
    case SettingsType::BACKGROUND_VOLUME: SetLayer(Sound::SoundManager::BACKGROUND, settings->backgroundVolume()); break;
    case SettingsType::SFX_VOLUME: SetLayer(Sound::SoundManager::SFX, settings->sfxVolume()); break;
    case SettingsType::VOICE_VOLUME: SetLayer(Sound::SoundManager::VOICE, settings->voiceVolume()); break;
    case SettingsType::ANDROID_VIDEO_API:
      // Choosing another video API matters here only after films failed repeatedly. The failure
      // flag is then cleared and the logo film is played as a new try; its configuration is
      // created before the player scene is loaded.
      if (FullscreenPlayer::VideoPlayerRepeatedFail) {
        FullscreenPlayer::VideoPlayerRepeatedFail = false;
        FullscreenPlayer::IsRetryAfterRepeatedFail = true;
        MovieConfig::Create("logo.mp4", "Interface", "Interface", false, false, false, false, false,
                            MovieType::FORCED_TEMP_FILE, true);
        Navigation::Navigator::getInstance()->LoadLevel("VideoPlayer");
      }
      break;
    default: break;
  }
}

void MainInterface::openIntro() {
  auto* nav = Navigation::Navigator::getInstance();
  // Another scene is still being loaded, so the intro waits for that to end and openIntro is
  // called again.
  if (!nav->sceneToLoad().empty()) {
    StartRoutine(checkLoadedForIntro());
    return;
  }
  // The film comes from the app's own assets only when both hold: a mobile platform and
  // introIsOffline. In the other cases the type is NORMAL.
  const MovieType type = engine::Application::isMobilePlatform() && introIsOffline ? MovieType::STREAMING_ASSETS : MovieType::NORMAL;
  MovieConfig::Create("intro.mp4", "Interface", "Interface", true, true, false, false, false, type, false);
  // Set before the navigation starts, so the menu that follows the film does not play it again.
  if (settings) settings->playedIntro(true);
  Navigation::Navigator::getInstance();
  Events::NavigationEventSystem::getInstance()->dispatchNavivigationStartEvent(
      Events::NavigationEventParams::Create(Events::EventType::START, Events::NavigationTargetType::MOVIE, "intro"));
}

engine::Routine MainInterface::checkLoadedForIntro() {
  do {
    co_yield engine::wait::EndOfFrame{};
  } while (!Navigation::Navigator::getInstance()->sceneToLoad().empty());
  // openIntro checks the navigator again, so a load begun in between leads to another wait.
  openIntro();
}

void MainInterface::doAutoPlay(engine::SceneObject*, MouseEventType type) {
  // Clicks during a scene load are dropped, so the chapter does not advance twice.
  if (type != MouseEventType::CLICK || Navigation::Navigator::getInstance()->isLoading()) return;
  if (auto* chapter = InterfacePlayList::ActionList::currentChapter()) chapter->ProccessAction(false);
}

void MainInterface::OpenCanvas(UI::InterfaceCanvasElement* canvas) {
  // Only a different canvas is hidden; clicking the button of the one already open just activates
  // it again.
  if (activeCanvas && activeCanvas.get() != canvas) activeCanvas->sceneObject().SetActive(false);
  activeCanvas = engine::Ref<UI::InterfaceCanvasElement>(canvas);
  if (canvas) canvas->Activate();
}

void MainInterface::cuprinsClicked(engine::SceneObject*, MouseEventType type) {
  if (type == MouseEventType::CLICK && cuprinsCanvas) OpenCanvas(cuprinsCanvas.get());
}

void MainInterface::settingsButtonClick(engine::SceneObject*, MouseEventType type) {
  // PRESSED starts the hold that Update times, and UP or EXIT cancels it. A hold therefore has to
  // stay on the button until the timeout to reset the film error state.
  switch (type) {
    case MouseEventType::UP:
    case MouseEventType::EXIT:
      pressingTime = 0;
      resetting = false;
      break;
    case MouseEventType::PRESSED: resetting = true; break;
    case MouseEventType::CLICK:
      if (settingsCanvas) OpenCanvas(settingsCanvas.get());
      break;
    default: break;
  }
}

void MainInterface::resolutionChangeRequested(std::string newRes) {
  if (settingsCanvas) settingsCanvas->closeMe();
  const Common::Resolution res = Common::StringUtils::stringToResolution(newRes);
  // Read before SetResolution, since afterwards it would give the new size and a refusal could not
  // go back.
  if (settings) oldResolution = settings->getActualCurrentResolution();
  const bool full = settings && settings->isFullScreen();
  engine::Screen::SetResolution(res.width, res.height, full);
  if (auto* cam = KivUtils::Common::KIVCam::Instance()) cam->updateAspect(static_cast<float>(res.width), static_cast<float>(res.height));
  // Without a message box the new resolution stays in use but is not stored in the settings.
  if (!messageBox) return;
  activeCanvas = engine::Ref<UI::InterfaceCanvasElement>(messageBox.get());
  messageBox->Activate(UI::MessageBoxType::YES_NO_TIMEOUT, kResolutionQuestion, 15);
  messageBox->MessageBoxButtonPressed.Add(this, &MainInterface::resolutionAnswer);
}

void MainInterface::resolutionAnswer(UI::MessageBoxButton pressed) {
  activeCanvas.reset();
  // Only YES stores the resolution. Every other answer restores the old size, and the camera's
  // aspect has to follow it.
  if (pressed == UI::MessageBoxButton::YES) {
    if (settings) settings->resolution(settings->getActualCurrentResolution());
    return;
  }
  const bool full = settings && settings->isFullScreen();
  engine::Screen::SetResolution(oldResolution.width, oldResolution.height, full);
  if (auto* cam = KivUtils::Common::KIVCam::Instance())
    cam->updateAspect(static_cast<float>(oldResolution.width), static_cast<float>(oldResolution.height));
}

void MainInterface::uiElementClosed(UI::InterfaceCanvasElement*) { StartRoutine(doUIElementClosed()); }

engine::Routine MainInterface::doUIElementClosed() {
  co_yield engine::wait::EndOfFrame{};
  co_yield engine::wait::NextFrame{};
  co_yield engine::wait::EndOfFrame{};
  // Capture comes back and activeCanvas is cleared before the check below, which may at once make
  // the message box the open dialog.
  SetCapture(true);
  activeCanvas.reset();
  if (VideoState == State::CEHCK_NOT_RUN && settings && settings->OfflineVideoStorage() && messageBox) {
    // Set by hand because the box's Activate needs a type and a text, which OpenCanvas does not
    // pass.
    activeCanvas = engine::Ref<UI::InterfaceCanvasElement>(messageBox.get());
    messageBox->Activate(UI::MessageBoxType::OK, LanguageProvider::currentLanguage().getText("VIDEO_CEHCK_NOT_RUN"), 0);
  }
}

}  // namespace KivUtils::Interface

