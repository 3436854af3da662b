/*
 * Start ties each key object to a type and a value, and a click on the object is passed on as one
 * MathKeyPressed event. Listeners get the digit itself for number keys and -1 for the rest, so
 * they must look at the type before using the value.
 */
#include "framework/math/math_keyboard.h"

namespace KivUtils::Math {

const char* MathKeyTypeName(MathKeyType t) {
  switch (t) {
    case MathKeyType::DELETE: return "DELETE";
    case MathKeyType::ADD: return "ADD";
    case MathKeyType::SUBTRACT: return "SUBTRACT";
    case MathKeyType::MULTIPLY: return "MULTIPLY";
    case MathKeyType::DIVIDE: return "DIVIDE";
    case MathKeyType::NUMBER: return "NUMBER";
    case MathKeyType::EQUAL: return "EQUAL";
  }
  return "";
}

void MathKeyboard::Describe(engine::Fields<MathKeyboard>& f) {
  f.Field("numberKeys", &MathKeyboard::numberKeys)
      .Field("AddKey", &MathKeyboard::AddKey)
      .Field("SubKey", &MathKeyboard::SubKey)
      .Field("MultiplyKey", &MathKeyboard::MultiplyKey)
      .Field("DivideKey", &MathKeyboard::DivideKey)
      .Field("DeleteKey", &MathKeyboard::DeleteKey)
      .Field("EqualKey", &MathKeyboard::EqualKey);
}

// The lambda copies type and value, since both are gone once Bind returns. Pointer events other
// than CLICK are dropped.
void MathKeyboard::Bind(engine::SceneObject* key, MathKeyType type, int value) {
  Events::ListenToPointer(*this, key, [this, type, value](engine::SceneObject* target, Events::MouseEventType e) {
    if (e == Events::MouseEventType::CLICK && !MathKeyPressed.empty()) MathKeyPressed.Raise(type, value, target);
  });
}

void MathKeyboard::Start() {
  Bind(DeleteKey.get(), MathKeyType::DELETE, -1);
  Bind(AddKey.get(), MathKeyType::ADD, -1);
  Bind(SubKey.get(), MathKeyType::SUBTRACT, -1);
  Bind(MultiplyKey.get(), MathKeyType::MULTIPLY, -1);
  Bind(DivideKey.get(), MathKeyType::DIVIDE, -1);
  Bind(EqualKey.get(), MathKeyType::EQUAL, -1);
  // The list position becomes the digit, so the order of numberKeys matters: the object at index 7
  // reports 7.
  for (std::size_t i = 0; i < numberKeys.size(); ++i) Bind(numberKeys[i].get(), MathKeyType::NUMBER, static_cast<int>(i));
}

}  // namespace KivUtils::Math
