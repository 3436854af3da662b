// The engine: the frame loop, the object store and the lifecycle of objects and components.
#include "engine/core/engine.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <thread>

#include "engine/core/engine_internal.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/start_trace.h"

namespace engine {

using detail::DelayedDestroy;

namespace {
// Set by the constructor and cleared after Shutdown, so hooks that run during shutdown can still
// reach the engine.
Engine* g_engine = nullptr;
}  // namespace

std::vector<SubsystemFactory>& SubsystemFactories() {
  // A local static is built on first use, so factories can be added during static initialisation
  // whatever order the source files are initialised in.
  static std::vector<SubsystemFactory> factories;
  return factories;
}

// Runs queued Start hooks batch by batch. A Start that enables further components fills the queue
// again, and the outer loop starts those in the same frame.
void Engine::Impl::RunStarts() {
  while (!startQueue.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(startQueue);
    std::sort(batch.begin(), batch.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
      Component* x = a.get();
      Component* y = b.get();
      // Components destroyed while queued sort to the end, which keeps the ordering consistent
      // without reading their type. Live ones go by execution order, then by registration number.
      if (!x || !y) return x != nullptr && y == nullptr;
      if (x->type().executionOrder != y->type().executionOrder) return x->type().executionOrder < y->type().executionOrder;
      return x->seq_ < y->seq_;
    });
    for (auto& r : batch) {
      Component* c = r.get();
      if (!c) continue;
      // Cleared even when Start is skipped below, so a component disabled before its turn can be
      // queued again the next time it is enabled.
      c->startQueued_ = false;
      if (c->started_ || !c->enabled_ || !c->sceneObject().activeInHierarchy()) continue;
      c->started_ = true;
      Guarded([&] { c->Start(); });
    }
  }
}

// Moves delayed destroys that are due into the immediate queues, then empties those queues,
// components before objects in each round.
void Engine::Impl::FlushDestroys(Engine& e) {
  const double now = Time::timeAsDouble();
  for (auto& d : delayedDestroys) {
    if (now < d.due) continue;
    if (SceneObject* o = d.object.get()) destroyObjects.emplace_back(o);
    if (Component* c = d.component.get()) destroyComponents.emplace_back(c);
    // An entry with both references empty counts as handled, and the erase below drops it. Entries
    // not yet due keep theirs.
    d.object.reset();
    d.component.reset();
  }
  std::erase_if(delayedDestroys, [](const DelayedDestroy& d) { return !d.object && !d.component; });
  // OnDisable and OnDestroy may ask for more destroys, so rounds repeat until both queues stay
  // empty. Swapping each queue out first lets hooks append without disturbing the loop.
  while (!destroyObjects.empty() || !destroyComponents.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents);
    for (auto& r : comps)
      if (Component* c = r.get()) e.DestroyNow(*c);
    std::vector<Ref<SceneObject>> objs;
    objs.swap(destroyObjects);
    for (auto& r : objs)
      if (SceneObject* o = r.get()) e.DestroyNow(*o);
  }
}

void Engine::Impl::FreeDead() {
  // The run list holds raw pointers, so dead components must leave it before the lists that own
  // them are cleared.
  if (!deadComponents.empty()) std::erase_if(components, [](Component* c) { return !c->alive(); });
  deadComponents.clear();
  deadObjects.clear();
  deadScenes.clear();
}

Engine::Engine(EngineConfig config) : impl_(std::make_unique<Impl>()) {
  if (g_engine) throw InvalidOperationException("Only one engine can run at a time");
  impl_->config = std::move(config);
  std::vector<std::string> problems;
  impl_->project = Project::Load(impl_->config.contentRoot / "project.json", &problems);
  for (const auto& p : problems) Log::Warning(p);
  // Time is static and outlives an engine, so each new engine starts it afresh, then takes the
  // fixed step from the project.
  Time::s_ = Time::State{};
  Time::s_.fixedDelta = impl_->project.fixedTimestep;
  g_engine = this;
  Paths::Configure(impl_->config.contentRoot, impl_->config.overlayRoots, impl_->config.dataDir, impl_->config.userRoot,
                   impl_->project.productName);
  Prefs::Open(Paths::persistentDataPath() / "prefs.sqlite");
}

Engine::~Engine() {
  Shutdown();
  g_engine = nullptr;
}

Engine& Engine::Get() {
  if (!g_engine) throw InvalidOperationException("The engine is not running");
  return *g_engine;
}
Engine* Engine::Instance() { return g_engine; }

