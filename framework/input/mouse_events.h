#pragma once
// Pointer events over scene objects: the event types, the per-frame pointer state, and the event
// components that hand events to their listeners.
#include <string>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"

namespace KivUtils::Events {

enum class MouseEventType { CLICK = 0, DOUBLE_CLICK = 1, OVER = 2, ENTER = 3, DOWN = 4, PRESSED = 5, UP = 6, EXIT = 7 };
const char* MouseEventTypeName(MouseEventType t);

// The pointer of one frame; only button 0 drives events.
struct MouseState {
  bool Button0Up = false, Button1Up = false, Button2Up = false;
  bool Button0Down = false, Button1Down = false, Button2Down = false;
  bool Button0Pressed = false, Button1Pressed = false, Button2Pressed = false;
  engine::Vec3 Position;
  bool IsTouch = false;

  static MouseState CreateFromInput();
  static MouseState CreateFromTouch(const engine::Touch& touch);
};

// What the pointer processor needs of an event component.
class IMouseEventSystem {
 public:
  virtual ~IMouseEventSystem() = default;
  virtual bool entered() const = 0;
  virtual void setEntered(bool on) = 0;
  virtual bool canProces() const = 0;
  virtual void dispatchMouse(MouseEventType type) = 0;
};

namespace detail {
// Whether the processor of the current scene captures events (creating it when there is none).
bool ProcessorCaptures();
}  // namespace detail

// An event component: listeners get (target, type), where the target is the scene object itself or
// a component of type T on it.
template <class T>
class GenericMouseEvent : public engine::Component, public IMouseEventSystem {
 public:
  ENGINE_TEMPLATE_BASE(GenericMouseEvent, engine::Component)
  static constexpr float DOUBLE_CLICK_DELAY = 0.5f;
  using MouseDelegate = engine::Event<T*, MouseEventType>;

  MouseDelegate MouseEvent;
  bool hasDoubleClick = false;
  engine::Ref<engine::Collider2D> spriteCollider;
  float lastClick = 0;
  bool clickedOnce = false;

  bool entered() const override { return entered_; }
  void setEntered(bool on) override { entered_ = on; }
  bool canProces() const override { return canProces_; }
  void setCanProces(bool on) { canProces_ = on; }
  // The target handed to listeners, looked up when first needed: a component added after this one (or
  // one that replaced it) is found whatever the order the object was put together in.
  T* actualTarget() const {
    if constexpr (std::is_same_v<T, engine::SceneObject>) {
      return alive() ? &sceneObject() : nullptr;
    } else {
      if (!target_ && alive()) target_ = engine::Ref<T>(sceneObject().template GetComponent<T>());
      return target_.get();
    }
  }
  void RemoveAllListeners() { MouseEvent.RemoveAll(); }

  void Awake() override {
    detail::ProcessorCaptures();  // makes sure the scene has a processor
    spriteCollider = engine::Ref<engine::Collider2D>(sceneObject().template GetComponent<engine::Collider2D>());
    if (!spriteCollider) engine::Log::Warning("2D Collider not found(" + sceneObject().name() + ")!");
  }
  void OnDestroy() override { canProces_ = false; }

  void dispatchMouse(MouseEventType type) override {
    if (!detail::ProcessorCaptures() || !enabled()) return;
    if (type == MouseEventType::CLICK && hasDoubleClick) {
      const float now = engine::Time::time();
      if (!clickedOnce) {
        clickedOnce = true;
        lastClick = now;
      } else if (now - lastClick <= DOUBLE_CLICK_DELAY) {
        type = MouseEventType::DOUBLE_CLICK;
      } else {
        lastClick = now;
      }
    }
    if (!MouseEvent.empty() && alive()) MouseEvent.Raise(actualTarget(), type);
  }

  static void Describe(engine::Fields<GenericMouseEvent>& f) { f.Field("hasDoubleClick", &GenericMouseEvent::hasDoubleClick); }

 private:
  bool entered_ = false;
  bool canProces_ = true;
  mutable engine::Ref<T> target_;
};

class MouseEventSystem : public GenericMouseEvent<engine::SceneObject> {};
ENGINE_COMPONENT(MouseEventSystem, GenericMouseEvent<engine::SceneObject>)

// Makes `object` report its pointer events to `listener` for as long as the listener lives, through the
// event component E on the object (added when it has none). The handler is a method of the listener's
// class or a callable taking (target, type). A null object gives nothing (null).
template <class E = MouseEventSystem, class L, class H>
E* ListenToPointer(L& listener, engine::SceneObject* object, H&& handler) {
  if (!object) return nullptr;
  E* events = object->template GetOrAddComponent<E>();
  listener.Listen(*events, events->MouseEvent, std::forward<H>(handler));
  return events;
}

}  // namespace KivUtils::Events

ENGINE_ENUM(KivUtils::Events::MouseEventType, {"CLICK", KivUtils::Events::MouseEventType::CLICK},
            {"DOUBLE_CLICK", KivUtils::Events::MouseEventType::DOUBLE_CLICK},
            {"OVER", KivUtils::Events::MouseEventType::OVER}, {"ENTER", KivUtils::Events::MouseEventType::ENTER},
            {"DOWN", KivUtils::Events::MouseEventType::DOWN}, {"PRESSED", KivUtils::Events::MouseEventType::PRESSED},
            {"UP", KivUtils::Events::MouseEventType::UP}, {"EXIT", KivUtils::Events::MouseEventType::EXIT})
