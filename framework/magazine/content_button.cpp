/*
 * Passes the flag to the object's canvas button and does nothing when the object has none.
 */
#include "framework/magazine/content_button.h"

#include "engine/core/scene_object.h"
#include "engine/ui/controls.h"

namespace KivUtils::Revista {

void ContentButton::SetInteractive(bool interactive) {
  if (auto* b = sceneObject().GetComponent<engine::ui::Button>()) b->interactable = interactive;
}

}  // namespace KivUtils::Revista
