#pragma once
// Shows a whole number with one object sequence per digit, most significant first; leading zeros can
// hide themselves. A number written straight into `currentNumber` is drawn on the next frame.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/registry.h"
#include "framework/visual/object_sequence.h"

namespace KivUtils::Visual {

class ObjectSequenceNumberDisplay : public engine::Component {
 public:
  // One sequence per digit, most significant first; each shows a digit picture.
  std::vector<engine::Ref<ObjectSequence>> numbers;
  // The digit d is shown as child d - spritesStartFrom.
  int spritesStartFrom = 0;
  bool AutoHideZero = true;
  std::int32_t currentNumber = 0;
  std::int32_t oldCurrentNumber = 0;
  // Set at creation so that the first frame draws, whatever the number.
  bool reDraw = true;

  // Shows n; a call with the number already shown does nothing.
  virtual void setNumber(std::int32_t number);

  void Update() override;
  static void Describe(engine::Fields<ObjectSequenceNumberDisplay>& f);

 protected:
  // Draws n (force: even when it is the number already shown). False when n cannot be shown.
  bool Show(std::int32_t n, bool force);

 private:
  // The number the per-frame path could not show, so that it warns once and not every frame.
  std::optional<std::int32_t> refused_;
};
ENGINE_COMPONENT(ObjectSequenceNumberDisplay, engine::Component)

}  // namespace KivUtils::Visual
