/*
 * Fills the settings dialog from the stored settings and writes the changes back. Awake wires the
 * buttons and pickers once, Activate copies the stored values into the controls before showing the
 * canvas, and ApplySettings stores what differs and closes it after a short delay. Both directions
 * go through the Settings pointer that Init fetches, so Activate runs Init first if needed. The
 * kiosk switch stands outside this path: it takes effect when the parental gate is passed, without
 * Apply.
 */
#include "framework/interface/ui/settings_canvas.h"

#include "engine/core/application.h"
#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/kiosk_mode.h"
#include "framework/interface/language_provider.h"
#include "framework/interface/ui/parental_gate.h"
#include "framework/interface/navigation/navigator.h"

namespace KivUtils::Interface::UI {

using KivUtils::Data::AndroidVideoAPI;
using KivUtils::Data::WindowsVideoAPI;

namespace {
// Used both as the picker's options and as the text ApplySettings compares, so the two uses must
// stay the same string.
constexpr const char* kExoPlayer = "ExoPlayer";
constexpr const char* kMediaPlayer = "MediaPlayer";

// One table gives the picker its texts and order and serves both lookups below. Each lookup takes
// the first match, so texts and values must stay unique.
const std::pair<const char*, WindowsVideoAPI> kWindowsOptions[] = {
    {"DirectShow (cu accelerare)", WindowsVideoAPI::FORCE_DIRECTSHOW_HW},
    {"DirectShow (fără accelerare)", WindowsVideoAPI::FORCE_DIRECTSHOW_NO_HW},
    {"Media Foundation (cu accelerare)", WindowsVideoAPI::FORCE_MF_HW},
    {"Media Foundation (fără accelerare)", WindowsVideoAPI::FORCE_MF_NO_HW},
};

engine::Event<>::Handler Call(std::function<void()> fn) { return engine::Event<>::Handler(std::move(fn)); }
}  // namespace

void SettingsCanvas::Describe(engine::Fields<SettingsCanvas>& f) {
  f.Field("QualityTextOption", &SettingsCanvas::QualityTextOption)
      .Field("VideoOptionsHolder", &SettingsCanvas::VideoOptionsHolder)
      .Field("MobileVideoLoadModeSelector", &SettingsCanvas::MobileVideoLoadModeSelector)
      .Field("AndroidVideoAPISelector", &SettingsCanvas::AndroidVideoAPISelector)
      .Field("WindowsVideoAPISelector", &SettingsCanvas::WindowsVideoAPISelector)
      .Field("CloseButton", &SettingsCanvas::CloseButton)
      .Field("ApplyButton", &SettingsCanvas::ApplyButton)
      .Field("ResetProgressButton", &SettingsCanvas::ResetProgressButton)
      .Field("SamplesButton", &SettingsCanvas::SamplesButton)
      .Field("SamplesScene", &SettingsCanvas::SamplesScene)
      .Field("KioskButton", &SettingsCanvas::KioskButton)
      .Field("KioskLabel", &SettingsCanvas::KioskLabel)
      .Field("KioskOnText", &SettingsCanvas::KioskOnText)
      .Field("KioskOffText", &SettingsCanvas::KioskOffText)
      .Field("KioskArgumentText", &SettingsCanvas::KioskArgumentText)
      .Field("MusicVolumeSlider", &SettingsCanvas::MusicVolumeSlider)
      .Field("SFXVolumeSlider", &SettingsCanvas::SFXVolumeSlider)
      .Field("VoiceVolumeSlider", &SettingsCanvas::VoiceVolumeSlider);
}

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const std::vector<std::string>& SettingsCanvas::WindowsVideoAPIOptions() {
  static const std::vector<std::string> options = [] {
    std::vector<std::string> o;
    for (const auto& [text, api] : kWindowsOptions) o.emplace_back(text);
    return o;
  }();
  return options;
}

// The match is exact, diacritics included. ApplySettings calls this without a catch, so the
// Windows picker must hold only texts from this table.
WindowsVideoAPI SettingsCanvas::WindowsVideoAPIFromOption(const std::string& option) {
  for (const auto& [text, api] : kWindowsOptions)
    if (option == text) return api;
  throw engine::ArgumentException("Unknown Windows video API option.", "option");
}

std::string SettingsCanvas::OptionFromWindowsVideoAPI(WindowsVideoAPI api) {
  for (const auto& [text, value] : kWindowsOptions)
    if (value == api) return text;
  throw engine::ArgumentException("Unknown Windows video API.", "api");
}

bool SettingsCanvas::Visible(const engine::Component* c) const {
  // Shown with the canvas: the canvas itself may still be hidden (before its first showing), so only
  // the objects between it and the control count.
  if (!c) return false;
  for (const engine::Transform* t = &c->transform(); t; t = t->parent()) {
    // Tested before activeSelf, so that reaching the canvas ends the walk without its own hidden
    // state counting. An inactive holder below it ends the walk earlier with false.
    if (&t->sceneObject() == &sceneObject()) return true;
    if (!t->sceneObject().activeSelf()) return false;
  }
  // Reached only when the control does not sit under this canvas; then its whole chain of parents
  // decides.
  return c->sceneObject().activeInHierarchy();
}

// Returns one text per name in the same order, because the picker's index is used as the quality
// level. For {"Low", "Ultra"} the first is looked up in the language table and the second is
// passed through unchanged.
std::vector<std::string> SettingsCanvas::QualityLevelTexts(const std::vector<std::string>& names) {
  // The stored level is its index; only the shown text is translated.
  static const std::pair<const char*, const char*> kKeys[] = {
      {"Low", "QUALITY_LEVEL_LOW"}, {"Medium", "QUALITY_LEVEL_MEDIUM"}, {"High", "QUALITY_LEVEL_HIGH"}};
  auto& language = LanguageProvider::currentLanguage();
  std::vector<std::string> out;
  for (const std::string& name : names) {
    std::string text = name;
    for (const auto& [known, key] : kKeys)
      if (name == known) text = language.getText(key);
    // An empty translation falls back to the level's own name, so no option appears blank.
    out.push_back(text.empty() ? name : text);
  }
  return out;
}

void SettingsCanvas::Awake() {
  // Init may call Awake directly before the engine does. Without the guard the second run would
  // add every click listener again.
  if (AwakeRunGuard) return;
  AwakeRunGuard = true;
  InterfaceCanvasElement::Awake();
  if (QualityTextOption) QualityTextOption->SetOptions(QualityLevelTexts(engine::QualitySettings::names()));
  if (ResetProgressButton) {
    // Listeners are registered with this object as their owner, which is how OnDestroy finds them
    // again.
    ResetProgressButton->onClick.listeners.Add(static_cast<const void*>(this), Call([this] { DoResetProgress(); }));
    ResetProgressButton->sceneObject().SetActive(false);
  }
  // All three start hidden and two are shown again below. While the Windows picker stays hidden,
  // Visible is false for it, so Activate and ApplySettings leave the stored Windows value alone.
  for (TextOptionsUI* s : {MobileVideoLoadModeSelector.get(), AndroidVideoAPISelector.get(), WindowsVideoAPISelector.get()})
    if (s) s->sceneObject().SetActive(false);
  // Every platform shows the phone build's film pickers; the Windows one keeps its options but stays hidden.
  auto& language = LanguageProvider::currentLanguage();
  if (MobileVideoLoadModeSelector) {
    // The option's index is what gets stored as the load mode: 0 for streaming assets, 1 for file.
    // Reordering the texts would change the meaning of stored values.
    MobileVideoLoadModeSelector->SetOptions({language.getText("MOBILE_VIDEO_PLAYBACK_MODE_STREAMING_ASSETS"),
                                             language.getText("MOBILE_VIDEO_PLAYBACK_MODE_FILE")});
    MobileVideoLoadModeSelector->sceneObject().SetActive(true);
  }
  if (AndroidVideoAPISelector) {
    // Activate turns the stored enum value straight into an index here, so this order has to
    // follow the enum's numbering.
    AndroidVideoAPISelector->SetOptions({kExoPlayer, kMediaPlayer});
    AndroidVideoAPISelector->sceneObject().SetActive(true);
  }
  if (WindowsVideoAPISelector) WindowsVideoAPISelector->SetOptions(WindowsVideoAPIOptions());
  if (ApplyButton) ApplyButton->onClick.listeners.Add(static_cast<const void*>(this), Call([this] { ApplySettings(); }));
  if (CloseButton) CloseButton->onClick.listeners.Add(static_cast<const void*>(this), Call([this] { closeMe(); }));
  if (SamplesButton)
    SamplesButton->onClick.listeners.Add(static_cast<const void*>(this), Call([this] {
      if (!SamplesScene.empty()) Navigation::Navigator::getInstance()->LoadLevel(SamplesScene);
    }));
  if (KioskButton)
    KioskButton->onClick.listeners.Add(static_cast<const void*>(this), Call([this] {
      // Checked at the tap as well as through the button's interactable flag, so a forced mode
      // never opens the gate.
      if (KioskMode::fromArgument()) return;
      // The gate answers later, when this canvas may be gone. The mode is still stored then; only
      // the label's refresh depends on the canvas.
      engine::Ref<SettingsCanvas> self(this);
      ParentalGate::Ask([self] {
        KioskMode::SetStored(!KioskMode::stored());
        if (self) self->ShowKiosk();
      });
    }));
  if (MusicVolumeSlider) {
    // Hides the slider's parent, and with it everything grouped there; a slider without a parent
    // is hidden itself.
    engine::Transform* holder = MusicVolumeSlider->transform().parent();
    (holder ? holder->sceneObject() : MusicVolumeSlider->sceneObject()).SetActive(false);
  }
}

void SettingsCanvas::OnDestroy() {
  // The handlers capture a raw this, so they must not outlive the canvas.
  for (engine::ui::Button* b : {ResetProgressButton.get(), ApplyButton.get(), CloseButton.get(), SamplesButton.get(), KioskButton.get()})
    if (b) b->onClick.listeners.RemoveOwner(this);
}

void SettingsCanvas::Init() {
  if (!AwakeRunGuard) Awake();
  Settings = KivUtils::Data::SettingsFactory::Settings();
  InitDone = true;
}

void SettingsCanvas::Activate() {
  if (!InitDone) Init();
  SetPointerCapture(false);
  if (QualityTextOption) {
    // Shows the level the engine is running at, not the stored one. A level outside the options
    // leaves the picker as it was.
    const int level = engine::QualitySettings::GetQualityLevel();
    if (level >= 0 && level < static_cast<int>(QualityTextOption->Options.size())) QualityTextOption->SetOptionWithoutEvent(level);
  }
  if (Settings) {
    if (Visible(MobileVideoLoadModeSelector.get()))
      ShowStored(*MobileVideoLoadModeSelector, Settings->MobileVideoLoadMode());
    if (Visible(AndroidVideoAPISelector.get()))
      ShowStored(*AndroidVideoAPISelector, static_cast<std::int32_t>(Settings->AndroidVideoAPI()));
    // The same condition guards the store in ApplySettings, so this picker is read back only under
    // the condition that loads it.
    if (Visible(VideoOptionsHolder.get()) && Visible(WindowsVideoAPISelector.get()))
      WindowsVideoAPISelector->SetOptionWithoutEvent(OptionFromWindowsVideoAPI(Settings->WindowsVideoAPI()));
    // The music slider is hidden, yet Apply stores it: it must hold the stored value, quietly.
    if (MusicVolumeSlider) {
      MusicVolumeSlider->onValueChanged.RemoveAllListeners();
      MusicVolumeSlider->SetValueWithoutNotify(Settings->backgroundVolume());
    }
    if (SFXVolumeSlider) SFXVolumeSlider->SetValue(Settings->sfxVolume());
    if (VoiceVolumeSlider) VoiceVolumeSlider->SetValue(Settings->voiceVolume());
  }
  // Refreshed at each showing, since the mode may have changed while the canvas was hidden.
  ShowKiosk();
  Show(true);
}

void SettingsCanvas::ApplySettings() {
  if (!Settings) {
    engine::Log::Error("Settings are not available, nothing was applied.");
    // Without settings the dialog still closes, after the same delay as a normal Apply.
    Invoke([this] { closeMe(); }, kCloseDelay);
    return;
  }
  // The comparison is with the stored level; on a difference the store and the running engine are
  // changed together.
  if (QualityTextOption && QualityTextOption->CurrentOptionIndex() != Settings->QualityLevel()) {
    Settings->QualityLevel(QualityTextOption->CurrentOptionIndex());
    engine::QualitySettings::SetQualityLevel(QualityTextOption->CurrentOptionIndex());
  }
  // Only what differs from the store is stored: a value the dialog did not change stays as it is (and
  // announces nothing).
  if (MobileVideoLoadModeSelector && MobileVideoLoadModeSelector->CurrentOptionIndex() != Settings->MobileVideoLoadMode())
    Settings->MobileVideoLoadMode(MobileVideoLoadModeSelector->CurrentOptionIndex());
  if (SFXVolumeSlider && SFXVolumeSlider->value() != Settings->sfxVolume()) Settings->sfxVolume(SFXVolumeSlider->value());
  if (MusicVolumeSlider && MusicVolumeSlider->value() != Settings->backgroundVolume())
    Settings->backgroundVolume(MusicVolumeSlider->value());
  if (VoiceVolumeSlider && VoiceVolumeSlider->value() != Settings->voiceVolume())
    Settings->voiceVolume(VoiceVolumeSlider->value());
  AndroidVideoAPI api = AndroidVideoAPI::EXO_PLAYER;
  // TextOption raises an error when the picker has no options; ExoPlayer then stands and the rest
  // of Apply goes on.
  try {
    if (AndroidVideoAPISelector && AndroidVideoAPISelector->TextOption() == kMediaPlayer) api = AndroidVideoAPI::MEDIA_PLAYER;
  } catch (const std::exception&) {
    api = AndroidVideoAPI::EXO_PLAYER;
  }
  if (api != Settings->AndroidVideoAPI()) Settings->AndroidVideoAPI(api);
  if (Visible(VideoOptionsHolder.get()) && Visible(WindowsVideoAPISelector.get())) {
    const WindowsVideoAPI windows = WindowsVideoAPIFromOption(WindowsVideoAPISelector->TextOption());
    if (windows != Settings->WindowsVideoAPI()) Settings->WindowsVideoAPI(windows);
  }
  Invoke([this] { closeMe(); }, kCloseDelay);
}

// With two options, a stored 1 selects index 1, while 5 or -1 selects 0. An empty picker is left
// alone, as no index would be valid. The setter used here raises OnOptionChanged.
void SettingsCanvas::ShowStored(TextOptionsUI& picker, std::int32_t stored) {
  // A stored value outside the picker's options shows the first option.
  const auto count = static_cast<std::int32_t>(picker.Options.size());
  if (count == 0) return;
  picker.CurrentOptionIndex(stored >= 0 && stored < count ? stored : 0);
}

void SettingsCanvas::DoResetProgress() {}

// The command line wins over the stored switch: when forced, the button is disabled and the label
// says so whatever is stored.
void SettingsCanvas::ShowKiosk() {
  const bool forced = KioskMode::fromArgument();
  if (KioskButton) KioskButton->interactable = !forced;
  if (KioskLabel) KioskLabel->text = forced ? KioskArgumentText : KioskMode::enabled() ? KioskOnText : KioskOffText;
}

void SettingsCanvas::closeMe() {
  // Drops a close still pending from ApplySettings, so tapping Close within that 0.1 s does not
  // announce the closing twice.
  CancelInvoke();
  Show(false);
  dispatchClosed();
}

}  // namespace KivUtils::Interface::UI
