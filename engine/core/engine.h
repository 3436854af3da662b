#pragma once
// The engine: owns every scene object, runs the frame, schedules routines and delayed calls.
//
// One frame, in this order:
//   1. input is polled (subsystems)
//   2. FixedUpdate at fixed steps, each followed by the physics step and its trigger/collision callbacks
//   3. canvas input (presses, selection, clicks, slider drags)
//   4. Start for components not yet started (also those created by another Start in this phase)
//   5. Update
//   6. routines waiting for the next frame, seconds, a condition or an operation; due delayed calls
//   7. tweens
//   8. LateUpdate
//   9. destroy what was marked
//  10. render
//  11. routines waiting for the end of the frame
//  12. destroy what was marked, then a pending scene switch, then quitting if asked
// Awake (and OnEnable) run inside add-component, instantiate and scene activation, for objects active in
// the hierarchy, and on first activation otherwise. Start never runs inside the call that created the
// component. A scene switch destroys the old scene's objects (their OnDestroy runs), makes the new scene
// active, builds it (its Awakes run), and only then reports its load operation done.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/project.h"
#include "engine/core/routine.h"
#include "engine/core/subsystem.h"

namespace engine {

class Component;
class Scene;
class SceneObject;
class Transform;
namespace detail {
struct EngineAccess;
}

struct EngineConfig {
  // The content folder (project.json, scenes/, prefabs/, resources/, assets/).
  std::filesystem::path contentRoot;
  // Further folders laid over the content (generated media), searched after it.
  std::vector<std::filesystem::path> overlayRoots;
  // The persistent data folder; empty: the per-user data folder of the product.
  std::filesystem::path dataDir;
  // Base of documents, application data and temporary folders; empty: the user's own.
  std::filesystem::path userRoot;
  bool headless = false;
  bool virtualAudio = false;
  // Every frame advances by frameDelta instead of by the clock (tests, headless runs).
  bool fixedFrames = false;
  double frameDelta = 1.0 / 60.0;
  std::vector<std::string> args;
};

class Engine {
 public:
  enum class Phase { Idle, Input, Fixed, Canvas, Start, Update, Routines, Tweens, Late, Render, EndOfFrame, Switch };

  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static Engine* Instance();

  const EngineConfig& config() const;
  const Project& project() const;

  // Starts the subsystems and, when asked, loads the project's first scene.
  void Boot(bool loadFirstScene = true);
  // One frame that advances game time by dt (scaled by the time scale).
  void Frame(double dt);
  // Frames until quit (or maxFrames); real time unless fixedFrames. Returns the exit code.
  int Run(long maxFrames = -1);
  bool quitRequested() const;
  void RequestQuit();
  // Raises the quit event and destroys every object. Runs once; the destructor calls it too.
  void Shutdown();
  Phase phase() const;

  template <class T>
  T* GetSubsystem() const {
    for (Subsystem* s : subsystems())
      if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }
  std::vector<Subsystem*> subsystems() const;
  // Adds a subsystem at run time (tests); it boots at once when the engine already has.
  void AddSubsystem(std::unique_ptr<Subsystem> s);

  Scene* activeScene() const;
  Scene& persistentScene() const;
  // Every live object (for queries such as "first component of a type in the scene").
  std::vector<SceneObject*> AllObjects() const;
  template <class T>
  T* FindFirst() const;

  struct Impl;

 private:
  // Used only by the object model, the scene loader, the scheduler and the scene manager, through
  // detail::EngineAccess (engine/core/engine_internal.h).
  friend struct detail::EngineAccess;
  SceneObject* NewObject(std::string name, Scene* scene, Transform* parent, bool building);
  void Registered(Component& c);
  void Activate(SceneObject& root);
  void Deactivate(SceneObject& root);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void MarkDestroy(SceneObject& o, float delay = 0);
  void MarkDestroy(Component& c, float delay = 0);
  void DestroyNow(SceneObject& o);
  void DestroyNow(Component& c);
  // Destroys every root of the scene, in order.
  void DestroyRoots(Scene& scene);
  void MakePersistent(SceneObject& o);

  RoutineHandle StartRoutine(Component& owner, Routine r);
  void StopRoutine(RoutineHandle h);
  void StopAllRoutines(const Component& owner);
  void Invoke(Component& owner, std::function<void()> fn, float delay, float interval);
  void CancelInvoke(const Component& owner);
  bool IsInvoking(const Component& owner) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

#include "engine/core/scene_object.h"

template <class T>
T* engine::Engine::FindFirst() const {
  for (SceneObject* o : AllObjects())
    if (o->activeInHierarchy())
      if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}
