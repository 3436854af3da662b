#pragma once
// Lets a newly loaded scene hold the loading screen up until it says it is ready (or a time limit passes).
#include "engine/core/event.h"
#include "engine/core/registry.h"

namespace KivUtils::Interface::Navigation {

class SceneInitMonitor : public engine::Component {
 public:
  // Set in the scene: ready this long after creation (0: no delay), longest wait (0: no limit).
  float FixedDelay = 0;
  float Timeout = 0;
  engine::Event<> TimedOut;

  static SceneInitMonitor* Instance();
  bool IsInitDone() const { return isInitDone_; }
  void SetIsInitDone(bool done) { isInitDone_ = done; }
  void InitDone() { isInitDone_ = true; }
  void SetTimeout(float timeout);
  // Waits until the scene is ready, then one more frame; or until the limit (real time) passes. The
  // wait holds the monitor by a weak handle: a monitor destroyed meanwhile counts as ready (the scene
  // it watched is gone too).
  engine::Routine WaitForInitDone(float timeout);

  void Awake() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<SceneInitMonitor>& f) {
    f.Field("FixedDelay", &SceneInitMonitor::FixedDelay).Field("Timeout", &SceneInitMonitor::Timeout).Method("InitDone", &SceneInitMonitor::InitDone);
  }

 private:
  engine::Routine DelayedInit();
  static engine::Routine WaitFor(engine::Ref<SceneInitMonitor> self, float timeout);
  bool isInitDone_ = false;
};
ENGINE_COMPONENT(SceneInitMonitor, engine::Component)

}  // namespace KivUtils::Interface::Navigation
