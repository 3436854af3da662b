/*
 * Gives the overlays their shared plumbing: visibility is the active state of the scene object,
 * and the pointer processor is reached through its singleton and left alone when there is none.
 */
#include "framework/interface/ui/interface_canvas_element.h"

#include "engine/core/scene_object.h"
#include "framework/input/mouse_event_proccessor.h"

namespace KivUtils::Interface::UI {

void InterfaceCanvasElement::Awake() {
  // A canvas that is already assigned wins.
  if (!canvas) canvas = engine::Ref<engine::ui::Canvas>(sceneObject().GetComponent<engine::ui::Canvas>());
}

void InterfaceCanvasElement::dispatchClosed() {
  if (!ElementClosed.empty()) ElementClosed.Raise(this);
}

void InterfaceCanvasElement::Show(bool on) { sceneObject().SetActive(on); }

void InterfaceCanvasElement::SetPointerCapture(bool on) {
  if (auto* p = KivUtils::Events::MouseEventProccessor::Instance()) p->setCaptureEvents(on);
}

}  // namespace KivUtils::Interface::UI
