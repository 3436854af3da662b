#pragma once
// The one place taps and pointer movement over sprites reach the program: each frame with a pointer
// contact it finds the top-most 2D collider under the pointer and hands the pointer events to the
// event components on that collider's object. One per scene, created on demand.
#include <functional>
#include <string>

#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Events {

// The outcome of a pointer hit test: the top-most collider, or none.
struct PointerHit {
  engine::Collider2D* collider = nullptr;
  explicit operator bool() const { return collider != nullptr; }
};

using MouseEventFilterDelegate = std::function<bool(engine::Component*)>;

class MouseEventProccessor : public engine::Component {
 public:
  // When false only DOWN, UP and CLICK are produced.
  bool captureMouseMouveEvents = false;

  static MouseEventProccessor* Instance();
  static MouseEventProccessor* createInstance();
  // Whether an instance exists, without making one.
  static bool HasInstance();

  bool captureEvents() const { return captureEvents_; }
  void setCaptureEvents(bool on);
  const MouseEventFilterDelegate& MouseEventFilter() const { return filter_; }
  void setMouseEventFilter(MouseEventFilterDelegate filter);
  IMouseEventSystem* lastHit() const;

  void Update() override;
  void OnDestroy() override;

  void CheckPosition(engine::Vec3 position, const engine::Touch* touch = nullptr);
  void dispatchOnTarget(engine::SceneObject& target, MouseEventType type);
  PointerHit getHit(engine::Vec2 origin, engine::Vec2 direction);
  bool checkHit(const PointerHit& hit) const;
  static int compareRenderOrder(const PointerHit& hit1, const PointerHit& hit2);
  // The run of digits that starts at the first digit of the name; throws when there is none.
  static int getIntFromEnd(const std::string& sortingLayerName);

  static void Describe(engine::Fields<MouseEventProccessor>& f) {
    f.Field("captureMouseMouveEvents", &MouseEventProccessor::captureMouseMouveEvents).Order(-100);
  }

 private:
  PointerHit HitAt(engine::Vec3 screenPosition);
  void ForgetLastHit();

  bool captureEvents_ = true;
  MouseEventFilterDelegate filter_;
  engine::Ref<engine::Component> lastHit_;
};
ENGINE_COMPONENT(MouseEventProccessor, engine::Component)

}  // namespace KivUtils::Events
