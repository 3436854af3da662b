/*
 * Forwards a component's calls to its owning object or, through EngineAccess, to the engine, which
 * runs hooks, routines and delayed calls. The component itself keeps its enabled flag and its list
 * of event subscriptions.
 */
#include "engine/core/component.h"

#include "engine/core/engine_internal.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }

const ComponentType& Component::StaticType() { return TypeOf<Component>(); }
const ComponentType& Component::type() const { return type_ ? *type_ : StaticType(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // While the object is being built only the flag changes; no hook runs from here.
  if (!owner_ || owner_->building_) return;
  if (on) detail::EngineAccess::EnableComponent(*this);
  else detail::EngineAccess::DisableComponent(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) { return detail::EngineAccess::StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { detail::EngineAccess::StopRoutine(handle); }
void Component::StopAllRoutines() { detail::EngineAccess::StopAllRoutines(*this); }
void Component::Invoke(std::function<void()> fn, float seconds) { detail::EngineAccess::Invoke(*this, std::move(fn), seconds, -1); }
void Component::InvokeRepeating(std::function<void()> fn, float firstDelay, float interval) {
  // An interval of zero or less becomes -1, the value Invoke passes for a single call.
  detail::EngineAccess::Invoke(*this, std::move(fn), firstDelay, interval > 0 ? interval : -1);
}
void Component::CancelInvoke() { detail::EngineAccess::CancelInvoke(*this); }
bool Component::IsInvoking() const { return detail::EngineAccess::IsInvoking(*this); }

void Component::StopListening() {
  std::vector<Listening> all;
  // The list is emptied before any remover runs. A remover holds a raw pointer to its event, so it
  // must be skipped when the holder has gone.
  all.swap(listening_);
  for (auto& l : all)
    if (l.holderAlive()) l.remove();
}

}  // namespace engine
