/*
 * Connects sprite buttons to the mouse events of their scene object. Both components get or add a
 * MouseEventSystem, keep a Ref to it and subscribe a handler that OnDestroy takes off again. The
 * close button has two ways to quit, a click and the back key, and both hand CloseApp to
 * KioskMode::Quit, which decides whether it runs at once.
 */
#include "framework/interface/interface_button.h"

#include "engine/core/application.h"
#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/interface/kiosk_mode.h"
#include "framework/interface/main_interface.h"

namespace KivUtils::Interface {

using KivUtils::Events::MouseEventSystem;
using KivUtils::Events::MouseEventType;

namespace {
void TrackMovement() {
  // Without a processor instance the flag is left alone.
  if (auto* p = KivUtils::Events::MouseEventProccessor::Instance()) p->captureMouseMouveEvents = true;
}
}  // namespace

void InterfaceButton::Awake() {
  // A canvas button gets its feedback from the canvas.
  if (sceneObject().GetComponent<engine::ui::Image>()) return;
  auto* events = sceneObject().GetOrAddComponent<MouseEventSystem>();
  mEventSystem = engine::Ref<MouseEventSystem>(events);
  events->MouseEvent.Add(this, &InterfaceButton::HandleMouseEvent);
  TrackMovement();
}

void InterfaceButton::OnDestroy() {
  // The Ref is empty when Awake returned early for a canvas button; then there is no handler to
  // remove.
  if (mEventSystem) mEventSystem->MouseEvent.Remove(this, &InterfaceButton::HandleMouseEvent);
}

void InterfaceButton::HandleMouseEvent(engine::SceneObject*, MouseEventType type) {
  const int value = static_cast<int>(type);
  // Compared as integers, so a value cast from outside the enum is caught too. The check relies on
  // CLICK having the lowest value and EXIT the highest.
  if (value < static_cast<int>(MouseEventType::CLICK) || value > static_cast<int>(MouseEventType::EXIT))
    throw engine::ArgumentOutOfRangeException("type");
  // EXIT would put the platform's default pointer back; this platform never changes it.
}

void InterfaceCloseButton::Start() {
  auto* events = sceneObject().GetOrAddComponent<MouseEventSystem>();
  mouseEventSystem = engine::Ref<MouseEventSystem>(events);
  TrackMovement();
  events->MouseEvent.Add(this, &InterfaceCloseButton::HandleMouseEvent);
}

void InterfaceCloseButton::OnDestroy() {
  if (mouseEventSystem) mouseEventSystem->MouseEvent.Remove(this, &InterfaceCloseButton::HandleMouseEvent);
}

void InterfaceCloseButton::Update() {
  if (!engine::Input::backKeyDown()) return;
  // A dialog open on the main menu is closed first; the next press quits.
  if (auto* m = MainInterface::current(); m && m->CloseOpenDialog()) return;
  KioskMode::Quit(CloseApp);
}

void InterfaceCloseButton::HandleMouseEvent(engine::SceneObject*, MouseEventType type) {
  if (type == MouseEventType::CLICK) KioskMode::Quit(CloseApp);
}

void InterfaceCloseButton::CloseApp() {
  engine::Log::Info("Application closed from the main interface.");
  engine::Application::Quit();
}

}  // namespace KivUtils::Interface
