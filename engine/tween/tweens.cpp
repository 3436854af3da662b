/*
 * Builds tween cores for transforms, paths, jumps and caller-supplied getters and setters, and
 * registers them with the shared Manager. A factory fills in a core, then hands it to Start, which
 * binds the target, cleans up the duration and refuses a non-finite end. The core then works in
 * two stages: Begin settles the start and end values, and Apply writes the target for a given
 * progress. Transform tweens are bound to the scene object rather than the transform, which is
 * also the object whose id the kill and query functions look up.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/tween/path.h"

namespace engine::tween {

using tween_detail::Manager;
using tween_detail::TweenCore;
using tween_detail::ValueCore;

namespace {

// A property of a transform, read and written through two plain functions.
template <class T, T (*GetF)(Transform&), void (*SetF)(Transform&, const T&)>
class TransformCore : public ValueCore<T> {
 public:
  // Not owned, and dereferenced without a null check in Get and Set, so the factory has to fill it
  // in before the core goes to Start.
  Transform* target = nullptr;
  T Get() override { return GetF(*target); }
  void Set(const T& v) override { SetF(*target, v); }
};

// These pairs are passed as template arguments, so their signatures must match GetF and SetF
// exactly; that is why even the float setters take their value by const reference.
Vec3 GetPosition(Transform& t) { return t.position(); }
void SetPosition(Transform& t, const Vec3& v) { t.SetPosition(v); }
float GetX(Transform& t) { return t.position().x; }
void SetX(Transform& t, const float& v) { t.SetX(v); }
float GetY(Transform& t) { return t.position().y; }
void SetY(Transform& t, const float& v) { t.SetY(v); }
Vec3 GetLocalPosition(Transform& t) { return t.localPosition(); }
void SetLocalPosition(Transform& t, const Vec3& v) { t.SetLocalPosition(v); }
float GetLocalX(Transform& t) { return t.localPosition().x; }
// Reads the vector afresh on each write and replaces one axis, so LocalMoveX and LocalMoveY can
// run on the same transform without undoing each other.
void SetLocalX(Transform& t, const float& v) {
  Vec3 p = t.localPosition();
  p.x = v;
  t.SetLocalPosition(p);
}
float GetLocalY(Transform& t) { return t.localPosition().y; }
void SetLocalY(Transform& t, const float& v) {
  Vec3 p = t.localPosition();
  p.y = v;
  t.SetLocalPosition(p);
}
Vec3 GetScale(Transform& t) { return t.localScale(); }
void SetScale(Transform& t, const Vec3& v) { t.SetLocalScale(v); }
float GetScaleX(Transform& t) { return t.localScale().x; }
// As with SetLocalX, the other axes are read back at the moment of writing; caching the scale at
// the start would freeze them against a parallel ScaleY.
void SetScaleX(Transform& t, const float& v) {
  Vec3 s = t.localScale();
  s.x = v;
  t.SetLocalScale(s);
}
float GetScaleY(Transform& t) { return t.localScale().y; }
void SetScaleY(Transform& t, const float& v) {
  Vec3 s = t.localScale();
  s.y = v;
  t.SetLocalScale(s);
}
float GetRotation(Transform& t) { return t.rotation(); }
void SetRotation(Transform& t, const float& v) { t.SetRotation(v); }
float GetLocalRotation(Transform& t) { return t.localRotation(); }
void SetLocalRotation(Transform& t, const float& v) { t.SetLocalRotation(v); }

// A uniform scale also takes one number as its from value.
class UniformScaleCore final : public TransformCore<Vec3, GetScale, SetScale> {
 public:
  void SetFrom(const TweenValue& v) override {
    // The base core works on Vec3, so a lone 0.5 is widened to (0.5, 0.5, 0.5) first; other kinds
    // of value go on unchanged. The qualified call is needed, since a plain SetFrom would call
    // this override again.
    if (const float* f = std::get_if<float>(&v)) ValueCore<Vec3>::SetFrom(TweenValue(Vec3{*f, *f, *f}));
    else ValueCore<Vec3>::SetFrom(v);
  }
};

template <float (*GetF)(Transform&), void (*SetF)(Transform&, const float&)>
class RotateCore final : public TransformCore<float, GetF, SetF> {
 public:
  RotateMode mode = RotateMode::Fast;
  void Begin() override {
    // The shortening below reads start and rewrites end, so the base Begin has to run before it.
    TransformCore<float, GetF, SetF>::Begin();
    if (mode == RotateMode::Fast) {
      // fmod keeps the sign of the difference and leaves it strictly between -360 and 360, so one
      // correction by a full turn is enough. From 10 to 350 the difference is 340, which becomes
      // -20, and the tween runs from 10 down to -10. A difference of exactly 180 or -180 keeps its
      // direction, and 0 to 720 does not turn at all.
      float d = std::fmod(this->end - this->start, 360.0f);
      if (d > 180) d -= 360;
      if (d < -180) d += 360;
      this->end = this->start + d;
    }
  }
};

class PathCore final : public TweenCore {
 public:
  Transform* target = nullptr;
  std::vector<Vec3> waypoints;
  PathType type = PathType::CatmullRom;
  int resolution = 10;
  SampledPath path;
  // The path is built here and not in the factory, so it starts wherever the target stands when
  // Begin runs. The waypoints themselves are left unmodified.
  void Begin() override {
    std::vector<Vec3> points;
    points.reserve(waypoints.size() + 1);
    points.push_back(target->position());
    // Relative waypoints are offsets from the starting point, not from the waypoint before:
    // starting at x = 1, offsets 2 and 3 give x = 3 and x = 4.
    for (const Vec3& w : waypoints) points.push_back(relative ? points.front() + w : w);
    path = SampledPath(points, type == PathType::CatmullRom, resolution);
  }
  void Apply(float eased) override { target->SetPosition(path.At(eased)); }
};

class JumpCore final : public TweenCore {
 public:
  Transform* target = nullptr;
  Vec3 start, end;
  float height = 1;
  int jumps = 1;
  void Begin() override {
    start = target->position();
    // Until this line a relative `end` is an offset; from here on it is a position, which is what
    // Apply expects.
    if (relative) end = start + end;
  }
  void Apply(float p) override {
    Vec3 pos = tween_detail::LerpValue(start, end, p);
    // Each hop is a parabola over its share of the progress, zero at both ends.
    const float q = std::clamp(p, 0.0f, 1.0f) * static_cast<float>(jumps);
    // The fraction of q is the progress within the current hop, and 4u(1 - u) peaks at 1 in its
    // middle. With 2 jumps of height 3, p = 0.25 gives q = 0.5 and a lift of 3, while p = 0.5
    // gives q = 1, u = 0 and a landing. Because q uses the clamped progress, an ease that
    // overshoots to 1.1 does not start an extra hop; the lerp above still receives the raw value.
    const float u = q - std::floor(q);
    pos.y += height * 4 * u * (1 - u);
    target->SetPosition(pos);
  }
};

// Durations that are no number, negative or shorter than a microsecond are none: the tween ends at
// once (a shorter one would make the loop count overflow).
// Samples between two waypoints and hops of a jump: more is never seen, and costs memory.
constexpr int kMaxPathResolution = 1000;
constexpr int kMaxJumps = 10'000;

// An infinite duration also fails the isfinite test and becomes 0, just as 1e-7 does; 0.5 passes
// unchanged.
float ClampDuration(float d) { return std::isfinite(d) && d >= 1e-6f ? d : 0; }

// OnTransform and Through pick one of these by the value type, so tweening a further type needs an
// overload here. A single NaN or infinite component is enough to refuse the tween.
bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Color c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }

// A tween whose end is no finite number is not started: its handle reads as over, the target keeps
// its value, and a warning names the target.
template <class Core>
Tween Start(std::shared_ptr<Core> core, const Object* target, float duration, bool finite = true) {
  core->Bind(target);
  core->duration = ClampDuration(duration);
  if (!finite) {
    // The target may be null for tweens made from functions; dynamic_cast then yields null twice
    // and the warning carries no name. A component is reported under the name of its scene object.
    const auto* so = dynamic_cast<const SceneObject*>(target);
    const auto* comp = dynamic_cast<const Component*>(target);
    const std::string name = so ? so->name() : comp ? comp->sceneObject().name() : std::string();
    Log::Warning("Tween" + (name.empty() ? std::string() : " on " + name) +
                 ": the end value is not a finite number; the tween is not started");
    // The core is marked finished and never reaches the Manager, yet the caller still gets a
    // handle with a core behind it.
    core->finished = true;
    return Tween(std::move(core));
  }
  // The Manager gets its own shared pointer before the local one is moved into the handle; the
  // other order would add a null core. Both then share one core, so settings chained on the
  // returned handle reach the registered tween.
  Manager::Get().Add(core);
  return Tween(std::move(core));
}

template <class Core, class T>
Tween OnTransform(Transform& t, T to, float duration) {
  auto core = std::make_shared<Core>();
  core->target = &t;
  core->end = to;
  return Start(core, &t.sceneObject(), duration, Finite(to));
}

// The functions are moved into the core, so whatever they capture by reference or pointer must
// stay valid for as long as the tween can run.
template <class T>
Tween Through(std::function<T()> get, std::function<void(T)> set, T to, float duration, const Object* target) {
  auto core = std::make_shared<tween_detail::FunctionCore<T>>();
  core->get = std::move(get);
  core->set = std::move(set);
  core->end = to;
  return Start(core, target, duration, Finite(to));
}

}  // namespace

Tween Move(Transform& t, Vec3 to, float d) { return OnTransform<TransformCore<Vec3, GetPosition, SetPosition>>(t, to, d); }
Tween MoveX(Transform& t, float to, float d) { return OnTransform<TransformCore<float, GetX, SetX>>(t, to, d); }
Tween MoveY(Transform& t, float to, float d) { return OnTransform<TransformCore<float, GetY, SetY>>(t, to, d); }
Tween LocalMove(Transform& t, Vec3 to, float d) {
  return OnTransform<TransformCore<Vec3, GetLocalPosition, SetLocalPosition>>(t, to, d);
}
Tween LocalMoveX(Transform& t, float to, float d) { return OnTransform<TransformCore<float, GetLocalX, SetLocalX>>(t, to, d); }
Tween LocalMoveY(Transform& t, float to, float d) { return OnTransform<TransformCore<float, GetLocalY, SetLocalY>>(t, to, d); }
Tween Scale(Transform& t, Vec3 to, float d) { return OnTransform<TransformCore<Vec3, GetScale, SetScale>>(t, to, d); }
// Uses its own core type so that a from value may be a single number as well; the end is widened
// here, 2 becoming (2, 2, 2).
Tween Scale(Transform& t, float to, float d) { return OnTransform<UniformScaleCore>(t, Vec3{to, to, to}, d); }
Tween ScaleX(Transform& t, float to, float d) { return OnTransform<TransformCore<float, GetScaleX, SetScaleX>>(t, to, d); }
Tween ScaleY(Transform& t, float to, float d) { return OnTransform<TransformCore<float, GetScaleY, SetScaleY>>(t, to, d); }

// Filled in by hand instead of through OnTransform, because the mode is a member only RotateCore
// has and should be set before Start registers the core.
Tween Rotate(Transform& t, float to, float d, RotateMode mode) {
  auto core = std::make_shared<RotateCore<GetRotation, SetRotation>>();
  core->target = &t;
  core->end = to;
  core->mode = mode;
  return Start(core, &t.sceneObject(), d, Finite(to));
}
Tween LocalRotate(Transform& t, float to, float d, RotateMode mode) {
  auto core = std::make_shared<RotateCore<GetLocalRotation, SetLocalRotation>>();
  core->target = &t;
  core->end = to;
  core->mode = mode;
  return Start(core, &t.sceneObject(), d, Finite(to));
}

Tween Path(Transform& t, std::vector<Vec3> waypoints, float d, PathType type, int resolution) {
  auto core = std::make_shared<PathCore>();
  core->target = &t;
  core->waypoints = std::move(waypoints);
  core->type = type;
  // Zero or a negative resolution becomes 1, and 5000 becomes 1000.
  core->resolution = std::clamp(resolution, 1, kMaxPathResolution);
  bool finite = true;
  // One bad waypoint refuses the whole path; an empty list counts as finite.
  for (const Vec3& w : core->waypoints) finite = finite && Finite(w);
  return Start(core, &t.sceneObject(), d, finite);
}

Tween Jump(Transform& t, Vec3 to, float height, int jumps, float d) {
  auto core = std::make_shared<JumpCore>();
  core->target = &t;
  core->end = to;
  core->height = height;
  core->jumps = std::clamp(jumps, 1, kMaxJumps);
  // The height is checked along with the end because it is multiplied into y on each Apply, where
  // a NaN would end up in the target's position.
  return Start(core, &t.sceneObject(), d, Finite(to) && Finite(height));
}

Tween To(std::function<float()> get, std::function<void(float)> set, float to, float d, const Object* target) {
  return Through<float>(std::move(get), std::move(set), to, d, target);
}
Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float d, const Object* target) {
  return Through<Vec2>(std::move(get), std::move(set), to, d, target);
}
Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float d, const Object* target) {
  return Through<Vec3>(std::move(get), std::move(set), to, d, target);
}
Tween To(std::function<Color()> get, std::function<void(Color)> set, Color to, float d, const Object* target) {
  return Through<Color>(std::move(get), std::move(set), to, d, target);
}

Tween Value(float from, float to, float d, std::function<void(float)> onValue, const Object* target) {
  auto core = std::make_shared<tween_detail::FunctionCore<float>>();
  core->set = std::move(onValue);
  core->start = from;
  // The core has no getter to read a start from, so `start` is given here and marked as fixed. For
  // the same reason `from` is checked for finiteness too.
  core->startFixed = true;
  core->end = to;
  return Start(core, target, d, Finite(from) && Finite(to));
}

// A tween of zero duration with neither getter nor setter: the delay is the whole wait and fn is
// its completion callback. Killing it with complete therefore runs fn early.
Tween Call(float delay, std::function<void()> fn, const Object* target) {
  auto core = std::make_shared<tween_detail::FunctionCore<float>>();
  Tween t = Start(core, target, 0);
  t.SetDelay(delay).OnComplete(std::move(fn)).SetEase(Ease::Linear);
  return t;
}

int Kill(const Object& target, bool complete) { return Manager::Get().KillTarget(target.instanceId(), complete); }
// Goes through the scene object because that is what OnTransform and the other transform factories
// bind, so this reaches the tweens of the whole object.
int Kill(const Transform& target, bool complete) { return Kill(target.sceneObject(), complete); }
int KillAll(bool complete) { return Manager::Get().KillAll(complete); }
bool IsTweening(const Object& target) { return Manager::Get().IsTweening(target.instanceId()); }
bool IsTweening(const Transform& target) { return IsTweening(target.sceneObject()); }
int Count() { return Manager::Get().Count(); }

}  // namespace engine::tween
