#pragma once
// Starts the engine's online-services core on its first frame and reports, once, whether it came up.
#include "engine/core/registry.h"
#include "framework/interface/services_init_interface.h"

class ServicesInit : public engine::Component, public KivUtils::Interface::IServicesInit {
 public:
  bool dispatched = false;
  engine::Event<bool>& InitComplete() override { return initComplete_; }
  void Start() override;
  void Update() override;

 private:
  engine::Event<bool> initComplete_;
  bool started_ = false;
};
ENGINE_COMPONENT(ServicesInit, engine::Component)

// Runs before the first scene is loaded.
class AndroidInit {
 public:
  // Switches the engine's usage analytics off: collection disabled, never initialised.
  static void DisableAnalytcs();
};
