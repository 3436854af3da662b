/*
 * Runs tweens from creation to their end, with handles and the manager's list sharing ownership of
 * each core. A pass of Manager::Tweens hands the eligible cores to Advance, which spends the
 * delay, calls Begin and onStart once, then applies eased progress until Finish sets the end value
 * and runs the last callbacks. The finished flag ties the parts together: setting it stops further
 * work at once, while the core stays listed until the end of a pass. Apart from Shutdown, only
 * that point removes cores, so callbacks can kill tweens during the loop.
 */
#include "engine/tween/tween.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

using tween_detail::Manager;
using tween_detail::TweenCore;

// ---- handle ----

bool Tween::IsActive() const {
  // Checks the target as well as the flag, so the tween reads as inactive as soon as its target
  // dies, before the next pass marks it finished.
  auto c = core_;
  return c && !c->finished && c->TargetAlive();
}
bool Tween::IsPlaying() const {
  auto c = core_;
  return c && !c->finished && c->TargetAlive() && !c->paused;
}
bool Tween::IsComplete() const {
  auto c = core_;
  return c && c->completed;
}
float Tween::duration() const {
  auto c = core_;
  return c ? c->duration : 0;
}
float Tween::delay() const {
  auto c = core_;
  return c ? c->delay : 0;
}
float Tween::elapsed() const {
  auto c = core_;
  return c ? static_cast<float>(c->elapsed) : 0;
}

namespace {
bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Color c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }
}  // namespace

Tween& Tween::SetEase(Ease e) {
  if (auto c = core_) c->ease = e;
  return *this;
}
Tween& Tween::SetEase(std::string_view name) {
  Ease e;
  if (!ParseEase(name, e)) throw ArgumentException("Unknown ease \"" + std::string(name) + "\"", "name");
  return SetEase(e);
}
Tween& Tween::SetDelay(float seconds) {
  if (!std::isfinite(seconds)) {
    Log::Warning("Tween delay " + std::to_string(seconds) + " is not a finite number, ignored");
    return *this;
  }
  // Has no effect once the tween has begun. During the delay it restarts the wait at full length
  // instead of counting the time already spent.
  if (auto c = core_; c && !c->started) {
    c->delay = std::max(0.0f, seconds);
    c->delayLeft = c->delay;
  }
  return *this;
}
Tween& Tween::SetLoops(int count, LoopType type) {
  if (auto c = core_) {
    // A count of 0 plays once, and any negative count becomes -1, which the manager treats as
    // endless.
    c->loops = count < 0 ? -1 : std::max(1, count);
    c->loopType = type;
  }
  return *this;
}
Tween& Tween::SetRelative(bool on) {
  if (auto c = core_; c && !c->started) c->relative = on;
  return *this;
}
Tween& Tween::SetUnscaled(bool on) {
  if (auto c = core_) c->unscaled = on;
  return *this;
}
Tween& Tween::SetTarget(const Object* target) {
  if (auto c = core_) c->Bind(target);
  return *this;
}
Tween& Tween::From() {
  if (auto c = core_; c && !c->finished) c->FromCurrent();
  return *this;
}
Tween& Tween::From(float v) {
  if (!Finite(v)) {
    Log::Warning("Tween from value is not a finite number, ignored");
    return *this;
  }
  if (auto c = core_; c && !c->finished) c->SetFrom(TweenValue(v));
  return *this;
}
Tween& Tween::From(Vec2 v) {
  if (!Finite(v)) {
    Log::Warning("Tween from value is not a finite number, ignored");
    return *this;
  }
  if (auto c = core_; c && !c->finished) c->SetFrom(TweenValue(v));
  return *this;
}
Tween& Tween::From(Vec3 v) {
  if (!Finite(v)) {
    Log::Warning("Tween from value is not a finite number, ignored");
    return *this;
  }
  if (auto c = core_; c && !c->finished) c->SetFrom(TweenValue(v));
  return *this;
}
Tween& Tween::From(Color v) {
  if (!Finite(v)) {
    Log::Warning("Tween from value is not a finite number, ignored");
    return *this;
  }
  if (auto c = core_; c && !c->finished) c->SetFrom(TweenValue(v));
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto c = core_) c->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (auto c = core_) c->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (auto c = core_) c->onStart = std::move(fn);
  return *this;
}

void Tween::Pause() {
  if (auto c = core_) c->paused = true;
}
void Tween::Play() {
  if (auto c = core_) c->paused = false;
}
void Tween::Kill(bool complete) {
  // The local copy keeps the core alive through the call, even if a completion callback overwrites
  // this handle.
  if (auto c = core_) Manager::Kill(*c, complete);
}

