#pragma once
// One snapshot of the pointer, touches and keys per frame, taken from SDL's events in the input phase.
//
// Screen points are drawable pixels with the origin at the bottom-left and y up. Mouse buttons: 0 left,
// 1 right, 2 middle. On a desktop the held left button is reported as touch 0 (also in the frame it is
// released, with phase Ended); with real touches, the first touch is mirrored to mouse button 0 and the
// mouse position. Escape is the back key. Tests inject input into the same event queue (see Harness).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/input/key_code.h"

union SDL_Event;

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;
  Vec2 rawPosition;
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

class Input {
 public:
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mousePosition();
  // Pointer movement since the last frame.
  static Vec2 mouseDelta();
  // Wheel movement of this frame (y > 0 away from the user).
  static Vec2 mouseScrollDelta();
  static bool mousePresent();

  static int touchCount();
  // Throws ArgumentOutOfRangeException outside 0..touchCount()-1.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool touchSupported();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();
  // Text typed this frame (UTF-8).
  static const std::string& inputString();
  // The phone's back key; Escape on a desktop. False for everyone but the owner while a piece of the
  // screen claims the key (a gate in front of the rest), and for the rest of the frame its claim ends in.
  static bool backKeyDown();
  static bool backKeyDownFor(const void* owner);
  static void ClaimBackKey(const void* owner);
  static void ReleaseBackKey(const void* owner);

  // Raw SDL events as they are polled (the window uses them); raised in the input phase.
  static Event<const SDL_Event&>& sdlEvents();
};

// The mouse cursor's picture.
class Cursor {
 public:
  // Back to the system's arrow.
  static void ResetToDefault();
  static bool isDefault();
  // Counts resets (tests).
  static int resetCount();
};

class InputSystem final : public Subsystem {
 public:
  const char* name() const override { return "input"; }
  void Boot(Engine& e) override;
  void Shutdown() override;
  void PollInput() override;
  static InputSystem* Get();

 private:
  bool events_ = false;
};

}  // namespace engine
