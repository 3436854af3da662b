#pragma once
// The settings canvas: quality, film options, the three volumes. Showing it puts the stored values on
// screen; Apply stores, through the current settings object, what differs from them (each stored
// change is announced).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "framework/data/i_settings.h"
#include "framework/interface/ui/interface_canvas_element.h"
#include "framework/interface/ui/text_options_ui.h"

namespace KivUtils::Interface::UI {

class SettingsCanvas : public InterfaceCanvasElement {
 public:
  static constexpr float kCloseDelay = 0.1f;

  engine::Ref<TextOptionsUI> QualityTextOption;
  engine::Ref<engine::ui::RectTransform> VideoOptionsHolder;
  engine::Ref<TextOptionsUI> MobileVideoLoadModeSelector;
  engine::Ref<TextOptionsUI> AndroidVideoAPISelector;
  engine::Ref<TextOptionsUI> WindowsVideoAPISelector;
  engine::Ref<engine::ui::Button> CloseButton, ApplyButton, ResetProgressButton;
  // For the product's makers: opens the framework's sample scenes (none when not set).
  engine::Ref<engine::ui::Button> SamplesButton;
  std::string SamplesScene = "Samples";
  // Kiosk mode's switch: a tap asks the parental gate, and passing it turns the mode over. Its label
  // says the state; with the mode forced by the command line the switch is shown on and does nothing.
  engine::Ref<engine::ui::Button> KioskButton;
  engine::Ref<engine::ui::Text> KioskLabel;
  std::string KioskOnText = "Mod chioșc: pornit";
  std::string KioskOffText = "Mod chioșc: oprit";
  std::string KioskArgumentText = "Mod chioșc: pornit la lansare";
  engine::Ref<engine::ui::Slider> MusicVolumeSlider, SFXVolumeSlider, VoiceVolumeSlider;
  KivUtils::Data::ISettings* Settings = nullptr;
  bool InitDone = false;
  bool AwakeRunGuard = false;

  // The Windows selector's texts, in the order it shows them.
  static const std::vector<std::string>& WindowsVideoAPIOptions();
  // Text to value and back; anything else is an argument error.
  static KivUtils::Data::WindowsVideoAPI WindowsVideoAPIFromOption(const std::string& option);
  static std::string OptionFromWindowsVideoAPI(KivUtils::Data::WindowsVideoAPI api);

  void Awake() override;
  void OnDestroy() override;
  void Init();
  void Activate() override;
  // Hides the canvas and raises ElementClosed at once.
  void closeMe() override;
  void ApplySettings();
  void DoResetProgress();
  void ShowKiosk();

  static void Describe(engine::Fields<SettingsCanvas>& f);

  // The quality levels' texts as the dialog shows them (translated where the language table knows them).
  static std::vector<std::string> QualityLevelTexts(const std::vector<std::string>& names);

 private:
  bool Visible(const engine::Component* c) const;
  static void ShowStored(TextOptionsUI& picker, std::int32_t stored);
};
ENGINE_COMPONENT(SettingsCanvas, InterfaceCanvasElement)

}  // namespace KivUtils::Interface::UI
