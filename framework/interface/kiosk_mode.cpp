/*
 * Decides whether kiosk mode is on and puts it in force on the window, the keyboard and close
 * requests. The wish comes from the command line or the stored setting; the state in force is kept
 * in one shared State, and Apply acts only when the two differ. Apply then raises the changed
 * event, through which each KioskHidden switches its targets.
 */
#include "framework/interface/kiosk_mode.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/singletons.h"
#include "framework/common/preferences.h"
#include "framework/interface/ui/parental_gate.h"

namespace KivUtils::Interface {

namespace {

struct State {
  bool applied = false;
  // The window as it was before kiosk mode, which Apply needs to restore it; the size is 0 until
  // the mode first goes on.
  int windowedWidth = 0, windowedHeight = 0;
  bool windowedFull = false;
  engine::Event<bool> changed;
};
State& S() {
  static State s;
  return s;
}

const bool kReset = [] {
  engine::Singletons::Register("KivUtils.KioskMode", [] {
    // With the flag cleared, the next Apply with kiosk mode on does its full work again.
    S().applied = false;
    S().changed.RemoveAll();
  });
  return true;
}();

void QuitApp() {
  engine::Log::Info("Application closed through the parental gate.");
  engine::Application::Quit();
}

}  // namespace

bool KioskMode::fromArgument() {
  const auto& args = engine::Application::commandLineArgs();
  return std::find(args.begin(), args.end(), kArgument) != args.end();
}

bool KioskMode::stored() { return engine::Prefs::GetInt(KIOSK_MODE, 0) != 0; }

bool KioskMode::enabled() { return fromArgument() || stored(); }

void KioskMode::SetStored(bool on) {
  if (on) engine::Prefs::SetInt(KIOSK_MODE, 1);
  else if (engine::Prefs::HasKey(KIOSK_MODE)) engine::Prefs::DeleteKey(KIOSK_MODE);
  Common::Preferences::Save();
  engine::Log::Info(std::string("Kiosk mode setting ") + (on ? "on." : "off."));
  Apply();
}

void KioskMode::Apply() {
  const bool on = enabled();
  State& s = S();
  if (on == s.applied) return;
  // Set before the window is touched, so a nested Apply returns at the check above.
  s.applied = on;
  if (on) {
    s.windowedWidth = engine::Screen::width();
    s.windowedHeight = engine::Screen::height();
    s.windowedFull = engine::Screen::fullScreen();
    if (!s.windowedFull) engine::Screen::SetResolution(s.windowedWidth, s.windowedHeight, true);
    engine::Screen::SetKeyboardGrab(true);
    // The window's close button and the desktop's close key ask the gate; a signal or the end of the
    // session still ends the run.
    engine::Application::SetCloseRequestHandler([] { UI::ParentalGate::Ask(QuitApp); });
    engine::Log::Info("Kiosk mode on.");
  } else {
    engine::Application::SetCloseRequestHandler(nullptr);
    engine::Screen::SetKeyboardGrab(false);
    // A window that was full screen before kiosk mode is left as it is.
    if (!s.windowedFull && s.windowedWidth > 0 && s.windowedHeight > 0)
      engine::Screen::SetResolution(s.windowedWidth, s.windowedHeight, false);
    engine::Log::Info("Kiosk mode off.");
  }
  s.changed.Raise(on);
}

void KioskMode::Quit(const std::function<void()>& quit) {
  // Asks enabled(), not the applied flag, so the gate also holds before the first Apply.
  if (!enabled()) {
    if (quit) quit();
    return;
  }
  UI::ParentalGate::Ask(quit ? quit : std::function<void()>(QuitApp));
}

engine::Event<bool>& KioskMode::Changed() { return S().changed; }

void KioskHidden::Awake() {
  KioskMode::Changed().Add(this, &KioskHidden::Show);
  // The event reports changes only, so the state at start has to be set here.
  Show(KioskMode::enabled());
}

void KioskHidden::OnDestroy() { KioskMode::Changed().Remove(this, &KioskHidden::Show); }

void KioskHidden::Show(bool kiosk) {
  for (auto& t : targets)
    if (t) t->SetActive(!kiosk);
}

}  // namespace KivUtils::Interface
