/*
 * Turns SDL's event queue into one State that the static Input getters read until the next poll.
 * PollInput clears what lasts a single frame, feeds each queued event to Handle and then to the
 * raw listeners, and last derives the touch list, mirroring touch to mouse or mouse to touch. Held
 * keys and buttons carry over between polls, while downs, ups, text and scroll do not. The back
 * key has a single owner on top of this, which decides who may see Escape.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <set>

#include "engine/core/application.h"
#include "engine/core/exceptions.h"
#include "engine/core/time.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

// A contact tracked across polls. `last` is its position when the current poll began, so position
// - last is the frame's movement. An ended or cancelled entry stays until the next poll, so that
// its final phase can be read.
struct Finger {
  SDL_FingerID sdlId = 0;
  int fingerId = 0;
  Vec2 position, last;
  TouchPhase phase = TouchPhase::Began;
  bool movedThisFrame = false;
  // Went down since the last frame read input (it may also have come up again since).
  bool beganThisFrame = false;
};

struct State {
  bool held[3]{}, down[3]{}, up[3]{};
  Vec2 mouse, lastMouse, scroll;
  std::vector<Finger> fingers;
  std::vector<Touch> touches;
  std::set<KeyCode> keysHeld, keysDown, keysUp;
  std::string text;
  Event<const SDL_Event&> sdlEvents;
  int cursorResets = 0;
  bool cursorDefault = true;
  bool mouseSeen = false;
  const void* backKeyOwner = nullptr;
  std::int64_t backKeyReleasedFrame = -1;
};
// Built on first use and outlives any InputSystem, so the getters work without one; this is also
// why Boot has to reset it.
State& S() {
  static State s;
  return s;
}
InputSystem* g_input = nullptr;

int ButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

Vec2 FromWindow(int x, int y) {
  float sx = 1, sy = 1;
  if (RenderSystem* r = RenderSystem::Get()) sx = r->pointScaleX(), sy = r->pointScaleY();
  return {x * sx, static_cast<float>(Screen::height()) - y * sy};
}

Vec2 FromNormalized(float x, float y) {
  return {x * static_cast<float>(Screen::width()), (1.0f - y) * static_cast<float>(Screen::height())};
}

void Handle(const SDL_Event& e) {
  State& s = S();
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // Mouse events that SDL makes from touches are dropped here as well as by the hints in Boot,
      // because PollInput does that mirroring itself.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      s.mouse = FromWindow(e.motion.x, e.motion.y);
      s.mouseSeen = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const int b = ButtonIndex(e.button.button);
      s.mouse = FromWindow(e.button.x, e.button.y);
      s.mouseSeen = true;
      // Extra buttons move the pointer but have no slot in the arrays.
      if (b < 0) break;
      // A press and release in one poll leave down and up both set and held false. A release
      // counts only if the button was held, so one that arrives after a focus loss has lifted the
      // button raises nothing.
      if (e.type == SDL_MOUSEBUTTONDOWN) s.down[b] = s.held[b] = true;
      else if (s.held[b]) s.up[b] = true, s.held[b] = false;
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      s.scroll += Vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y));
      break;
    case SDL_FINGERDOWN: {
      Finger f;
      f.sdlId = e.tfinger.fingerId;
      // Takes the lowest number not in use. If fingers 0 and 1 are down and 0 lifts, 0 is free
      // again after the next poll, since the ended entry still occupies it until then.
      std::set<int> used;
      for (const auto& o : s.fingers) used.insert(o.fingerId);
      while (used.count(f.fingerId)) ++f.fingerId;
      f.position = f.last = FromNormalized(e.tfinger.x, e.tfinger.y);
      f.phase = TouchPhase::Began;
      f.beganThisFrame = true;
      s.fingers.push_back(f);
      break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      for (auto& f : s.fingers) {
        // Ended entries are passed over, so when a finger lifts and SDL's id comes down again
        // within one poll, the events reach the new contact.
        if (f.sdlId != e.tfinger.fingerId || f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled) continue;
        f.position = FromNormalized(e.tfinger.x, e.tfinger.y);
        // A finger that goes down and moves in the same poll stays Began, so readers do not miss
        // its start.
        if (e.type == SDL_FINGERUP) f.phase = TouchPhase::Ended;
        else if (f.phase != TouchPhase::Began) f.phase = TouchPhase::Moved;
        break;
      }
      break;
    case SDL_KEYDOWN: {
      const KeyCode k = KeyFromSdl(e.key.keysym.sym);
      if (k == KeyCode::None || e.key.repeat) break;
      if (!s.keysHeld.count(k)) s.keysDown.insert(k);
      s.keysHeld.insert(k);
      break;
    }
    case SDL_KEYUP: {
      const KeyCode k = KeyFromSdl(e.key.keysym.sym);
      if (k == KeyCode::None) break;
      // Only a key known to be held raises an up; after a focus loss has released it, the real
      // key-up is ignored.
      if (s.keysHeld.erase(k)) s.keysUp.insert(k);
      break;
    }
    case SDL_TEXTINPUT:
      s.text += e.text.text;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Nothing stays held while the window is away: held keys and buttons come up, touches are cancelled.
        for (KeyCode k : s.keysHeld) s.keysUp.insert(k);
        s.keysHeld.clear();
        for (int b = 0; b < 3; ++b)
          if (s.held[b]) s.held[b] = false, s.up[b] = true;
        for (auto& f : s.fingers)
          if (f.phase != TouchPhase::Ended) f.phase = TouchPhase::Canceled;
      }
      // The window's close button (or the desktop's close key): the application decides.
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) Application::RequestClose();
      break;
    case SDL_QUIT:
      // A signal or the end of the session (window closes come as window events): the run ends.
      Application::Quit();
      break;
    default:
      break;
  }
}

}  // namespace

ENGINE_SUBSYSTEM(InputSystem, 10)

InputSystem* InputSystem::Get() { return g_input; }

void InputSystem::Boot(Engine&) {
  S().fingers.clear();
  S().touches.clear();
  S().keysHeld.clear();
  S().keysDown.clear();
  S().keysUp.clear();
  S().text.clear();
  for (int b = 0; b < 3; ++b) S().held[b] = S().down[b] = S().up[b] = false;
  S().mouse = S().lastMouse = S().scroll = {};
  S().cursorResets = 0;
  S().cursorDefault = true;
  S().backKeyOwner = nullptr;
  S().backKeyReleasedFrame = -1;
  // Closing the last window asks the application (a window event) instead of ending the run at once.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Touches are mirrored to the mouse here, so SDL's own mirroring would count them twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Remembers whether the init succeeded: Shutdown then gives back exactly the reference taken
  // here, and PollInput leaves the queue alone without it.
  events_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  g_input = this;
}

void InputSystem::Shutdown() {
  if (events_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  events_ = false;
  // Another system booted since then stays registered.
  if (g_input == this) g_input = nullptr;
  S().sdlEvents.RemoveAll();
}

void InputSystem::PollInput() {
  State& s = S();
  for (int b = 0; b < 3; ++b) s.down[b] = s.up[b] = false;
  s.keysDown.clear();
  s.keysUp.clear();
  s.text.clear();
  s.scroll = {};
  // Taken before the queue is drained, so mouseDelta covers all the movement of this poll.
  s.lastMouse = s.mouse;
  // Must run before the loop below, which would turn finished fingers back into Stationary ones.
  std::erase_if(s.fingers, [](const Finger& f) { return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled; });
  for (auto& f : s.fingers) {
    f.phase = TouchPhase::Stationary;
    f.last = f.position;
    f.beganThisFrame = false;
  }

  if (events_) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // Handled before it is raised, so listeners see keys and buttons up to date; the touch list
      // is still last frame's until the queue is empty.
      Handle(e);
      s.sdlEvents.Raise(e);
    }
  }

  s.touches.clear();
  if (!s.fingers.empty()) {
    for (const auto& f : s.fingers)
      s.touches.push_back({f.fingerId, f.position, f.position - f.last, f.position, f.phase, 1});
    // The first touch drives mouse button 0 and the pointer position.
    const Touch& t = s.touches.front();
    s.mouse = t.position;
    if (t.phase == TouchPhase::Began) s.down[0] = s.held[0] = true;
    else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      // A finger down and up again within one frame is a whole press: down and up in the same frame.
      if (s.fingers.front().beganThisFrame && t.phase == TouchPhase::Ended) s.down[0] = true;
      // Covers both a finger held from an earlier frame and the tap just marked as down; without
      // either there is no press to release.
      if (s.held[0] || s.down[0]) s.up[0] = true;
      s.held[0] = false;
    } else {
      s.held[0] = true;
    }
  } else if (s.held[0] || s.down[0] || s.up[0]) {
    // A desktop: the left button is the first touch contact, also in the frame it comes up.
    Touch t;
    t.fingerId = 0;
    t.position = t.rawPosition = s.mouse;
    t.deltaPosition = s.mouse - s.lastMouse;
    // Up is tested first, so a click pressed and released within one poll shows as a single Ended
    // touch, without a Began.
    if (s.up[0]) t.phase = TouchPhase::Ended;
    else if (s.down[0]) t.phase = TouchPhase::Began;
    else t.phase = (t.deltaPosition == Vec2{}) ? TouchPhase::Stationary : TouchPhase::Moved;
    s.touches.push_back(t);
  }
}

bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().held[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().down[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().up[b]; }
Vec2 Input::mousePosition() { return S().mouse; }
Vec2 Input::mouseDelta() { return S().mouse - S().lastMouse; }
Vec2 Input::mouseScrollDelta() { return S().scroll; }
bool Input::mousePresent() { return !Application::isMobilePlatform(); }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
  if (i < 0 || i >= touchCount()) throw ArgumentOutOfRangeException("index");
  return S().touches[static_cast<size_t>(i)];
}
const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::touchSupported() { return SDL_GetNumTouchDevices() > 0 || Application::isMobilePlatform(); }
bool Input::GetKey(KeyCode k) {
  // Relies on Mouse0 to Mouse2 being consecutive and in the order of the button numbers.
  if (k >= KeyCode::Mouse0 && k <= KeyCode::Mouse2) return GetMouseButton(static_cast<int>(k) - static_cast<int>(KeyCode::Mouse0));
  return S().keysHeld.count(k) > 0;
}
bool Input::GetKeyDown(KeyCode k) {
  if (k >= KeyCode::Mouse0 && k <= KeyCode::Mouse2)
    return GetMouseButtonDown(static_cast<int>(k) - static_cast<int>(KeyCode::Mouse0));
  return S().keysDown.count(k) > 0;
}
bool Input::GetKeyUp(KeyCode k) {
  if (k >= KeyCode::Mouse0 && k <= KeyCode::Mouse2)
    return GetMouseButtonUp(static_cast<int>(k) - static_cast<int>(KeyCode::Mouse0));
  return S().keysUp.count(k) > 0;
}
bool Input::anyKey() { return !S().keysHeld.empty() || S().held[0] || S().held[1] || S().held[2]; }
bool Input::anyKeyDown() { return !S().keysDown.empty() || S().down[0] || S().down[1] || S().down[2]; }
bool Input::backKeyDown() {
  // If an owner closes on Escape in frame 120 and releases its claim, the key still counts as down
  // for the rest of that frame; the frame check keeps the screen behind from acting on the same
  // press. From frame 121 it answers again.
  if (S().backKeyOwner || S().backKeyReleasedFrame == Time::frameCount()) return false;
  return GetKeyDown(KeyCode::Escape);
}
bool Input::backKeyDownFor(const void* owner) {
  // A null owner is refused, as it would otherwise match the unclaimed state.
  return owner && S().backKeyOwner == owner && GetKeyDown(KeyCode::Escape);
}
// The latest claim replaces an earlier one; claims do not stack.
void Input::ClaimBackKey(const void* owner) { S().backKeyOwner = owner; }
void Input::ReleaseBackKey(const void* owner) {
  // A former owner releasing late does not end the claim of whoever took over.
  if (!owner || S().backKeyOwner != owner) return;
  S().backKeyOwner = nullptr;
  S().backKeyReleasedFrame = Time::frameCount();
}
const std::string& Input::inputString() { return S().text; }
Event<const SDL_Event&>& Input::sdlEvents() { return S().sdlEvents; }

void Cursor::ResetToDefault() {
  // Without video no cursor is set, but the flag and the count below still change.
  if (SDL_WasInit(SDL_INIT_VIDEO))
    if (SDL_Cursor* c = SDL_GetDefaultCursor()) SDL_SetCursor(c);
  S().cursorDefault = true;
  ++S().cursorResets;
}
bool Cursor::isDefault() { return S().cursorDefault; }
int Cursor::resetCount() { return S().cursorResets; }

}  // namespace engine
