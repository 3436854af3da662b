/*
 * Computes a centred viewport of the target shape and writes it to the camera on the same object.
 * Awake applies it once and starts KeepAspect, which reapplies it over time; the shared g_instance
 * refers to the component that woke last.
 */
#include "framework/common/kiv_cam.h"

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

namespace KivUtils::Common {
namespace {
engine::Ref<KIVCam> g_instance;
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.KIVCam", [] { g_instance.reset(); });
  return true;
}();
}  // namespace

KIVCam* KIVCam::Instance() { return g_instance.get(); }

engine::Vec3 KIVCam::mousePosition() { return engine::Vec3(engine::Input::mousePosition(), 0); }

engine::Rect KIVCam::ViewportFor(float sWidth, float sHeight, float targetAspect) {
  if (sHeight <= 0 || targetAspect <= 0) return {0, 0, 1, 1};
  // Above 1 the screen is wider than the target and gets side bars: 400x100 with a target of 2
  // gives s = 2, so width 0.5 at x 0.25. A 100x100 screen gives s = 0.5, so height 0.5 at y 0.25.
  const float s = (sWidth / sHeight) / targetAspect;
  if (s >= 1) return {(1 - 1 / s) / 2, 0, 1 / s, 1};
  return {0, (1 - s) / 2, 1, s};
}

void KIVCam::updateAspect() {
  updateAspect(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
}

void KIVCam::updateAspect(float sWidth, float sHeight) {
  if (engine::Camera* cam = attachedCamera.get()) cam->rect = ViewportFor(sWidth, sHeight, targetaspect);
}

void KIVCam::Awake() {
  attachedCamera = engine::Ref<engine::Camera>(sceneObject().GetComponent<engine::Camera>());
  g_instance = engine::Ref<KIVCam>(this);
  updateAspect();
  StartRoutine(KeepAspect());
}

void KIVCam::OnDestroy() {
  // Destroying an older instance must not clear the reference to a newer one.
  if (g_instance.get() == this) g_instance.reset();
}

engine::Routine KIVCam::KeepAspect() {
  // Every second as a matter of course, and on the frame the window changes shape: a resized window
  // never shows a stretched or misplaced view, nor takes taps through an old letterbox.
  int w = engine::Screen::width(), h = engine::Screen::height();
  float since = 0;
  for (;;) {
    co_yield engine::wait::NextFrame{};
    // Unscaled time keeps the one-second refresh independent of the game's time scale.
    since += engine::Time::unscaledDeltaTime();
    if (since >= 1 || w != engine::Screen::width() || h != engine::Screen::height()) {
      since = 0;
      w = engine::Screen::width(), h = engine::Screen::height();
      updateAspect();
    }
  }
}

}  // namespace KivUtils::Common
