/*
 * Builds the pointer state of a frame from either the mouse buttons or a single touch, in one
 * form, so that the processor handles both alike.
 */
#include "framework/input/mouse_events.h"

#include "framework/input/mouse_event_proccessor.h"

namespace KivUtils::Events {

const char* MouseEventTypeName(MouseEventType t) {
  const char* n = engine::EnumName(t);
  return n ? n : "?";
}

MouseState MouseState::CreateFromInput() {
  using engine::Input;
  MouseState s;
  s.Button0Down = Input::GetMouseButtonDown(0);
  s.Button1Down = Input::GetMouseButtonDown(1);
  s.Button2Down = Input::GetMouseButtonDown(2);
  s.Button0Up = Input::GetMouseButtonUp(0);
  s.Button1Up = Input::GetMouseButtonUp(1);
  s.Button2Up = Input::GetMouseButtonUp(2);
  s.Button0Pressed = Input::GetMouseButton(0);
  s.Button1Pressed = Input::GetMouseButton(1);
  s.Button2Pressed = Input::GetMouseButton(2);
  s.Position = engine::Vec3(Input::mousePosition(), 0);
  s.IsTouch = false;
  return s;
}

MouseState MouseState::CreateFromTouch(const engine::Touch& touch) {
  using engine::TouchPhase;
  MouseState s;
  // A touch stands in for button 0 alone. In its first frame Button0Down and Button0Pressed are
  // both set; a cancelled touch counts as a release, just like an ended one.
  s.Button0Down = touch.phase == TouchPhase::Began;
  s.Button0Up = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
  s.Button0Pressed = touch.phase == TouchPhase::Began || touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary;
  s.Position = engine::Vec3(touch.position, 0);
  s.IsTouch = true;
  return s;
}

namespace detail {
// Defined here because the processor's header includes mouse_events.h, so the event template there
// can only rely on a declaration. Awake calls it just for the side effect of Instance(), which
// creates a missing processor.
bool ProcessorCaptures() { return MouseEventProccessor::Instance()->captureEvents(); }
}  // namespace detail

}  // namespace KivUtils::Events
