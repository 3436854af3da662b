#pragma once
// Reports when the particle effect on the same object has finished: once per run of the effect.
// With a maximum lifetime the effect is told to stop once it has run that long.
#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/fx/particle_system.h"

namespace KivUtils::Events {

class ParticleSystemEvent : public engine::Component {
 public:
  using ParticlySystemDoneDelegate = engine::Event<ParticleSystemEvent*>;
  ParticlySystemDoneDelegate ParticleSystemDone;
  // Seconds; -1: no limit.
  float maxLifeTime = -1;
  // When the current run was first seen playing (game time); 0: not recorded.
  float startTime = 0;
  // The done event was raised for the current run.
  bool dispatchedDone = false;
  engine::Ref<engine::ParticleSystem> pSystem;

  engine::ParticleSystem* attachedParticleSystem();
  // Drops every listener and makes the next end of the effect report again.
  virtual void ResetEvent();

  void Awake() override;
  void Update() override;
  static void Describe(engine::Fields<ParticleSystemEvent>& f) { f.Field("maxLifeTime", &ParticleSystemEvent::maxLifeTime); }

 protected:
  void RaiseDone();
};
ENGINE_COMPONENT(ParticleSystemEvent, engine::Component)

}  // namespace KivUtils::Events
