/*
 * Shows the canvas on activation and, on closing, hides it at once but raises the closed event
 * from a separate routine after a short delay.
 */
#include "framework/interface/ui/cuprins_canvas.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "framework/common/detached_routine_runner.h"

namespace KivUtils::Interface::UI {

namespace {
// The canvas's own object is hidden by then, so the delay runs beside it.
engine::Routine RaiseClosedLater(engine::Ref<CuprinsCanvas> self, double at) {
  while (engine::Time::timeAsDouble() < at) co_yield nullptr;
  // The canvas may have been destroyed during the wait; then no event is raised.
  if (self) self->dispatchClosed();
}
}  // namespace

void CuprinsCanvas::Awake() {
  InterfaceCanvasElement::Awake();
  // Activate calls Awake again, so without this flag the button would get a second handler and one
  // click would close twice.
  if (wired_) return;
  wired_ = true;
  if (closeButton) closeButton->onClick.listeners.Add(static_cast<const void*>(this), engine::Event<>::Handler([this] { closeMe(); }));
}

void CuprinsCanvas::OnDestroy() {
  // Removes by the same owner pointer that Awake registered; the handler captures this and must
  // not outlive it.
  if (closeButton) closeButton->onClick.listeners.RemoveOwner(this);
}

void CuprinsCanvas::Activate() {
  Awake();
  SetPointerCapture(false);
  Show(true);
}

void CuprinsCanvas::closeMe() {
  Show(false);
  KivUtils::Common::DetachedRoutineRunner::StartRoutine(
      RaiseClosedLater(engine::Ref<CuprinsCanvas>(this), engine::Time::timeAsDouble() + kClosedDelay),
      "CuprinsCanvasClosed", KivUtils::Common::DestroyMode::DELAYED, false);
}

}  // namespace KivUtils::Interface::UI
