/*
 * Passes a back key press on as one click to the first listed button that is active in the
 * hierarchy.
 */
#include "framework/input/back_key_button.h"

#include "engine/input/input.h"
#include "engine/ui/controls.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Events {

void BackKeyButton::Update() {
  if (engine::Input::backKeyDown()) Click();
}

bool BackKeyButton::Click() {
  for (const auto& b : buttons) {
    if (!b || !b->activeInHierarchy()) continue;
    if (auto* events = b->GetComponent<MouseEventSystem>(); events && events->enabled()) {
      events->dispatchMouse(MouseEventType::CLICK);
      return true;
    }
    if (auto* button = b->GetComponent<engine::ui::Button>(); button && button->interactable) {
      button->Press();
      return true;
    }
    // The first shown button decides alone: if it takes no click, the buttons after it are not
    // tried.
    return false;
  }
  return false;
}

}  // namespace KivUtils::Events
