/*
 * Key events from the keyboard fill or empty one place at a time, and currentTypingIndex marks the
 * next free place. The typed digits are kept in typed_, parallel to the displays, with -1 for an
 * empty place, and Value reads the number from there rather than from the displays.
 */
#include "framework/math/math_number_typer.h"

#include "engine/core/log.h"

namespace KivUtils::Math {

void MathNumberTyper::Describe(engine::Fields<MathNumberTyper>& f) {
  f.Field("keyboard", &MathNumberTyper::keyboard)
      .Field("digits", &MathNumberTyper::digits)
      .Field("NoValueIndex", &MathNumberTyper::NoValueIndex)
      .Field("useBlinkers", &MathNumberTyper::useBlinkers)
      .Field("carretBlinkers", &MathNumberTyper::carretBlinkers)
      .Field("canType", &MathNumberTyper::canType);
}

void MathNumberTyper::Start() {
  typed_.assign(digits.size(), -1);
  if (keyboard) {
    if (keyboard->hasOperationKeys())
      engine::Log::Warning(
          "MathNumberTyper only supports numbers and delete, but the assigned keyboard has other keys, those will be ignored!");
    if (useBlinkers && carretBlinkers.size() != digits.size()) engine::Log::Error("The number of digits and blinkers must mach!");
    Listen(*keyboard, keyboard->MathKeyPressed, &MathNumberTyper::OnKey);
  }
  ShowCaret();
}

void MathNumberTyper::OnKey(MathKeyType type, int value, engine::SceneObject*) {
  if (!canType) return;
  // Keeps typed_ as long as digits, also when a key arrives before Start or the list has changed
  // since.
  typed_.resize(digits.size(), -1);
  if (type == MathKeyType::NUMBER) {
    if (currentTypingIndex < Places()) {
      const auto at = static_cast<std::size_t>(currentTypingIndex);
      typed_[at] = value;
      if (digits[at]) digits[at]->setCurrentChildIndex(value);
      ++currentTypingIndex;
    }
  } else if (type == MathKeyType::DELETE) {
    // Steps back first, because the index stands one past the last digit: after 4 and 2 it is 2,
    // so place 1 is emptied and 4 remains.
    if (currentTypingIndex > 0) --currentTypingIndex;
    if (currentTypingIndex < Places()) {
      const auto at = static_cast<std::size_t>(currentTypingIndex);
      typed_[at] = -1;
      if (digits[at]) digits[at]->setCurrentChildIndex(NoValueIndex);
    }
  } else {
    return;
  }
  ShowCaret();
}

void MathNumberTyper::ShowCaret() {
  if (!useBlinkers) return;
  for (auto& b : carretBlinkers)
    if (b) b->blink = false;
  // With every place filled the index equals the number of places, so no caret blinks.
  if (currentTypingIndex < static_cast<int>(carretBlinkers.size()) && carretBlinkers[static_cast<std::size_t>(currentTypingIndex)])
    carretBlinkers[static_cast<std::size_t>(currentTypingIndex)]->blink = true;
}

std::int64_t MathNumberTyper::Value() const {
  std::int64_t v = 0;
  // Places holding 4, 2, -1 give 0*10+4=4, then 4*10+2=42, and the -1 ends the loop.
  for (int d : typed_) {
    if (d < 0) break;
    v = v * 10 + d;
  }
  return v;
}

void MathNumberTyper::Clear() {
  typed_.assign(digits.size(), -1);
  for (auto& d : digits)
    if (d) d->setCurrentChildIndex(NoValueIndex);
  currentTypingIndex = 0;
}

}  // namespace KivUtils::Math