const EngineConfig& Engine::config() const { return impl_->config; }
const Project& Engine::project() const { return impl_->project; }
Engine::Phase Engine::phase() const { return impl_->phase; }
bool Engine::quitRequested() const { return impl_->quit; }
void Engine::RequestQuit() { impl_->quit = true; }

std::vector<Subsystem*> Engine::subsystems() const {
  std::vector<Subsystem*> out;
  for (const auto& s : impl_->subsystems) out.push_back(s.get());
  return out;
}

void Engine::AddSubsystem(std::unique_ptr<Subsystem> s) {
  Subsystem* raw = s.get();
  impl_->subsystems.push_back(std::move(s));
  // Before Boot the subsystem just waits in the list and is booted with the others; afterwards it
  // has to be booted here.
  if (impl_->booted) raw->Boot(*this);
}

void Engine::Boot(bool loadFirstScene) {
  if (impl_->booted) return;
  auto factories = SubsystemFactories();
  // Lower priority boots first, and equal priorities keep their registration order. The sort works
  // on a copy, leaving the registered list unchanged.
  std::stable_sort(factories.begin(), factories.end(),
                   [](const SubsystemFactory& a, const SubsystemFactory& b) { return a.priority < b.priority; });
  for (const auto& f : factories) impl_->subsystems.push_back(f.make());
  impl_->booted = true;
  TraceStart("boot", "begin");
  for (auto& s : impl_->subsystems) {
    s->Boot(*this);
    TraceStart("boot", s->name());
  }
  if (loadFirstScene && !impl_->project.firstScene.empty()) {
    // The first scene is switched to before any frame, the same way later ones are between frames.
    SceneManager::LoadScene(impl_->project.firstScene);
    impl_->phase = Phase::Switch;
    impl_->ProcessLoads(*this);
    impl_->phase = Phase::Idle;
  }
}

void Engine::Frame(double dt) {
  Impl& m = *impl_;
  if (m.shutDown) return;
  auto& t = Time::s_;
  // The cap applies before the time scale: at scale 0.5, a 0.02 s frame under the cap advances
  // game time by 0.01 s. Unscaled time takes the raw dt, uncapped.
  const double scaled = std::min(dt, Time::kMaxDelta) * t.timeScale;
  t.frame += 1;
  t.unscaledDelta = dt;
  t.delta = scaled;
  t.time += scaled;
  t.unscaledTime += dt;

  m.phase = Phase::Input;
  for (auto& s : m.subsystems) Guarded([&] { s->PollInput(); });

  m.phase = Phase::Fixed;
  t.fixedAccumulator += scaled;
  int steps = 0;
  // Runs as many fixed steps as the accumulated time holds and carries the rest over: with a step
  // of 0.02, an accumulated 0.05 gives two steps and leaves 0.01. Eight steps is the limit for one
  // frame.
  while (t.fixedAccumulator >= t.fixedDelta && steps < 8) {
    t.fixedAccumulator -= t.fixedDelta;
    t.fixedTime += t.fixedDelta;
    ++steps;
    m.ForEachRunning([](Component& c) { c.FixedUpdate(); });
    for (auto& s : m.subsystems) Guarded([&] { s->FixedStep(static_cast<float>(t.fixedDelta)); });
  }
  // A frame that reached the limit drops what is left, so a long stall does not force extra steps
  // on the following frames.
  if (steps == 8) t.fixedAccumulator = 0;

  m.phase = Phase::Canvas;
  for (auto& s : m.subsystems) Guarded([&] { s->CanvasInput(); });

  m.phase = Phase::Start;
  // Comes before Update, so components enabled earlier in this frame have had their Start by then.
  m.RunStarts();

  m.phase = Phase::Update;
  m.ForEachRunning([](Component& c) { c.Update(); });

  m.phase = Phase::Routines;
  m.ResumeRoutines(Phase::Routines);
  m.RunInvokes();

  m.phase = Phase::Tweens;
  for (auto& s : m.subsystems) Guarded([&] { s->Tweens(); });

  m.phase = Phase::Late;
  m.ForEachRunning([](Component& c) { c.LateUpdate(); });
  // Flushed before Render so that objects destroyed during this frame's updates are no longer
  // drawn. The second flush, after the end-of-frame routines, takes what was marked since and
  // comes before scene loads.
  m.FlushDestroys(*this);

  m.phase = Phase::Render;
  for (auto& s : m.subsystems) Guarded([&] { s->Render(); });

  m.phase = Phase::EndOfFrame;
  m.ResumeRoutines(Phase::EndOfFrame);

  m.phase = Phase::Switch;
  m.FlushDestroys(*this);
  m.ProcessLoads(*this);
  for (auto& s : m.subsystems) Guarded([&] { s->EndFrame(static_cast<float>(dt)); });
  if (m.quit && !m.quitRaised) {
    // The flag is set before raising, and Shutdown tests the same flag, so the quitting event is
    // raised once per engine.
    m.quitRaised = true;
    Guarded([] { Application::quitting().Raise(); });
  }
  m.phase = Phase::Idle;
  // Memory is released last, so raw pointers taken earlier in the frame can still be asked whether
  // their object is alive.
  m.FreeDead();
}

