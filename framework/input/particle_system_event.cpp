#include "framework/input/particle_system_event.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace KivUtils::Events {

engine::ParticleSystem* ParticleSystemEvent::attachedParticleSystem() {
  if (!pSystem) pSystem = engine::Ref<engine::ParticleSystem>(sceneObject().GetComponent<engine::ParticleSystem>());
  return pSystem.get();
}

void ParticleSystemEvent::Awake() {
  engine::ParticleSystem* ps = attachedParticleSystem();
  // Nothing is reported before an effect that does not start by itself has run once.
  if (ps && !ps->playOnAwake) dispatchedDone = true;
}

void ParticleSystemEvent::ResetEvent() {
  ParticleSystemDone.RemoveAll();
  dispatchedDone = false;
}

void ParticleSystemEvent::RaiseDone() { ParticleSystemDone.Raise(this); }

void ParticleSystemEvent::Update() {
  engine::ParticleSystem* ps = attachedParticleSystem();
  if (!ps) return;
  const bool alive = ps->IsAlive(true);
  // A new run begins while the effect plays; particles still dying out after a stop are the old run.
  if (alive && !ps->isStopped()) dispatchedDone = false;
  if (maxLifeTime != -1) {
    if (startTime == 0 && !ps->isStopped()) startTime = engine::Time::time();
    if (engine::Time::time() - startTime >= maxLifeTime) {
      if (!dispatchedDone) RaiseDone();
      dispatchedDone = true;
      startTime = 0;
      ps->Stop(true);
      return;
    }
  }
  if (!alive && !ps->isPaused() && !dispatchedDone) {
    RaiseDone();
    ps->Stop(true);
    dispatchedDone = true;
  }
}

}  // namespace KivUtils::Events
