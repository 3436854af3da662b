#pragma once
// Tweens: a value moved from a start to an end over a duration, eased, after an optional delay.
//
//   Tween t = tween::MoveY(hedgehog->transform(), 3.5f, 0.4f).SetEase(Ease::OutExpo);
//   tween::Scale(piece->transform(), 1.0f, 0.3f).From(0.0f).SetDelay(i * 0.05f).OnComplete([] { ... });
//   co_yield t.WaitForCompletion();   // in a routine
//
// Semantics:
// - Tweens advance in the engine's tween phase by the frame's scaled game time (or real time when
//   SetUnscaled), first on the frame after the one they were created in.
// - A "to" tween takes its start value when its delay is over. From() and From(value) set the start
//   value and show it at once, also while a delay runs, so the end state never flashes.
// - The default ease is OutQuad.
// - A tween dies with its target: once the target object or component is destroyed it is dropped
//   silently, without its completion callback. Tweens on objects that survive scene loads go on.
// - Kill(false) stops where it stands and runs nothing. Kill(true) (or Complete()) jumps to the end
//   value and runs the completion callback synchronously, inside the call.
// - Completion callbacks run in the tween phase and may start tweens, kill tweens, destroy objects or
//   load scenes; an exception in one is logged and ends only that tween.
// A Tween is a handle: copying it names the same tween; once the tween is over it reads as inactive
// (and IsComplete tells whether it reached its end).
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <variant>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/subsystem.h"
#include "engine/tween/ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo };
using TweenValue = std::variant<float, Vec2, Vec3, Color>;

namespace tween_detail {
class TweenCore;
class Manager;
}  // namespace tween_detail

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<tween_detail::TweenCore> core) : core_(std::move(core)) {}

  // Running or waiting for its delay (not finished, killed, or dead with its target).
  bool IsActive() const;
  bool IsPlaying() const;
  // Finished by reaching its end (or by Complete).
  bool IsComplete() const;
  float duration() const;
  float delay() const;
  // Seconds of the current loop played so far (the delay not counted).
  float elapsed() const;

  Tween& SetEase(Ease e);
  // By name ("OutExpo"); an unknown name is an argument error.
  Tween& SetEase(std::string_view name);
  Tween& SetDelay(float seconds);
  // Plays count times (-1: for ever); Yoyo goes back and forth.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // The end value is taken as an offset from the start value.
  Tween& SetRelative(bool on = true);
  // Real time instead of scaled game time.
  Tween& SetUnscaled(bool on = true);
  // Ties a tween that has no target of its own (a value, a call) to an object's life.
  Tween& SetTarget(const Object* target);
  // The given end becomes the start and the current value the end; shown at once.
  Tween& From();
  // Starts from this value (shown at once) and goes to the given end. The kind must match the tween's.
  Tween& From(float value);
  Tween& From(Vec2 value);
  Tween& From(Vec3 value);
  Tween& From(Color value);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnStart(std::function<void()> fn);

  void Pause();
  void Play();
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  // Done once the tween is over for any reason (completed, killed, dead with its target).
  std::shared_ptr<AsyncOperation> WaitForCompletion() const;

  bool operator==(const Tween& o) const { return core_ == o.core_; }

 private:
  // Shared with the manager while the tween runs; a finished tween drops its callbacks, so a handle
  // kept in a callback makes no cycle.
  std::shared_ptr<tween_detail::TweenCore> core_;
};

namespace tween_detail {

// One running tween. Subclasses read and write the tweened property.
class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // What the tween belongs to: the object or component it changes (none for plain values).
  void Bind(const Object* target);
  bool TargetAlive() const { return !hasTarget || (life && life->alive); }

  // Reads the start value, unless it was fixed by From.
  virtual void Begin() = 0;
  // Sets the property for the eased progress (0 start, 1 end; overshoots for Back and Elastic).
  virtual void Apply(float eased) = 0;
  virtual void SetFrom(const TweenValue& v);
  virtual void FromCurrent();
  virtual void MakeRelative() {}

  std::shared_ptr<detail::Life> life;
  bool hasTarget = false;
  std::uint64_t targetId = 0;
  std::uint64_t objectId = 0;

  float duration = 0;
  float delay = 0;
  double delayLeft = 0;
  double elapsed = 0;
  Ease ease = kDefaultEase;
  int loops = 1;
  int loopsDone = 0;
  LoopType loopType = LoopType::Restart;
  bool relative = false;
  bool unscaled = false;
  bool paused = false;
  bool started = false;
  bool finished = false;
  bool completed = false;
  std::int64_t createdFrame = 0;
  std::function<void()> onComplete, onUpdate, onStart;
};

template <class T>
T LerpValue(const T& a, const T& b, float t) {
  if constexpr (std::is_same_v<T, float>) return a + (b - a) * t;
  else if constexpr (std::is_same_v<T, Color>)
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  else return a + (b - a) * t;
}

// A value of type T moved between start and end through Get and Set.
template <class T>
class ValueCore : public TweenCore {
 public:
  T start{}, end{};
  bool startFixed = false;

  virtual T Get() = 0;
  virtual void Set(const T& v) = 0;

  void Begin() override {
    if (!startFixed) start = Get();
    if (relative) end = Add(start, end);
  }
  void Apply(float eased) override { Set(LerpValue(start, end, eased)); }
  void SetFrom(const TweenValue& v) override;
  void FromCurrent() override {
    startFixed = true;
    start = end;
    end = Get();
    Set(start);
  }

 private:
  static T Add(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, Color>) return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
    else return a + b;
  }
};

// A tween through two functions (generic getter/setter tweens, virtual values).
template <class T>
class FunctionCore final : public ValueCore<T> {
 public:
  std::function<T()> get;
  std::function<void(T)> set;
  T Get() override { return get ? get() : this->start; }
  void Set(const T& v) override {
    if (set) set(v);
  }
};

class Manager final : public Subsystem {
 public:
  Manager();
  ~Manager() override;
  const char* name() const override { return "tweens"; }
  void Boot(Engine& e) override;
  void Shutdown() override;
  void Tweens() override;

  static Manager& Get();
  // Registers a new tween (its start frame is now).
  void Add(std::shared_ptr<TweenCore> core);
  static void Kill(TweenCore& t, bool complete);
  int KillTarget(std::uint64_t id, bool complete);
  int KillAll(bool complete);
  bool IsTweening(std::uint64_t id) const;
  int Count() const;

 private:
  void Advance(TweenCore& t, double dt);
  std::vector<std::shared_ptr<TweenCore>> tweens_;
};

}  // namespace tween_detail

template <class T>
void tween_detail::ValueCore<T>::SetFrom(const TweenValue& v) {
  const T* value = std::get_if<T>(&v);
  if (!value) throw ArgumentException("The from value is not of the tweened kind", "value");
  startFixed = true;
  start = *value;
  Set(start);
}

}  // namespace engine
