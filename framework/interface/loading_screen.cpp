#include "framework/interface/loading_screen.h"

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "framework/interface/navigation/scene_init_monitor.h"

namespace KivUtils::Interface {

void LoadingScreen::Awake() { engine::DontDestroyOnLoad(&sceneObject()); }

void LoadingScreen::OnDestroy() { CleanupTweens(); }

void LoadingScreen::startFadeIn() {
  // Pointer capture of the scene being left goes off here once the pointer processor exists.
  SetColor(1, 1, 1, 1);
}

void LoadingScreen::SetColor(float r, float g, float b, float a) {
  const float d = (r - 1) * (r - 1) + (g - 1) * (g - 1) + (b - 1) * (b - 1) + (a - 1) * (a - 1);
  Invoke([this, opaque = d < 1e-10f] { FadeComplete(opaque); }, duration);
}

void LoadingScreen::FadeComplete(bool toOpaqueWhite) {
  if (toOpaqueWhite) {
    fadeDone_.Raise(this, 1);
    return;
  }
  // Pointer capture of the new scene comes back on here (unless it is "Interface" or films are
  // stored offline) once the pointer processor and the settings exist.
  fadeDone_.Raise(this, 0);
  engine::Destroy(&sceneObject());
}

void LoadingScreen::startFadeOut(std::shared_ptr<engine::AsyncOperation> op) { StartRoutine(FadeOut(std::move(op))); }

engine::Routine LoadingScreen::FadeOut(std::shared_ptr<engine::AsyncOperation> op) {
  while (op && !op->isDone()) co_yield engine::wait::EndOfFrame{};
  co_yield engine::wait::EndOfFrame{};
  if (auto* monitor = Navigation::SceneInitMonitor::Instance(); monitor && !monitor->IsInitDone())
    co_yield monitor->WaitForInitDone(0);
  SetColor(1, 1, 1, 0);
}

void LoadingScreen::ShowLoadingText() {}

void LoadingScreen::forceVisible(bool) {}

void LoadingScreen::CleanupTweens() { engine::Log::Info("Cleaning up tweens"); }

}  // namespace KivUtils::Interface
