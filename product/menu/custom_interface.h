#pragma once
// The product's own parts of the main menu: the site button's place and the quick-access game
// buttons ("cap" + X + "game" + Y), which start a game through its opening scene.
#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"
#include "framework/interface/main_interface.h"

class CustomInterface : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> siteButton;
  void Start() override;
  static void Describe(engine::Fields<CustomInterface>& f) { f.Field("siteButton", &CustomInterface::siteButton); }
};
ENGINE_COMPONENT(CustomInterface, engine::Component)

class CustomInterfaceButton : public engine::Component {
 public:
  static constexpr float kEntranceSeconds = 0.25f;
  engine::Ref<KivUtils::Interface::MainInterface> mainInterface;
  engine::Ref<engine::SceneObject> normalState, overState;

  void Start() override;
  // CLICK on a game button: stores the opening key and the game scene, then loads "Intro". A name
  // that does not start with "cap" or gives fewer than two numbers does nothing.
  void ButtonEventSystem(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
};
ENGINE_COMPONENT(CustomInterfaceButton, engine::Component)
