#pragma once
// The main menu's controller: plays the introductory film on first use, wires the settings and
// table-of-contents canvases, passes volume changes on to the sound layers, keeps at most one canvas
// open, and leads the way out of the state in which films failed again and again on this device.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/registry.h"
#include "framework/common/string_utils.h"
#include "framework/data/i_settings.h"
#include "framework/input/mouse_events.h"
#include "framework/interface/ui/cuprins_canvas.h"
#include "framework/interface/ui/message_box.h"
#include "framework/interface/ui/settings_canvas.h"

namespace KivUtils::Interface {

class MainInterface : public engine::Component {
 public:
  enum class State : std::int32_t { CEHCK_NOT_RUN = 0, FILES_VERIFIED = 1, NO_SPACE = 2, ERROR = 3, COULD_NOT_VERIFY = 4 };
  static constexpr std::int64_t VIDEO_ERROR_TIMEOUT = 259200;
  static constexpr float RESETTING_TIMEOUT = 5;
  static constexpr const char* LOGO_RETRY_COUNT = "LOGO_RETRY_COUNT";
  static constexpr const char* BLOCK_ANDROID_VIDEO_ERROR = "BLOCK_ANDROID_VIDEO_ERROR";
  static constexpr const char* kResolutionQuestion =
      "Dorești să păstrezi această rezoluție?\r\nÎn %T% secunde vei reveni la rezoluția anterioară.";

  bool hasIntro = true;
  bool introIsOffline = false;
  engine::Ref<engine::SceneObject> cuprinsButton, settingsButton;
  engine::Ref<UI::SettingsCanvas> settingsCanvas;
  engine::Ref<UI::CuprinsCanvas> cuprinsCanvas;
  engine::Ref<UI::MessageBox> messageBox;
  engine::Ref<engine::SceneObject> versionIndicator;
  KivUtils::Data::ISettings* settings = nullptr;
  engine::Ref<UI::InterfaceCanvasElement> activeCanvas;
  Common::Resolution oldResolution;
  float pressingTime = 0;
  bool resetting = false;

  // The film error message was shown in this run.
  static inline bool ShowedVideoError = false;
  // The offline film download's state; nothing changes it in this system.
  static inline State VideoState = State::CEHCK_NOT_RUN;
  // The current time in Unix seconds (UTC); replaceable so that tests set the clock.
  static std::int64_t UtcNow();
  static void SetUtcClock(std::function<std::int64_t()> clock);

  // The main interface of the active scene, if it has one.
  static MainInterface* current();
  // The back key on the main menu: an open settings or contents dialog is closed (true). A message box
  // waits for its answer (true, nothing closes). False when no dialog is open: the key quits.
  bool CloseOpenDialog();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void settingsChange(KivUtils::Data::SettingsType type);
  void openIntro();
  engine::Routine checkLoadedForIntro();
  void doAutoPlay(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  void cuprinsClicked(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  void settingsButtonClick(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  void resolutionChangeRequested(std::string newRes);
  void resolutionAnswer(UI::MessageBoxButton pressed);
  void uiElementClosed(UI::InterfaceCanvasElement* element);
  engine::Routine doUIElementClosed();
  void VideoErrorMessageResponseReceived(const std::string& button, bool toggle);
  engine::Routine RestoreMouseEventsAfterVideoErrorMessage();

  static void Describe(engine::Fields<MainInterface>& f);

 private:
  void OpenCanvas(UI::InterfaceCanvasElement* canvas);
  void ShowVideoErrorIfDue();
  // BLOCK_ANDROID_VIDEO_ERROR as a number; -1 when absent or not a number.
  static std::int64_t BlockStamp();
  bool subscribed_ = false;
  engine::Ref<KivUtils::Events::MouseEventSystem> settingsEvents_, cuprinsEvents_;
};
ENGINE_COMPONENT(MainInterface, engine::Component)

}  // namespace KivUtils::Interface
