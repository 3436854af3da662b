#pragma once
// The table of contents: scene content (chapter and game buttons on a canvas) with a close button.
#include "engine/ui/controls.h"
#include "framework/interface/ui/interface_canvas_element.h"

namespace KivUtils::Interface::UI {

class CuprinsCanvas : public InterfaceCanvasElement {
 public:
  static constexpr float kClosedDelay = 0.1f;
  engine::Ref<engine::ui::Button> closeButton;

  void Awake() override;
  void OnDestroy() override;
  void Activate() override;
  // Hides the canvas; ElementClosed follows 0.1 s later.
  void closeMe() override;

  static void Describe(engine::Fields<CuprinsCanvas>& f) { f.Field("closeButton", &CuprinsCanvas::closeButton); }

 private:
  bool wired_ = false;
};
ENGINE_COMPONENT(CuprinsCanvas, InterfaceCanvasElement)

}  // namespace KivUtils::Interface::UI
