#pragma once
// Shows a number typed on a MathKeyboard in a row of digit displays, left to right, with a blinking
// caret under the next free place. Only digits and delete are typed.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "framework/math/blinker.h"
#include "framework/math/math_keyboard.h"
#include "framework/visual/object_sequence.h"

namespace KivUtils::Math {

class MathNumberTyper : public engine::Component {
 public:
  engine::Ref<MathKeyboard> keyboard;
  // Child n shows the digit n, child NoValueIndex an empty place.
  std::vector<engine::Ref<Visual::ObjectSequence>> digits;
  int NoValueIndex = 10;
  bool useBlinkers = false;
  std::vector<engine::Ref<Blinker>> carretBlinkers;
  bool canType = true;
  int currentTypingIndex = 0;

  // The digits from the left up to the first empty place, as a number; 0 when none was typed.
  std::int64_t Value() const;
  // Empties every place and goes back to the first.
  void Clear();
  // What a key does (ignored while canType is false).
  void OnKey(MathKeyType type, int value, engine::SceneObject* key);

  void Start() override;

  static void Describe(engine::Fields<MathNumberTyper>& f);

 private:
  void ShowCaret();
  int Places() const { return static_cast<int>(digits.size()); }
  std::vector<int> typed_;
};
ENGINE_COMPONENT(MathNumberTyper, engine::Component)

}  // namespace KivUtils::Math