namespace {
// Holds the core weakly, so waiting doesn't prolong its life. A core that is gone counts as done,
// and so does the operation of an empty handle, which lets a waiter go on at once.
class TweenOperation final : public AsyncOperation {
 public:
  explicit TweenOperation(std::weak_ptr<TweenCore> c) : core_(std::move(c)) {}
  bool isDone() const override {
    auto c = core_.lock();
    return !c || c->finished || !c->TargetAlive();
  }

 private:
  std::weak_ptr<TweenCore> core_;
};
}  // namespace

std::shared_ptr<AsyncOperation> Tween::WaitForCompletion() const {
  return std::make_shared<TweenOperation>(std::weak_ptr<TweenCore>(core_));
}

// ---- core ----

namespace tween_detail {

void TweenCore::Bind(const Object* target) {
  if (!target) {
    hasTarget = false;
    life.reset();
    targetId = objectId = 0;
    return;
  }
  hasTarget = true;
  // The shared life record can still be read after the target is destroyed, which is how
  // TargetAlive works without touching the target.
  life = target->life();
  targetId = target->instanceId();
  objectId = targetId;
  // For a component, targetId stays its own id and objectId becomes its object's, so a search by
  // either id finds the tween.
  if (const auto* comp = dynamic_cast<const Component*>(target)) objectId = comp->sceneObject().instanceId();
}

void TweenCore::SetFrom(const TweenValue&) { throw InvalidOperationException("This tween has no from value"); }
void TweenCore::FromCurrent() { throw InvalidOperationException("This tween has no from value"); }

// ---- manager ----

namespace {
Manager* g_manager = nullptr;

// The eased progress a tween ends on: its end, or its start after an even number of back-and-forths.
float FinalProgress(const TweenCore& t) {
  // This goes straight to Apply, bypassing the ease. Yoyo with 2 loops ends back at 0, with 3
  // loops at 1; an endless tween that is completed by Kill also ends at 1.
  return t.loopType == LoopType::Yoyo && t.loops > 0 && t.loops % 2 == 0 ? 0.0f : 1.0f;
}

// Callbacks go with the tween's end, so whatever they hold (a handle of the tween itself) is let go.
void DropCallbacks(TweenCore& t) {
  t.onComplete = nullptr;
  t.onUpdate = nullptr;
  t.onStart = nullptr;
}

void Finish(TweenCore& t) {
  // Set before any callback runs, so a Kill from inside one returns at once and IsComplete already
  // reads true there.
  t.finished = true;
  t.completed = true;
  // Moved to locals because DropCallbacks clears the members. The end value is applied first, then
  // the last update runs, then completion.
  auto update = std::move(t.onUpdate);
  auto complete = std::move(t.onComplete);
  DropCallbacks(t);
  t.Apply(FinalProgress(t));
  if (update) update();
  if (complete) complete();
}
}  // namespace

Manager::Manager() = default;
Manager::~Manager() {
  if (g_manager == this) g_manager = nullptr;
}

void Manager::Boot(Engine&) { g_manager = this; }
void Manager::Shutdown() {
  for (auto& t : tweens_) {
    // Handles may outlive the list, so the flag makes them read as inactive. No completion
    // callback runs here.
    t->finished = true;
    DropCallbacks(*t);
  }
  tweens_.clear();
  if (g_manager == this) g_manager = nullptr;
}

Manager& Manager::Get() {
  if (!g_manager) throw InvalidOperationException("Tweens need a running engine");
  return *g_manager;
}

void Manager::Add(std::shared_ptr<TweenCore> core) {
  core->createdFrame = Time::frameCount();
  tweens_.push_back(std::move(core));
}

void Manager::Tweens() {
  const std::int64_t frame = Time::frameCount();
  // Fixed before the loop, so tweens that callbacks add are not visited in this pass.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A callback may add tweens and move the list, but nothing leaves it before the loop ends.
    TweenCore* t = tweens_[i].get();
    if (t->finished) continue;
    if (!t->TargetAlive()) {
      t->finished = true;  // dies with its target, silently
      DropCallbacks(*t);
      continue;
    }
    // A paused tween also holds its delay, since Advance is what counts it down.
    if (t->paused || t->createdFrame >= frame) continue;
    try {
      Advance(*t, t->unscaled ? Time::unscaledDeltaTime() : Time::deltaTime());
    } catch (...) {
      Log::CurrentException();
      t->finished = true;
      DropCallbacks(*t);
    }
  }
  // Also catches tweens whose target died later in the loop, after their own turn had passed.
  std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& t) {
    if (!t->finished && t->TargetAlive()) return false;
    t->finished = true;
    DropCallbacks(*t);
    return true;
  });
}

