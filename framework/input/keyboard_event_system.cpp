/*
 * Polls the watched keys each frame and raises an event for each change and for each key held
 * down. keysToCheck_ gives the order of polling and isPressed_ the last known state, so a key is
 * added to and removed from both together. map_ lets a physical key report as another, watched
 * key. One shared instance is made on demand on its own scene object.
 */
#include "framework/input/keyboard_event_system.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"
#include "engine/input/input.h"

namespace KivUtils::Events {
namespace {
engine::Ref<KeyboardEventSystem> g_instance;
const bool kReset = [] {
  // Drops only the reference and leaves the host object alone, unlike reset(), which destroys it
  // too.
  engine::Singletons::Register("KivUtils.KeyboardEventSystem", [] { g_instance.reset(); });
  return true;
}();
}  // namespace

using engine::KeyCode;

const std::array<KeyCode, 26> KeyboardEventSystem::LetterCodes = [] {
  std::array<KeyCode, 26> codes{};
  // Relies on the letters having consecutive key codes from A on.
  for (int i = 0; i < 26; ++i) codes[static_cast<std::size_t>(i)] = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i);
  return codes;
}();

const char* KeyboardEventTypeName(KeyboardEventType t) {
  switch (t) {
    case KeyboardEventType::UP: return "UP";
    case KeyboardEventType::DOWN: return "DOWN";
    case KeyboardEventType::PRESSED: return "PRESSED";
  }
  return "";
}

KeyboardEventSystem* KeyboardEventSystem::getInstance() {
  // The reference is also empty after the instance was destroyed, so the next call makes a new
  // host, with no keys watched.
  if (!g_instance) {
    engine::SceneObject* host = engine::SceneObject::Create("KEYBOARD_EVENT_SYSTEM");
    g_instance = engine::Ref<KeyboardEventSystem>(host->AddComponent<KeyboardEventSystem>());
  }
  return g_instance.get();
}

bool KeyboardEventSystem::HasInstance() { return static_cast<bool>(g_instance); }

void KeyboardEventSystem::reset() {
  if (KeyboardEventSystem* s = g_instance.get()) engine::DestroyImmediate(&s->sceneObject());
  g_instance.reset();
}

void KeyboardEventSystem::OnDestroy() {
  KeyBoardEvent.RemoveAll();
  // Only the shared instance clears the reference; destroying another component of this type
  // leaves it in place.
  if (g_instance.get() == this) g_instance.reset();
}

void KeyboardEventSystem::addKey(KeyCode keyCode) {
  // Adding a key twice must not reset its state or poll it twice, which would raise each of its
  // events twice.
  if (isPressed_.count(keyCode)) return;
  isPressed_[keyCode] = false;
  keysToCheck_.push_back(keyCode);
}

void KeyboardEventSystem::addKey(const std::vector<KeyCode>& keyCodes) {
  for (KeyCode k : keyCodes) addKey(k);
}

void KeyboardEventSystem::addAllKeys() { addKey(engine::AllKeyCodes()); }

void KeyboardEventSystem::removeKey(KeyCode keyCode) {
  isPressed_.erase(keyCode);
  keysToCheck_.erase(std::remove(keysToCheck_.begin(), keysToCheck_.end(), keyCode), keysToCheck_.end());
}

void KeyboardEventSystem::addMap(KeyCode originalKey, KeyCode mappedKey) {
  if (std::find(keysToCheck_.begin(), keysToCheck_.end(), originalKey) != keysToCheck_.end())
    engine::Log::Warning("Mapping unsuccessfull, original key is akready monitored.");
  if (std::find(keysToCheck_.begin(), keysToCheck_.end(), mappedKey) == keysToCheck_.end()) {
    engine::Log::Warning("Mapping unsuccessfull, mapped key is not monitored");
    return;
  }
  // Keyed by the mapped key, so each has one physical key and a later mapping replaces the earlier
  // one.
  map_[mappedKey] = originalKey;
}

void KeyboardEventSystem::removeMap(KeyCode mappedKey) { map_.erase(mappedKey); }

bool KeyboardEventSystem::isPressed(KeyCode keyCode) {
  for (const auto& [mapped, physical] : map_)
    if (physical == keyCode) {
      // A physical key in the map is answered with its mapped key's state: with Up mapped to W,
      // asking for Up reads W. If several mapped keys share it, the lowest key code answers.
      const auto it = isPressed_.find(mapped);
      return it != isPressed_.end() && it->second;
    }
  if (auto it = isPressed_.find(keyCode); it != isPressed_.end()) return it->second;
  engine::Log::Warning(std::string("You are trying to check that status of:") + engine::KeyName(keyCode) +
                       " but this key is not being monitored!");
  return false;
}

void KeyboardEventSystem::SetState(KeyCode key, bool pressed) {
  // A key a listener stopped watching in this frame keeps no state.
  if (auto it = isPressed_.find(key); it != isPressed_.end()) it->second = pressed;
}

void KeyboardEventSystem::Check(KeyCode physical, KeyCode reported) {
  if (engine::Input::GetKeyDown(physical)) {
    // The state is set before the event goes out, so a listener that calls isPressed sees the new
    // value.
    SetState(reported, true);
    Raise(KeyboardEventType::DOWN, reported);
  }
  if (engine::Input::GetKeyUp(physical)) {
    SetState(reported, false);
    Raise(KeyboardEventType::UP, reported);
  }
  if (engine::Input::GetKey(physical)) Raise(KeyboardEventType::PRESSED, reported);
}

void KeyboardEventSystem::Update() {
  // Listeners may add or remove keys and maps while events are raised, which would break a loop
  // over the live containers. The copies keep this frame's set; a key added meanwhile is polled
  // from the next frame.
  const std::vector<KeyCode> keys = keysToCheck_;
  const std::map<KeyCode, KeyCode> maps = map_;
  for (KeyCode k : keys) Check(k, k);
  for (const auto& [mapped, physical] : maps) Check(physical, mapped);
}

}  // namespace KivUtils::Events
