#pragma once
// A behaviour or property attached to a scene object. The engine calls its hooks in a fixed order
// each frame (see engine.h); timed routines and delayed calls are owned by the component that started them.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/event.h"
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

  // A content check built this component from its file without running it: it opens what it would
  // reach by a naming rule or a metadata file (no field names those) and adds what is wrong, one message
  // a problem.
  virtual void CheckContent(std::vector<std::string>& /*problems*/) const {}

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

  // Listens to an event for as long as this component lives: the handler is taken off when the
  // component is destroyed (whatever its OnDestroy does). `holder` is what the event belongs to; when
  // it is gone first there is nothing to take off. The handler is a callable or a method of this
  // component's class.
  template <class... Args, class F>
  void Listen(const Object& holder, Event<Args...>& event, F&& handler) {
    std::weak_ptr<detail::Life> life = holder.life();
    Subscribe(event, std::forward<F>(handler), [life] {
      auto l = life.lock();
      return l && l->alive;
    });
  }
  template <class H, class... Args, class F>
  void Listen(const std::shared_ptr<H>& holder, Event<Args...>& event, F&& handler) {
    std::weak_ptr<H> weak = holder;
    Subscribe(event, std::forward<F>(handler), [weak] { return !weak.expired(); });
  }
  // An event that lasts for the whole run (a process-wide one).
  template <class... Args, class F>
  void Listen(Event<Args...>& event, F&& handler) {
    Subscribe(event, std::forward<F>(handler), [] { return true; });
  }
  // Takes this component's handlers off every event it listens to through Listen.
  void StopListening();

 private:
  template <class M>
  struct MethodClass;
  template <class C, class... A>
  struct MethodClass<void (C::*)(A...)> {
    using type = C;
  };
  template <class... Args, class F>
  void Subscribe(Event<Args...>& event, F&& handler, std::function<bool()> holderAlive) {
    using Fn = std::decay_t<F>;
    std::function<void(Args...)> call;
    if constexpr (std::is_member_function_pointer_v<Fn>) {
      using C = typename MethodClass<Fn>::type;
      static_assert(std::is_base_of_v<Component, C>, "a method handler belongs to the listening component");
      C* self = static_cast<C*>(this);
      Fn m = handler;
      call = [self, m, me = std::weak_ptr<detail::Life>(life())](Args... a) {
        if (auto l = me.lock(); l && l->alive) (self->*m)(a...);
      };
    } else {
      Fn fn = std::forward<F>(handler);
      call = [fn, me = std::weak_ptr<detail::Life>(life())](Args... a) {
        if (auto l = me.lock(); l && l->alive) fn(a...);
      };
    }
    event.Add(static_cast<const void*>(this), std::move(call));
    Event<Args...>* at = &event;
    const void* owner = this;
    listening_.push_back({std::move(holderAlive), [at, owner] { at->RemoveOwner(owner); }});
  }
  struct Listening {
    std::function<bool()> holderAlive;
    std::function<void()> remove;
  };
  std::vector<Listening> listening_;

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
