/*
 * Places the site button and runs the menu's game buttons. Start wires a button in one of two
 * ways, through a UI Button's click list or through mouse events with normal and over pictures,
 * and both end in ButtonEventSystem. That method swaps the pictures and, on a click, turns the
 * object's name into the settings for the opening scene.
 */
#include "product/menu/custom_interface.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/start_trace.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/render_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/ui/controls.h"
#include "framework/common/string_utils.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/interface/navigation/navigator.h"
#include "product/shell/game_settings.h"

using KivUtils::Events::MouseEventSystem;
using KivUtils::Events::MouseEventType;

void CustomInterface::Start() {
  if (!siteButton) return;
  auto& t = siteButton->transform();
  t.SetPosition({-1, t.position().y, 0});
}

void CustomInterfaceButton::Start() {
  mainInterface = engine::Ref<KivUtils::Interface::MainInterface>(
      engine::Engine::Get().FindFirst<KivUtils::Interface::MainInterface>());
  if (auto* button = sceneObject().GetComponent<engine::ui::Button>()) {
    // Passes its own object as the target, so the name check works as it does for mouse events.
    // Such a button has no over picture, as Start returns before the children are read.
    Listen(*button, button->onClick.listeners, [this] { ButtonEventSystem(&sceneObject(), MouseEventType::CLICK); });
    return;
  }
  const auto children = sceneObject().children();
  if (children.empty()) engine::Log::Warning("Normal state game object not found!");
  else if (children.size() < 2) engine::Log::Warning("Over state game object not found!");
  // Child order matters: the first child is the normal picture, the second the over picture. With
  // one missing, the button still takes clicks but does not swap pictures.
  if (!children.empty()) normalState = engine::Ref<engine::SceneObject>(children[0]);
  if (children.size() > 1) overState = engine::Ref<engine::SceneObject>(children[1]);
  auto* events = sceneObject().AddComponent<MouseEventSystem>();
  Listen(*events, events->MouseEvent, &CustomInterfaceButton::ButtonEventSystem);
  if (sceneObject().name().rfind("cap", 0) == 0 && normalState) {
    // Entrance: the picture rises into place and fades in.
    if (auto* sprite = normalState->GetComponent<engine::SpriteRenderer>()) {
      engine::TraceStart("menu_entrance", "start");
      auto fade = engine::tween::Fade(*sprite, 1, kEntranceSeconds).From(0.0f);
      if (engine::TraceOn()) fade.OnComplete([] { engine::TraceStart("menu_entrance", "end"); });
    }
    // Rises from half a unit below to local height 0, in the same time as the fade.
    engine::tween::LocalMoveY(normalState->transform(), 0, kEntranceSeconds).From(-0.5f).SetEase(engine::Ease::OutExpo);
  }
  if (auto* p = KivUtils::Events::MouseEventProccessor::Instance()) p->captureMouseMouveEvents = true;
}

void CustomInterfaceButton::ButtonEventSystem(engine::SceneObject* target, MouseEventType type) {
  // The over picture follows the pointer.
  if (overState && normalState && (type == MouseEventType::ENTER || type == MouseEventType::EXIT)) {
    overState->SetActive(type == MouseEventType::ENTER);
    normalState->SetActive(type != MouseEventType::ENTER);
  }
  if (type != MouseEventType::CLICK || !target) return;
  const std::string& name = target->name();
  // rfind from position 0 tests only the start of the name, so "cap" further along does not count.
  if (name.rfind("cap", 0) != 0) return;
  const auto numbers = GameSettings::GetIntsFromString(name);
  if (numbers.size() < 2) {
    engine::Log::Warning("Game button " + name + " gives no game.");
    return;
  }
  // Numbers 3 and 2 give the key "c3i2". Both settings are static and are stored before the scene
  // change is requested.
  GameSettings::Intro = "c" + std::to_string(numbers[0]) + "i" + std::to_string(numbers[1]);
  GameSettings::Game = KivUtils::Common::StringUtils::Trim(sceneObject().name());
  KivUtils::Interface::Navigation::Navigator::getInstance()->LoadLevel("Intro");
}