// Runs frames until a quit is requested or maxFrames is reached; a negative maxFrames means no
// limit. With fixedFrames every frame gets the configured delta and there is no sleeping, so time
// does not depend on the machine's speed.
int Engine::Run(long maxFrames) {
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  const auto target = std::chrono::duration<double>(impl_->config.frameDelta);
  for (long n = 0; !impl_->quit && (maxFrames < 0 || n < maxFrames); ++n) {
    double dt = impl_->config.frameDelta;
    if (!impl_->config.fixedFrames) {
      auto now = clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
      // The first frame has no earlier one to measure from, so it uses the configured delta.
      if (n == 0) dt = impl_->config.frameDelta;
    }
    const auto frameStart = clock::now();
    Frame(dt);
    if (!impl_->config.fixedFrames) {
      const auto spent = clock::now() - frameStart;
      // Sleeps off the remainder of the frame: with a 20 ms target and 5 ms spent, it waits 15 ms.
      // A frame over its target goes straight on.
      if (spent < target) std::this_thread::sleep_for(target - spent);
    }
  }
  return 0;
}

// Tears down in dependency order, and a second call does nothing. Scene objects go while the
// subsystems still run, since their hooks may use them; preferences are saved after both, so
// values written by those hooks are kept.
void Engine::Shutdown() {
  Impl& m = *impl_;
  if (m.shutDown) return;
  if (!m.quitRaised) {
    m.quitRaised = true;
    Guarded([] { Application::quitting().Raise(); });
  }
  m.phase = Phase::Switch;
  for (Scene* s : {m.active.get(), m.persistent.get()}) DestroyRoots(*s);
  m.routines.clear();
  m.invokes.clear();
  // Last booted is shut down first, so a subsystem can still rely on those booted before it.
  for (auto it = m.subsystems.rbegin(); it != m.subsystems.rend(); ++it) Guarded([&] { (*it)->Shutdown(); });
  m.subsystems.clear();
  m.FreeDead();
  m.objects.clear();
  Resources::UnloadUnused();
  Guarded([] { Prefs::Save(); });
  Prefs::Close();
  m.shutDown = true;
  m.phase = Phase::Idle;
}

Scene* Engine::activeScene() const { return impl_->active.get(); }
Scene& Engine::persistentScene() const { return *impl_->persistent; }

std::vector<SceneObject*> Engine::AllObjects() const {
  std::vector<SceneObject*> out;
  for (const auto& o : impl_->objects)
    if (o->alive()) out.push_back(o.get());
  return out;
}

// Creates an object and links it under its parent or into the scene's roots, without running any
// hook. A parent decides the scene, overriding the argument; with neither, the active scene is
// used.
SceneObject* Engine::NewObject(std::string name, Scene* scene, Transform* parent, bool building) {
  if (parent) scene = parent->sceneObject().scene();
  if (!scene) scene = impl_->active.get();
  auto obj = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), scene));
  SceneObject* raw = obj.get();
  raw->building_ = building;
  // The object's index in the object table, which lets DestroyNow remove it without a search. It
  // must be updated whenever the table entry moves.
  raw->slot_ = impl_->objects.size();
  impl_->objects.push_back(std::move(obj));
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
    raw->transform_.Changed();
  } else {
    scene->mutableRoots().push_back(&raw->transform_);
  }
  return raw;
}

void Engine::Registered(Component& c) {
  c.seq_ = ++impl_->nextSeq;
  auto& list = impl_->components;
  const int order = c.type().executionOrder;
  // Keeps the list sorted by execution order, with a newcomer after its equals: into orders -10,
  // 0, 0, 5 a new 0 goes just before the 5.
  auto it = std::upper_bound(list.begin(), list.end(), order,
                             [](int o, Component* x) { return o < x->type().executionOrder; });
  list.insert(it, &c);
}

