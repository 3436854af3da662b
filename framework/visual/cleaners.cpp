/*
 * Destroys an effect's own scene object once its done event is raised, and turns tween callbacks
 * into events. Each cleaner subscribes to its own event in Awake, so no outside code has to start
 * the clean-up.
 */
#include "framework/visual/cleaners.h"

#include "engine/core/scene_object.h"

namespace KivUtils::Visual {

void ParticleSystemCleaner::Awake() {
  ParticleSystemEvent::Awake();
  ParticleSystemDone.Add(this, &ParticleSystemCleaner::OnDone);
}

void ParticleSystemCleaner::ResetEvent() {
  // The base reset has to come first, since it drops the listeners and would take a subscription
  // added earlier with it.
  ParticleSystemEvent::ResetEvent();
  ParticleSystemDone.Add(this, &ParticleSystemCleaner::OnDone);
}

// Destroying is deferred to the end of the frame, after the rest of this dispatch.
void ParticleSystemCleaner::OnDone(Events::ParticleSystemEvent*) { engine::Destroy(&sceneObject()); }

void TweenCleaner::Awake() { Done.Add(this, &TweenCleaner::OnDone); }

void TweenCleaner::OnDone(engine::SceneObject*) { engine::Destroy(&sceneObject()); }

void TweenCallbackHelper::Describe(engine::Fields<TweenCallbackHelper>& f) {
  f.Method("dispatchWithSceneObject", &TweenCallbackHelper::dispatchWithSceneObject)
      .Method("dispatchWithString", &TweenCallbackHelper::dispatchWithString)
      .Method("dispatchWithCurrent", &TweenCallbackHelper::dispatchWithCurrent);
}

void TweenCallbackHelper::dispatchWithSceneObject(engine::SceneObject* target) {
  TweenEventSceneObject.Raise(target ? target : &sceneObject());
}
// Listeners receive a reference to this parameter, so they must copy the text to keep it beyond
// the call.
void TweenCallbackHelper::dispatchWithString(std::string text) { TweenEventString.Raise(text); }
void TweenCallbackHelper::dispatchWithCurrent() { TweenEventTarget.Raise(this); }

}  // namespace KivUtils::Visual
