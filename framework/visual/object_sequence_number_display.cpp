/*
 * Splits a number into decimal digits and hands each to the ObjectSequence in its place. Both
 * setNumber and the per-frame check end in Show, which updates currentNumber and oldCurrentNumber
 * together on success. A difference between the two therefore means a directly written number
 * still waits to be drawn.
 */
#include "framework/visual/object_sequence_number_display.h"

#include <string>

namespace KivUtils::Visual {

void ObjectSequenceNumberDisplay::Describe(engine::Fields<ObjectSequenceNumberDisplay>& f) {
  f.Field("numbers", &ObjectSequenceNumberDisplay::numbers)
      .Field("spritesStartFrom", &ObjectSequenceNumberDisplay::spritesStartFrom)
      .Field("AutoHideZero", &ObjectSequenceNumberDisplay::AutoHideZero)
      .Field("currentNumber", &ObjectSequenceNumberDisplay::currentNumber)
      .Method("setNumber", static_cast<void (ObjectSequenceNumberDisplay::*)(int)>(&ObjectSequenceNumberDisplay::setNumber));
}

void ObjectSequenceNumberDisplay::setNumber(std::int32_t number) { Show(number, false); }

bool ObjectSequenceNumberDisplay::Show(std::int32_t n, bool force) {
  // Both fields must match: after a direct write of 5, setNumber(5) still has to draw.
  if (!force && n == currentNumber && n == oldCurrentNumber) return true;
  const std::size_t count = numbers.size();
  if (n < 0) {
    engine::Log::Warning("Cannot display " + std::to_string(n) + ". Value must be positive.");
    return false;
  }
  std::string text = std::to_string(n);
  if (text.size() > count) {
    engine::Log::Warning("Cannot display " + std::to_string(n) + ". Maximum amount of digits is: " + std::to_string(count));
    return false;
  }
  // Pads to one character per sequence, so 42 on four sequences becomes "0042".
  text.insert(0, count - text.size(), '0');
  // Switches every digit back on first, since a shorter number may have hidden some.
  for (const auto& d : numbers)
    if (ObjectSequence* s = d.get()) s->sceneObject().SetActive(true);
  bool nonZeroSeen = false;
  for (std::size_t i = 0; i < count; ++i) {
    ObjectSequence* s = numbers[i].get();
    if (!s) continue;
    const int digit = text[i] - '0';
    if (digit != 0) nonZeroSeen = true;
    // Hides zeros only before the first non-zero digit: "0105" loses its first zero and keeps the
    // inner one.
    if (AutoHideZero && digit == 0 && !nonZeroSeen) s->sceneObject().SetActive(false);
    s->setCurrentChildIndex(digit - spritesStartFrom);
  }
  // Brings the last digit back when all were zero, so that 0 does not vanish entirely.
  if (count > 0 && !nonZeroSeen) {
    if (ObjectSequence* last = numbers[count - 1].get()) {
      last->setCurrentChildIndex(0);
      last->sceneObject().SetActive(true);
    }
  }
  currentNumber = oldCurrentNumber = n;
  return true;
}

void ObjectSequenceNumberDisplay::Update() {
  if (numbers.empty()) return;
  if (oldCurrentNumber == currentNumber && !reDraw) return;
  if (refused_ && *refused_ == currentNumber && !reDraw) return;
  const bool force = reDraw;
  // Cleared before drawing, so a forced draw that is refused is not forced again next frame.
  reDraw = false;
  if (Show(currentNumber, force)) refused_.reset();
  else refused_ = currentNumber;
}

}  // namespace KivUtils::Visual
