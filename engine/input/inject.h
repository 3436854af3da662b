#pragma once
// Input injected into SDL's event queue, the same path real input takes; the next input phase sees it.
// Points are screen points (drawable pixels, bottom-left origin, y up).
#include <string>

#include "engine/core/math.h"
#include "engine/input/key_code.h"

namespace engine::inject {

// False when SDL's event queue is not running (no input subsystem).
bool MouseDown(Vec2 screen, int button = 0);
bool MouseUp(Vec2 screen, int button = 0);
bool MouseMove(Vec2 screen);
bool Wheel(Vec2 delta);
bool FingerDown(int finger, Vec2 screen);
bool FingerMove(int finger, Vec2 screen);
bool FingerUp(int finger, Vec2 screen);
bool KeyDown(KeyCode key);
bool KeyUp(KeyCode key);
// UTF-8 text as text-input events (split at character boundaries).
bool Text(const std::string& utf8);
bool FocusLost();
// The window's close button (or Alt+F4 through the desktop), as the window reports it.
bool WindowClose();

}  // namespace engine::inject