void Engine::Activate(SceneObject& o) {
  if (!o.alive() || !o.activeInHierarchy() || o.destroying_) return;
  if (o.components_.empty() && o.transform_.children_.empty()) return;  // nothing to wake
  // The components as they are now: one that destroys itself in its Awake or OnEnable leaves the list,
  // and the one after it must still be reached. Components added meanwhile wake up as they are added.
  std::vector<Ref<Component>> current;
  current.reserve(o.components_.size());
  for (const auto& c : o.components_) current.emplace_back(c.get());
  for (const Ref<Component>& ref : current) {
    if (!o.alive()) return;
    Component* c = ref.get();
    if (!c) continue;
    // Awake runs once, even for a component that is disabled; OnEnable then waits until it is
    // enabled.
    if (!c->awoken_) {
      c->awoken_ = true;
      Guarded([&] { c->Awake(); });
      if (!ref) continue;
    }
    // Checked after Awake, which may have disabled the component, enabled it already or
    // deactivated the object.
    if (c->enabled_ && !c->enableCalled_ && o.activeInHierarchy()) EnableComponent(*c);
  }
  if (!o.alive()) return;
  // Copied because hooks may change the child list. Each child is tested again before its turn, so
  // one destroyed, moved to another parent or deactivated meanwhile is skipped.
  std::vector<Transform*> kids = o.transform_.children_;
  for (Transform* t : kids)
    if (o.alive() && t->sceneObject().alive() && t->parent() == &o.transform_ && t->sceneObject().activeSelf_)
      Activate(t->sceneObject());
}

// Ends routines and calls OnDisable on this object, then on its active children. Delayed calls
// made with Invoke are not cancelled here.
void Engine::Deactivate(SceneObject& o) {
  if (!o.alive()) return;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    StopAllRoutines(*c);
    if (c->enableCalled_) {
      // Cleared before the hook, so a nested disable from inside OnDisable does not call it twice.
      c->enableCalled_ = false;
      Guarded([&] { c->OnDisable(); });
    }
  }
  std::vector<Transform*> kids = o.transform_.children_;
  for (Transform* t : kids)
    if (t->sceneObject().alive() && t->sceneObject().activeSelf_) Deactivate(t->sceneObject());
}

void Engine::EnableComponent(Component& c) {
  SceneObject& o = c.sceneObject();
  if (!o.activeInHierarchy() || c.enableCalled_ || !c.enabled_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    Ref<Component> ref(&c);
    Guarded([&] { c.Awake(); });
    if (!ref) return;
  }
  c.enableCalled_ = true;
  Ref<Component> ref(&c);
  Guarded([&] { c.OnEnable(); });
  // Start is queued once in a component's life: started_ bars a later enable, and startQueued_
  // bars a second entry while the first waits.
  if (ref && !c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    impl_->startQueue.emplace_back(&c);
  }
}

void Engine::DisableComponent(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  Guarded([&] { c.OnDisable(); });
}

void Engine::MarkDestroy(SceneObject& o, float delay) {
  if (delay > 0) {
    // Due in game time: a delay of 2 asked for at time 10 falls due at 12, and later in real time
    // if the time scale is below 1.
    impl_->delayedDestroys.push_back({Ref<SceneObject>(&o), nullptr, Time::timeAsDouble() + delay});
    return;
  }
  // A repeated request adds no second queue entry.
  if (o.destroyPending_) return;
  o.destroyPending_ = true;
  impl_->destroyObjects.emplace_back(&o);
}

void Engine::MarkDestroy(Component& c, float delay) {
  if (delay > 0) {
    impl_->delayedDestroys.push_back({nullptr, Ref<Component>(&c), Time::timeAsDouble() + delay});
    return;
  }
  if (c.destroyPending_) return;
  c.destroyPending_ = true;
  impl_->destroyComponents.emplace_back(&c);
}

namespace {
// Lists parents before their children: A with children B and D, and C under B, gives A, B, C, D.
// DestroyNow reads it backwards to retire children first.
void CollectTree(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (SceneObject* c : o.children()) CollectTree(*c, out);
}
}  // namespace

