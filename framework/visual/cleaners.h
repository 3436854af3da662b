#pragma once
// Effects that remove themselves: a particle effect once it has finished, a tweened object once its
// done event came. Other listeners of the same event are called first; the object goes at the end of the frame.
#include "engine/core/registry.h"
#include "framework/input/event_adapters.h"
#include "framework/input/particle_system_event.h"

namespace KivUtils::Visual {

class ParticleSystemCleaner : public Events::ParticleSystemEvent {
 public:
  void Awake() override;
  // Drops the other listeners and subscribes itself again.
  void ResetEvent() override;

 private:
  void OnDone(Events::ParticleSystemEvent* target);
};
ENGINE_COMPONENT(ParticleSystemCleaner, KivUtils::Events::ParticleSystemEvent)

class TweenCleaner : public Events::ArbitraryEvent {
 public:
  void Awake() override;

 private:
  void OnDone(engine::SceneObject* target);
};
ENGINE_COMPONENT(TweenCleaner, KivUtils::Events::ArbitraryEvent)

// Targets for tween completion callbacks set up in a scene: each raises its event when someone listens.
class TweenCallbackHelper : public engine::Component {
 public:
  engine::Event<engine::SceneObject*> TweenEventSceneObject;
  engine::Event<const std::string&> TweenEventString;
  engine::Event<TweenCallbackHelper*> TweenEventTarget;

  // With the given object, or this helper's own object when none is given.
  void dispatchWithSceneObject(engine::SceneObject* target);
  void dispatchWithString(std::string text);
  void dispatchWithCurrent();

  static void Describe(engine::Fields<TweenCallbackHelper>& f);
};
ENGINE_COMPONENT(TweenCallbackHelper, engine::Component)

}  // namespace KivUtils::Visual
