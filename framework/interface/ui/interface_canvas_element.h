#pragma once
// The common base of the main interface's overlays that open and close. The overlay's scene object is
// what shows and hides; while one is open the pointer processor is off so the menu behind stays still.
#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/ui/canvas.h"

namespace KivUtils::Interface::UI {

class InterfaceCanvasElement;
using ElementClosedDelegate = engine::Event<InterfaceCanvasElement*>;

class InterfaceCanvasElement : public engine::Component {
 public:
  ElementClosedDelegate ElementClosed;
  engine::Ref<engine::ui::Canvas> canvas;

  // The creation step: finds the canvas on the same object.
  void Awake() override;
  virtual void dispatchClosed();
  virtual void Activate() = 0;
  virtual void closeMe() = 0;

 protected:
  // Shows or hides the overlay's object.
  void Show(bool on);
  // Turns the current scene's pointer processor on or off.
  static void SetPointerCapture(bool on);
};
ENGINE_COMPONENT(InterfaceCanvasElement, engine::Component)

}  // namespace KivUtils::Interface::UI
