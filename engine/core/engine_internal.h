#pragma once
// The engine's inside, for the engine's own modules only (the object model, the scene loader, the
// scheduler and the scene manager): the state behind Engine and the calls that change it.
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/project.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"

namespace engine {

namespace detail {
struct RoutineState {
  std::uint64_t id = 0;
  Ref<Component> owner;
  const Component* ownerRaw = nullptr;
  std::vector<std::shared_ptr<Routine>> stack;
  WaitInstruction wait;
  std::int64_t setFrame = 0;
  Engine::Phase setPhase = Engine::Phase::Idle;
  double resumeAt = 0;
  bool stopped = false;
};

struct DelayedCall {
  std::uint64_t id = 0;
  Ref<Component> owner;
  const Component* ownerRaw = nullptr;
  std::function<void()> fn;
  double due = 0;
  double interval = -1;
  std::int64_t setFrame = 0;
  bool cancelled = false;
};

struct DelayedDestroy {
  Ref<SceneObject> object;
  Ref<Component> component;
  double due = 0;
};

struct PendingLoad {
  std::string name;
  std::shared_ptr<SceneLoadOperation> op;
  bool async = false;
  std::future<std::pair<Json, std::vector<ContentProblem>>> parsed;
};

}  // namespace detail

// Everything the engine holds.
struct Engine::Impl {
  EngineConfig config;
  Project project;
  std::vector<std::unique_ptr<Subsystem>> subsystems;
  bool booted = false;
  bool shutDown = false;
  bool quit = false;
  bool quitRaised = false;
  Phase phase = Phase::Idle;

  std::vector<std::unique_ptr<SceneObject>> objects;
  std::vector<std::unique_ptr<SceneObject>> deadObjects;
  std::vector<std::unique_ptr<Component>> deadComponents;
  std::vector<std::unique_ptr<Scene>> deadScenes;
  // Every component in update order: execution order, then creation order.
  std::vector<Component*> components;
  std::uint64_t nextSeq = 0;
  std::vector<Ref<Component>> startQueue;
  std::vector<Ref<SceneObject>> destroyObjects;
  std::vector<Ref<Component>> destroyComponents;
  std::vector<detail::DelayedDestroy> delayedDestroys;
  // The scene whose roots are being destroyed all at once (their list is compacted at the end).
  Scene* batchScene = nullptr;

  std::vector<std::unique_ptr<detail::RoutineState>> routines;
  std::uint64_t nextRoutineId = 0;
  std::vector<detail::DelayedCall> invokes;
  std::uint64_t nextInvokeId = 0;

  std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad", true);
  std::unique_ptr<Scene> active = std::make_unique<Scene>("");
  std::deque<detail::PendingLoad> pendingLoads;
  Event<const std::string&> sceneLoaded;

  template <class F>
  void ForEachRunning(F&& fn) {
    const std::vector<Component*> snapshot = components;
    for (Component* c : snapshot) {
      if (!c || !c->alive() || !c->started_ || !c->enabled_) continue;
      if (!c->sceneObject().activeInHierarchy()) continue;
      Guarded([&] { fn(*c); });
    }
  }

  void RunStarts();
  // Whether a routine's wait is over in this phase.
  bool Ready(const detail::RoutineState& s, Phase now) const;
  // Steps the routine (and the nested ones it waits for) until it waits for something or ends.
  void Advance(detail::RoutineState& s);
  void ResumeRoutines(Phase now);
  void RunInvokes();
  void FlushDestroys(Engine& e);
  // Switches to the scenes asked for, in order (between frames).
  void ProcessLoads(Engine& e);
  // Frees what was destroyed; only between frames, when no callback can still be running on it.
  void FreeDead();
};

namespace detail {
// The calls the object model, the scene loader and the scheduler make on the running engine.
struct EngineAccess {
  static Engine::Impl& impl(const Engine& e) { return *e.impl_; }
  static SceneObject* NewObject(std::string name, Scene* scene, Transform* parent, bool building) {
    return Engine::Get().NewObject(std::move(name), scene, parent, building);
  }
  static void Registered(Component& c) { Engine::Get().Registered(c); }
  static void Activate(SceneObject& root) { Engine::Get().Activate(root); }
  static void Deactivate(SceneObject& root) { Engine::Get().Deactivate(root); }
  static void EnableComponent(Component& c) { Engine::Get().EnableComponent(c); }
  static void DisableComponent(Component& c) { Engine::Get().DisableComponent(c); }
  static void MarkDestroy(SceneObject& o, float delay) { Engine::Get().MarkDestroy(o, delay); }
  static void MarkDestroy(Component& c, float delay) { Engine::Get().MarkDestroy(c, delay); }
  static void DestroyNow(SceneObject& o) { Engine::Get().DestroyNow(o); }
  static void DestroyNow(Component& c) { Engine::Get().DestroyNow(c); }
  static void DestroyRoots(Scene& scene) { Engine::Get().DestroyRoots(scene); }
  static void MakePersistent(SceneObject& o) { Engine::Get().MakePersistent(o); }
  static RoutineHandle StartRoutine(Component& owner, Routine r) { return Engine::Get().StartRoutine(owner, std::move(r)); }
  // The calls below do nothing once the engine is gone (components stopping their work on the way out).
  static void StopRoutine(RoutineHandle h) {
    if (Engine* e = Engine::Instance()) e->StopRoutine(h);
  }
  static void StopAllRoutines(const Component& owner) {
    if (Engine* e = Engine::Instance()) e->StopAllRoutines(owner);
  }
  static void Invoke(Component& owner, std::function<void()> fn, float delay, float interval) {
    Engine::Get().Invoke(owner, std::move(fn), delay, interval);
  }
  static void CancelInvoke(const Component& owner) {
    if (Engine* e = Engine::Instance()) e->CancelInvoke(owner);
  }
  static bool IsInvoking(const Component& owner) {
    Engine* e = Engine::Instance();
    return e && e->IsInvoking(owner);
  }
};
}  // namespace detail

}  // namespace engine
