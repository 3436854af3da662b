#pragma once
// Kiosk mode, for a child left alone with the app: the window fills the screen and takes the desktop's
// keys, nothing links out of the app, and quitting (the close button, the back key, the window's own
// close) goes through the parental gate. It is on with the argument "--kiosk" or with the stored
// setting, which the settings dialog changes behind the gate.
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace KivUtils::Interface {

class KioskMode {
 public:
  // The preferences-store key of the setting (1 on, absent or 0 off).
  static constexpr const char* KIOSK_MODE = "KIOSK_MODE";
  static constexpr const char* kArgument = "--kiosk";

  // On by the argument or by the setting.
  static bool enabled();
  static bool fromArgument();
  static bool stored();
  // Stores the setting and applies the mode that follows.
  static void SetStored(bool on);
  // Puts the mode in force on the window and on close requests; raises Changed when it changes.
  // Idempotent: the start-up and the main menu both call it.
  static void Apply();
  // Quits the application: at once, or through the gate in kiosk mode.
  static void Quit(const std::function<void()>& quit);
  static engine::Event<bool>& Changed();
};

// Hides scene objects that lead out of the app (a site button, a support link) while kiosk mode is on,
// and shows them again when it goes off. It sits on an object that stays active.
class KioskHidden : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> targets;

  void Awake() override;
  void OnDestroy() override;
  void Show(bool kiosk);
  static void Describe(engine::Fields<KioskHidden>& f) { f.Field("targets", &KioskHidden::targets); }
};
ENGINE_COMPONENT(KioskHidden, engine::Component)

}  // namespace KivUtils::Interface
