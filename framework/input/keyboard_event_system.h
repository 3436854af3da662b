#pragma once
// Watches a chosen set of keys and reports each frame which went down, came up or are held, through one
// event; keeps each watched key's pressed state for polling, and lets one physical key stand in for
// another (a key map). One per scene, on "KEYBOARD_EVENT_SYSTEM", created on first use.
#include <array>
#include <map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/input/key_code.h"

namespace KivUtils::Events {

enum class KeyboardEventType : std::int32_t { UP = 0, DOWN = 1, PRESSED = 2 };
const char* KeyboardEventTypeName(KeyboardEventType t);

using KeyboardDelegate = engine::Event<KeyboardEventType, engine::KeyCode>;

class KeyboardEventSystem : public engine::Component {
 public:
  // A to Z, in order.
  static const std::array<engine::KeyCode, 26> LetterCodes;

  static KeyboardEventSystem* getInstance();
  static bool HasInstance();
  // Destroys the current system's object at once (its listeners go with it).
  static void reset();

  KeyboardDelegate KeyBoardEvent;

  void addKey(engine::KeyCode keyCode);
  void addKey(const std::vector<engine::KeyCode>& keyCodes);
  void addAllKeys();
  void removeKey(engine::KeyCode keyCode);
  // originalKey (a physical key) also acts as mappedKey, which must be watched.
  void addMap(engine::KeyCode originalKey, engine::KeyCode mappedKey);
  void removeMap(engine::KeyCode mappedKey);
  bool isPressed(engine::KeyCode keyCode);

  void dispatchKeyUp(engine::KeyCode keyCode) { Raise(KeyboardEventType::UP, keyCode); }
  void dispatchKeyDown(engine::KeyCode keyCode) { Raise(KeyboardEventType::DOWN, keyCode); }
  void dispatchPressed(engine::KeyCode keyCode) { Raise(KeyboardEventType::PRESSED, keyCode); }

  const std::vector<engine::KeyCode>& keysToCheck() const { return keysToCheck_; }
  const std::map<engine::KeyCode, engine::KeyCode>& map() const { return map_; }

  // Keys and maps changed by a listener take effect from the next frame: the frame works on copies.
  void Update() override;
  void OnDestroy() override;

 private:
  void Raise(KeyboardEventType type, engine::KeyCode key) {
    if (!KeyBoardEvent.empty()) KeyBoardEvent.Raise(type, key);
  }
  // The three checks on `physical`, reported (and recorded) as `reported`.
  void Check(engine::KeyCode physical, engine::KeyCode reported);
  void SetState(engine::KeyCode key, bool pressed);

  std::map<engine::KeyCode, bool> isPressed_;
  std::vector<engine::KeyCode> keysToCheck_;
  std::map<engine::KeyCode, engine::KeyCode> map_;
};
ENGINE_COMPONENT(KeyboardEventSystem, engine::Component)

}  // namespace KivUtils::Events
