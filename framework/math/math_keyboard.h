#pragma once
// An on-screen number keyboard: taps on sprite keys (digits, delete, the four operations, equal)
// become key events.
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Math {

enum class MathKeyType { DELETE = 0, ADD = 1, SUBTRACT = 2, MULTIPLY = 3, DIVIDE = 4, NUMBER = 5, EQUAL = 6 };
const char* MathKeyTypeName(MathKeyType t);

// (key type, value: the digit for NUMBER, -1 for the others, the key object).
using MathKeyDelegate = engine::Event<MathKeyType, int, engine::SceneObject*>;

class MathKeyboard : public engine::Component {
 public:
  // The key at index n stands for the digit n.
  std::vector<engine::Ref<engine::SceneObject>> numberKeys;
  engine::Ref<engine::SceneObject> AddKey, SubKey, MultiplyKey, DivideKey, DeleteKey, EqualKey;
  MathKeyDelegate MathKeyPressed;

  void Start() override;
  bool hasOperationKeys() const { return AddKey || SubKey || MultiplyKey || DivideKey; }

  static void Describe(engine::Fields<MathKeyboard>& f);

 private:
  void Bind(engine::SceneObject* key, MathKeyType type, int value);
};
ENGINE_COMPONENT(MathKeyboard, engine::Component)

}  // namespace KivUtils::Math