// Destroys an object and its whole tree in passes: every OnDisable, then every OnDestroy, then
// unlinking and retiring. Hooks in the tree can therefore still reach each other's objects.
void Engine::DestroyNow(SceneObject& o) {
  if (!o.alive() || o.destroying_) return;
  // Most objects have no children: their tree is the object alone, with no list to allocate.
  SceneObject* alone[1] = {&o};
  std::vector<SceneObject*> many;
  if (!o.transform_.children_.empty()) CollectTree(o, many);
  const std::span<SceneObject* const> tree = many.empty() ? std::span<SceneObject* const>(alone) : std::span<SceneObject* const>(many);
  // Marked across the tree before any hook runs, so a hook that destroys or activates part of it
  // again finds the call returning at once.
  for (SceneObject* x : tree) x->destroying_ = true;
  for (SceneObject* x : tree)
    for (size_t i = 0; i < x->components_.size(); ++i) {
      Component* c = x->components_[i].get();
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        Guarded([&] { c->OnDisable(); });
      }
    }
  for (SceneObject* x : tree)
    for (size_t i = 0; i < x->components_.size(); ++i) {
      Component* c = x->components_[i].get();
      StopAllRoutines(*c);
      CancelInvoke(*c);
      // A component that never had its Awake gets no OnDestroy either, but its routines, delayed
      // calls and event handlers are still removed.
      if (c->awoken_) Guarded([&] { c->OnDestroy(); });
      c->StopListening();
    }
  if (!o.transform_.parent_ && impl_->batchScene && o.scene_ == impl_->batchScene) {
    // During DestroyRoots the root is only reported as gone; erasing each one would shift the list
    // every time.
    impl_->batchScene->RootGone();
  } else {
    // Searched from the end: a batch of objects is destroyed last first where nothing can watch the order.
    auto& siblings = o.SiblingList();
    auto it = std::find(siblings.rbegin(), siblings.rend(), &o.transform_);
    // Turns the reverse iterator into a forward one at the same element: for a match at index 2,
    // base() points to 3 and stepping once first gives 2.
    if (it != siblings.rend()) siblings.erase(std::next(it).base());
  }
  o.transform_.parent_ = nullptr;
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    SceneObject* x = *it;
    for (auto& c : x->components_) {
      c->MarkDestroyed();
      impl_->deadComponents.push_back(std::move(c));
    }
    x->components_.clear();
    x->MarkDestroyed();
    // Swap-remove from the object table.
    auto& objs = impl_->objects;
    const size_t slot = x->slot_;
    std::unique_ptr<SceneObject> owned = std::move(objs[slot]);
    // The last entry fills the gap and takes over its slot: removing slot 1 of 4 moves entry 3 to
    // 1. When the object is itself last, there is nothing to move.
    if (slot + 1 != objs.size()) {
      objs[slot] = std::move(objs.back());
      objs[slot]->slot_ = slot;
    }
    objs.pop_back();
    impl_->deadObjects.push_back(std::move(owned));
  }
}

void Engine::DestroyRoots(Scene& scene) {
  // One root at a time in order, as their hooks expect; the root list is compacted once at the end
  // (or when a hook reads it) rather than erased from per root.
  Scene* outer = impl_->batchScene;
  impl_->batchScene = &scene;
  std::vector<Transform*> roots = scene.roots();
  // A root a hook moved to another scene or under a parent meanwhile is no longer this scene's to destroy.
  for (Transform* t : roots)
    if (t->sceneObject().alive() && t->sceneObject().scene_ == &scene && !t->parent_) DestroyNow(t->sceneObject());
  impl_->batchScene = outer;
  if (scene.gone_) scene.Compact();
}

void Engine::DestroyNow(Component& c) {
  if (!c.alive()) return;
  SceneObject& o = c.sceneObject();
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    Guarded([&] { c.OnDisable(); });
  }
  StopAllRoutines(c);
  CancelInvoke(c);
  if (c.awoken_ && c.alive()) Guarded([&] { c.OnDestroy(); });
  // OnDestroy may have led to a nested call that already finished this component; the rest must
  // not run twice.
  if (!c.alive()) return;
  c.StopListening();
  for (auto it = o.components_.begin(); it != o.components_.end(); ++it) {
    if (it->get() == &c) {
      c.MarkDestroyed();
      // Ownership moves to the dead list, so the memory behind c stays valid for callers until
      // FreeDead.
      impl_->deadComponents.push_back(std::move(*it));
      o.components_.erase(it);
      return;
    }
  }
}

void Engine::MakePersistent(SceneObject& o) {
  // The whole tree moves, starting at its root, even when the call names a child. A tree already
  // in the persistent scene is left alone.
  SceneObject& root = o.transform_.root()->sceneObject();
  if (root.scene_ == impl_->persistent.get()) return;
  auto& roots = root.SiblingList();
  roots.erase(std::remove(roots.begin(), roots.end(), &root.transform_), roots.end());
  root.SetSceneRecursive(impl_->persistent.get());
  impl_->persistent->mutableRoots().push_back(&root.transform_);
}


}  // namespace engine
