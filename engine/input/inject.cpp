/*
 * Builds SDL events from screen points, key codes and text and queues them for
 * InputSystem::PollInput to drain. The public calls fill one event themselves or use the shared
 * button, finger and key builders, and finish in Push, which reports whether SDL took the event.
 * Nothing is kept between calls, so pairing a press with its release is up to the caller.
 */
#include "engine/input/inject.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/application.h"
#include "engine/render/render_system.h"

namespace engine::inject {
namespace {

// Undoes FromWindow in input.cpp: with a scale of 2 and a height of 1000, screen (300, 200)
// becomes window (150, 400). Rounding can shift a point: 301 reads back as 302.
void ToWindow(Vec2 screen, int& x, int& y) {
  float sx = 1, sy = 1;
  if (RenderSystem* r = RenderSystem::Get()) sx = r->pointScaleX(), sy = r->pointScaleY();
  x = static_cast<int>(std::lround(screen.x / sx));
  y = static_cast<int>(std::lround((static_cast<float>(Screen::height()) - screen.y) / sy));
}

bool Push(SDL_Event& e) {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
  e.common.timestamp = SDL_GetTicks();
  return SDL_PushEvent(&e) == 1;
}

Uint8 SdlButton(int b) { return b == 1 ? SDL_BUTTON_RIGHT : b == 2 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT; }

bool Button(Vec2 p, int button, bool down) {
  // Zeroed, so `which` is not SDL_TOUCH_MOUSEID and Handle does not drop the event.
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SdlButton(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  ToWindow(p, e.button.x, e.button.y);
  return Push(e);
}

bool Finger(Uint32 type, int finger, Vec2 p) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  // Handle matches a finger's events by this id, so down, move and up need the same finger number.
  e.tfinger.fingerId = finger + 1;
  e.tfinger.x = p.x / static_cast<float>(Screen::width());
  e.tfinger.y = 1.0f - p.y / static_cast<float>(Screen::height());
  e.tfinger.pressure = type == SDL_FINGERUP ? 0.f : 1.f;
  return Push(e);
}

bool Key(KeyCode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = KeyToSdl(k);
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  return e.key.keysym.sym != 0 && Push(e);
}

}  // namespace

bool MouseDown(Vec2 p, int b) { return Button(p, b, true); }
bool MouseUp(Vec2 p, int b) { return Button(p, b, false); }
bool MouseMove(Vec2 p) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  ToWindow(p, e.motion.x, e.motion.y);
  return Push(e);
}
bool Wheel(Vec2 d) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.x = static_cast<Sint32>(d.x);
  e.wheel.y = static_cast<Sint32>(d.y);
  e.wheel.preciseX = d.x;
  e.wheel.preciseY = d.y;
  return Push(e);
}
bool FingerDown(int f, Vec2 p) { return Finger(SDL_FINGERDOWN, f, p); }
bool FingerMove(int f, Vec2 p) { return Finger(SDL_FINGERMOTION, f, p); }
bool FingerUp(int f, Vec2 p) { return Finger(SDL_FINGERUP, f, p); }
bool KeyDown(KeyCode k) { return Key(k, true); }
bool KeyUp(KeyCode k) { return Key(k, false); }

bool Text(const std::string& s) {
  size_t i = 0;
  bool ok = true;
  while (i < s.size()) {
    // Whole characters, fewer than the event's 32 bytes.
    size_t n = 0;
    while (i + n < s.size()) {
      size_t len = 1;
      const auto c = static_cast<unsigned char>(s[i + n]);
      if (c >= 0xF0) len = 4;
      else if (c >= 0xE0) len = 3;
      else if (c >= 0xC0) len = 2;
      // Stops at 31 bytes so the zeroed event keeps a terminating null: 40 ASCII letters go out as
      // 31 and then 9.
      if (n + len >= SDL_TEXTINPUTEVENT_TEXT_SIZE) break;
      n += len;
    }
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // A last character cut short can carry n past the end of the string, so the copy is limited to
    // what is there.
    std::memcpy(e.text.text, s.data() + i, std::min(n, s.size() - i));
    // Push comes first so that later pieces are still sent after one has failed.
    ok = Push(e) && ok;
    i += n;
  }
  return ok;
}

bool WindowClose() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  return Push(e);
}

bool FocusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return Push(e);
}

}  // namespace engine::inject
