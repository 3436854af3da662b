/*
 * Keeps a menu row centred as buttons come and go. Layout records which buttons are active and
 * spreads them around the row's centre; LateUpdate compares that record with the present state and
 * calls Layout on a difference.
 */
#include "product/menu/button_row.h"

#include "engine/core/transform.h"

namespace {
void SetX(engine::SceneObject& o, float x) {
  auto& t = o.transform();
  const engine::Vec3 p = t.position();
  t.SetPosition({x, p.y, p.z});
}
}  // namespace

void ButtonRow::Layout() {
  std::vector<std::size_t> visible;
  shown_.assign(buttons.size(), false);
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i] && buttons[i]->activeSelf()) {
      shown_[i] = true;
      visible.push_back(i);
    }
  if (visible.empty()) return;
  // The spacing comes from the full row, hidden buttons included. Four buttons from -3 to 3 give a
  // step of 2; with one hidden, the other three stand at -2, 0 and 2.
  const float step = buttons.size() > 1 ? (lastX - firstX) / static_cast<float>(buttons.size() - 1) : 0.0f;
  const float centre = (firstX + lastX) / 2;
  for (std::size_t k = 0; k < visible.size(); ++k) {
    const float x = centre + (static_cast<float>(k) - static_cast<float>(visible.size() - 1) / 2) * step;
    const std::size_t i = visible[k];
    SetX(*buttons[i], x);
    if (i < labels.size() && labels[i]) SetX(*labels[i], x);
  }
}

void ButtonRow::LateUpdate() {
  // Laid out again only when a button was shown or hidden since the last layout.
  bool changed = shown_.size() != buttons.size();
  for (std::size_t i = 0; !changed && i < buttons.size(); ++i)
    changed = shown_[i] != (buttons[i] && buttons[i]->activeSelf());
  if (changed) Layout();
}
