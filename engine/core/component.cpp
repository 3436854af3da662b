#include "engine/core/component.h"

#include "engine/core/engine.h"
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
  if (!owner_ || owner_->building_) return;
  if (on) Engine::Get().EnableComponent(*this);
  else Engine::Get().DisableComponent(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) { return Engine::Get().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) {
  if (Engine* e = Engine::Instance()) e->StopRoutine(handle);
}
void Component::StopAllRoutines() {
  if (Engine* e = Engine::Instance()) e->StopAllRoutines(*this);
}
void Component::Invoke(std::function<void()> fn, float seconds) { Engine::Get().Invoke(*this, std::move(fn), seconds, -1); }
void Component::InvokeRepeating(std::function<void()> fn, float firstDelay, float interval) {
  Engine::Get().Invoke(*this, std::move(fn), firstDelay, interval > 0 ? interval : -1);
}
void Component::CancelInvoke() {
  if (Engine* e = Engine::Instance()) e->CancelInvoke(*this);
}
bool Component::IsInvoking() const {
  Engine* e = Engine::Instance();
  return e && e->IsInvoking(*this);
}

}  // namespace engine
