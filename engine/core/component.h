#pragma once
// A behaviour or property attached to a scene object. The engine calls its hooks in a fixed order
// each frame (see engine.h); timed routines and delayed calls are owned by the component that started them.
#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider2D;
struct Collision2D;
struct ComponentType;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  SceneObject& sceneObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, and its object is active in the hierarchy.
  bool isActiveAndEnabled() const;
  // True from the moment Destroy was asked for (the component goes at the end of the frame).
  bool destroyPending() const { return destroyPending_; }

  virtual const ComponentType& type() const;
  static const ComponentType& StaticType();

  // Lifecycle hooks, in the engine's frame order.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics notifications, delivered after the physics step to every component of both objects.
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

  // Starts a routine: it runs at once up to its first wait, then as its waits allow. It ends when it
  // finishes, is stopped, or this component is destroyed or its object deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Calls fn after the given seconds of game time (and then every interval seconds when repeating).
  void Invoke(std::function<void()> fn, float seconds);
  void InvokeRepeating(std::function<void()> fn, float firstDelay, float interval);
  void CancelInvoke();
  bool IsInvoking() const;

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;
  std::uint64_t seq_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyPending_ = false;
};

}  // namespace engine
