#pragma once
// The back key (Escape on a desktop) as a tap on the screen's own back or close button: each frame the
// key goes down, the first of the buttons that is shown gets a click, the same as a tap on it would
// give. A sprite button gets it through its pointer event component (so nothing happens while pointer
// events are off, as under a loading screen); a canvas button is pressed.
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace KivUtils::Events {

class BackKeyButton : public engine::Component {
 public:
  // In order of preference: an open detail's back button before the screen's close button.
  std::vector<engine::Ref<engine::SceneObject>> buttons;

  void Update() override;
  // Clicks the first shown button; false when none is shown or it takes no click.
  bool Click();

  static void Describe(engine::Fields<BackKeyButton>& f) { f.Field("buttons", &BackKeyButton::buttons); }
};
ENGINE_COMPONENT(BackKeyButton, engine::Component)

}  // namespace KivUtils::Events