void Manager::Advance(TweenCore& t, double dt) {
  if (t.delayLeft > 0) {
    t.delayLeft -= dt;
    if (t.delayLeft > 0) return;
    // Time beyond the delay counts towards the tween: with 0.1 s left and a step of 0.25 s, it
    // starts 0.15 s in.
    dt = -t.delayLeft;
    t.delayLeft = 0;
  }
  if (!t.started) {
    t.started = true;
    t.Begin();
    if (t.onStart) {
      // Runs a copy, because a Kill inside the callback clears t.onStart and would destroy the
      // function while it executes.
      auto fn = t.onStart;
      fn();
      if (t.finished || !t.TargetAlive()) return;
    }
  }
  t.elapsed += dt;
  const double d = t.duration;
  // Ends at once whatever the loop count, even for endless loops, and keeps zero out of the
  // divisions below.
  if (d <= 0) {
    Finish(t);
    return;
  }
  if (t.elapsed >= d) {
    // A long frame can span several loops. With a duration of 0.5 and 1.25 s elapsed, wraps is 2;
    // if more loops remain, 0.25 s carries over and progress is 0.5.
    const auto wraps = static_cast<long long>(std::floor(t.elapsed / d));
    if (t.loops >= 0 && t.loopsDone + wraps >= t.loops) {
      t.loopsDone = t.loops;
      Finish(t);
      return;
    }
    // Endless loops keep only whether they run backwards, so the count never overflows.
    t.loopsDone = t.loops < 0 ? static_cast<int>((t.loopsDone + wraps) % 2) : t.loopsDone + static_cast<int>(wraps);
    t.elapsed -= static_cast<double>(wraps) * d;
  }
  float lin = static_cast<float>(t.elapsed / d);
  // Odd loops mirror the time before easing, so the way back retraces the same curve.
  if (t.loopType == LoopType::Yoyo && t.loopsDone % 2 == 1) lin = 1 - lin;
  t.Apply(Evaluate(t.ease, lin));
  if (t.onUpdate) {
    auto fn = t.onUpdate;
    fn();
  }
}

void Manager::Kill(TweenCore& t, bool complete) {
  if (t.finished) return;
  if (!complete || !t.TargetAlive()) {
    t.finished = true;
    DropCallbacks(t);
    return;
  }
  // A tween killed during its delay still needs Begin, which reads the start and resolves a
  // relative end. Its onStart doesn't run, as Finish drops it.
  if (!t.started) {
    t.started = true;
    t.delayLeft = 0;
    Guarded([&] { t.Begin(); });
  }
  Guarded([&] { Finish(t); });
  t.finished = true;
  // Clears once more, since a callback run by Finish may have attached new ones through a handle.
  DropCallbacks(t);
}

int Manager::KillTarget(std::uint64_t id, bool complete) {
  const auto snapshot = tweens_;  // completing runs callbacks, which may start new tweens of the target
  int n = 0;
  for (const auto& t : snapshot) {
    // The flag is tested at each step because a callback from an earlier kill may have ended this
    // one, which then isn't counted.
    if (t->finished || !t->hasTarget || (t->targetId != id && t->objectId != id)) continue;
    Kill(*t, complete);
    ++n;
  }
  return n;
}

int Manager::KillAll(bool complete) {
  // Tweens started by completion callbacks are not in the copy, so they survive this call.
  const auto snapshot = tweens_;
  int n = 0;
  for (const auto& t : snapshot) {
    if (t->finished) continue;
    Kill(*t, complete);
    ++n;
  }
  return n;
}

bool Manager::IsTweening(std::uint64_t id) const {
  // Paused and delayed tweens count too, as does any tween on a component of the object with this
  // id.
  for (const auto& t : tweens_)
    if (!t->finished && t->TargetAlive() && t->hasTarget && (t->targetId == id || t->objectId == id)) return true;
  return false;
}

int Manager::Count() const {
  int n = 0;
  for (const auto& t : tweens_) n += !t->finished && t->TargetAlive();
  return n;
}

ENGINE_SUBSYSTEM(Manager, 400)

}  // namespace tween_detail
}  // namespace engine
