#pragma once
// A row of menu buttons that stays evenly spaced and centred when some of them are hidden (kiosk mode
// hides the site button): the shown buttons, each with its label above it, keep the spacing of the full
// row around the full row's centre.
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

class ButtonRow : public engine::Component {
 public:
  // The buttons in order, left to right, and their labels (same order; a missing label is skipped).
  std::vector<engine::Ref<engine::SceneObject>> buttons;
  std::vector<engine::Ref<engine::SceneObject>> labels;
  // The x of the first and the last button when every button is shown.
  float firstX = 0;
  float lastX = 0;

  // Places the shown buttons (and their labels) now.
  void Layout();
  void LateUpdate() override;
  static void Describe(engine::Fields<ButtonRow>& f) {
    f.Field("buttons", &ButtonRow::buttons)
        .Field("labels", &ButtonRow::labels)
        .Field("firstX", &ButtonRow::firstX)
        .Field("lastX", &ButtonRow::lastX);
  }

 private:
  // Which buttons were shown at the last layout; none yet before the first.
  std::vector<bool> shown_;
};
ENGINE_COMPONENT(ButtonRow, engine::Component)
