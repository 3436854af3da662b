/*
 * Lets a scene say when it is ready and lets a routine wait for that. Readiness is a single flag,
 * set from outside or by DelayedInit once FixedDelay has passed. WaitFor polls it frame by frame
 * and ends when the flag is set, the limit passes or the monitor is gone. Instance returns the
 * monitor that woke last.
 */
#include "framework/interface/navigation/scene_init_monitor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"
#include "engine/core/time.h"
#include "framework/common/array_utils.h"

namespace KivUtils::Interface::Navigation {
namespace {
engine::Ref<SceneInitMonitor> g_instance;
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.SceneInitMonitor", [] { g_instance.reset(); });
  return true;
}();

// Equal within a millionth of the larger, or eight times the smallest positive float.
bool Same(float a, float b) { return engine::mathf::Approximately(a, b); }
}  // namespace

SceneInitMonitor* SceneInitMonitor::Instance() { return g_instance.get(); }

void SceneInitMonitor::Awake() {
  if (g_instance && g_instance.get() != this) engine::Log::Error("Multiple SceneInitMonitor instances detected! Overriding old instance!");
  // Checked before the instance is replaced, so a monitor with a negative time does not become the
  // current one.
  if (Timeout < 0 || FixedDelay < 0) throw engine::ArgumentException("Timeout must be positive!", "Timeout");
  g_instance = engine::Ref<SceneInitMonitor>(this);
  if (FixedDelay != 0) {
    if (Timeout != 0) throw engine::InvalidOperationException("FixedDelay and Timeout are mutually exclusive.");
    StartRoutine(DelayedInit());
  }
}

void SceneInitMonitor::OnDestroy() {
  // An older monitor that was overridden must not clear the handle of its successor.
  if (g_instance.get() == this) g_instance.reset();
}

void SceneInitMonitor::SetTimeout(float timeout) {
  if (timeout < 0) throw engine::ArgumentException("Timeout must be positive!", "timeout");
  Timeout = timeout;
}

engine::Routine SceneInitMonitor::DelayedInit() {
  co_yield engine::wait::Seconds{FixedDelay};
  isInitDone_ = true;
}

engine::Routine SceneInitMonitor::WaitForInitDone(float timeout) { return WaitFor(engine::Ref<SceneInitMonitor>(this), timeout); }

// Static, with the handle taken by value, so the suspended routine does not touch a destroyed
// object through this.
engine::Routine SceneInitMonitor::WaitFor(engine::Ref<SceneInitMonitor> self, float timeout) {
  if (!self) co_return;
  const std::string name = self->sceneObject().name();
  engine::Log::Info("Waiting for scene to initialize (" + name + ")");
  if (timeout < 0) throw engine::ArgumentException("timeout must be positive!", "timeout");
  // An argument of 0 falls back to Timeout: 0 with a Timeout of 5 waits 5 seconds, 10 with 5 waits
  // 10, and 0 with 0 waits without limit.
  const float limit = timeout != 0 ? timeout : self->Timeout;
  if (timeout != 0 && self->Timeout != 0 && !Same(timeout, self->Timeout))
    engine::Log::Info("Arg timeout " + Common::ToText(timeout) + " overrides pre filled Timeout " + Common::ToText(self->Timeout));
  const double start = engine::Time::unscaledTimeAsDouble();
  for (;;) {
    if (!self) {
      engine::Log::Warning("SceneInitMonitor (" + name + ") was destroyed while waited for; its scene counts as ready.");
      co_return;
    }
    // Tested before the limit, so a scene that becomes ready just as time runs out still counts as
    // ready.
    if (self->isInitDone_) {
      co_yield engine::wait::NextFrame{};
      co_return;
    }
    if (limit != 0 && engine::Time::unscaledTimeAsDouble() - start >= limit) {
      engine::Log::Error("SceneInit timed out!");
      self->TimedOut.Raise();
      co_return;
    }
    co_yield engine::wait::NextFrame{};
  }
}

}  // namespace KivUtils::Interface::Navigation
