/*
 * Plays named keyframe states on a scene object. Start sorts the keys, Play and PlayAt go through
 * Enter, which shows the first pose at once, and Advance then moves the time, applies the pose and
 * fires the events it passed. Event handlers run in the middle of Advance and may switch state,
 * stop or destroy the player. FireEvents detects this through generation_, playing_ and a
 * reference to itself, and Advance gives up when it returns false.
 */
#include "engine/fx/animation_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/fx/fx_system.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

namespace {
// Needs at least one key, sorted by time. Two keys at the same time make a jump: the first value
// holds at that exact time, and the second is the start of the next span.
Vec3 EvaluateVec3(const std::vector<Vec3Key>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t > keys[i].time) continue;
    const float span = keys[i].time - keys[i - 1].time;
    return Vec3::Lerp(keys[i - 1].value, keys[i].value, span > 0 ? (t - keys[i - 1].time) / span : 1);
  }
  return keys.back().value;
}

template <class K>
void SortByTime(std::vector<K>& keys) {
  // Stable, so keys with equal times keep their written order, which decides the direction of a
  // jump and the order of events.
  std::stable_sort(keys.begin(), keys.end(), [](const K& a, const K& b) { return a.time < b.time; });
}
}  // namespace

float AnimationState::Length() const {
  // A set length wins over the keys, so a state can end before its last key or hold past it.
  if (length > 0) return length;
  float end = 0;
  for (const auto& k : frames) end = std::max(end, k.time);
  for (const auto& k : positions) end = std::max(end, k.time);
  for (const auto& k : rotations) end = std::max(end, k.time);
  for (const auto& k : scales) end = std::max(end, k.time);
  for (const auto& k : colors) end = std::max(end, k.time);
  for (const auto& k : events) end = std::max(end, k.time);
  return end;
}

void AnimationState::Describe(Fields<AnimationState>& f) {
  f.Field("name", &AnimationState::name)
      .Field("length", &AnimationState::length)
      .Field("loop", &AnimationState::loop)
      .Field("speed", &AnimationState::speed)
      .Field("next", &AnimationState::next)
      .Field("frames", &AnimationState::frames)
      .Field("positions", &AnimationState::positions)
      .Field("rotations", &AnimationState::rotations)
      .Field("scales", &AnimationState::scales)
      .Field("colors", &AnimationState::colors)
      .Field("events", &AnimationState::events);
}

void AnimationPlayer::Describe(Fields<AnimationPlayer>& f) {
  // "Play" binds the one-argument PlayState, because Play itself takes a second parameter.
  f.Field("states", &AnimationPlayer::states)
      .Field("defaultState", &AnimationPlayer::defaultState)
      .Field("speed", &AnimationPlayer::speed)
      .Field("useUnscaledTime", &AnimationPlayer::useUnscaledTime)
      .Method("Play", &AnimationPlayer::PlayState)
      .Method("Stop", &AnimationPlayer::Stop);
}

void AnimationPlayer::Start() {
  for (auto& s : states) {
    SortByTime(s.frames);
    SortByTime(s.positions);
    SortByTime(s.rotations);
    SortByTime(s.scales);
    SortByTime(s.colors);
    SortByTime(s.events);
  }
  // A state entered before Start keeps playing; the default does not replace it.
  if (current_ < 0 && !defaultState.empty()) Play(defaultState);
}

void AnimationPlayer::OnEnable() {
  if (FxSystem* fx = FxSystem::Get()) {
    fx->Add(*this);
    registered_ = true;
  }
}

void AnimationPlayer::OnDisable() {
  if (registered_)
    if (FxSystem* fx = FxSystem::Get()) fx->Remove(*this);
  registered_ = false;
}

int AnimationPlayer::Find(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

bool AnimationPlayer::HasState(const std::string& name) const { return Find(name) >= 0; }

void AnimationPlayer::Play(const std::string& name, bool restart) {
  const int i = Find(name);
  if (i < 0) {
    Log::Warning("Animation state '" + name + "' not found on " + sceneObject().name());
    return;
  }
  // Only a state still playing goes on. After Stop, or once it has ended, the same name starts
  // again from 0.
  if (!restart && i == current_ && playing_) return;
  Enter(i, 0);
}

void AnimationPlayer::PlayAt(const std::string& name, float normalized) {
  const int i = Find(name);
  if (i < 0) {
    Log::Warning("Animation state '" + name + "' not found on " + sceneObject().name());
    return;
  }
  // Values above 1 are allowed: 2.25 of a looping 0.4 s state gives 0.9 s, which Enter turns into
  // two loops done and 0.1 s. A state that does not loop is held at its end.
  Enter(i, std::max(0.0f, normalized) * states[static_cast<size_t>(i)].Length());
}

void AnimationPlayer::Stop() { playing_ = false; }

bool AnimationPlayer::IsPlaying(const std::string& name) const {
  return playing_ && current_ >= 0 && states[static_cast<size_t>(current_)].name == name;
}

std::string AnimationPlayer::currentState() const {
  return current_ >= 0 && current_ < static_cast<int>(states.size()) ? states[static_cast<size_t>(current_)].name
                                                                      : std::string();
}

float AnimationPlayer::normalizedTime() const {
  // states is public and may have shrunk since the state was entered.
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return 0;
  const float len = states[static_cast<size_t>(current_)].Length();
  // A state without duration reads as complete.
  return len > 0 ? static_cast<float>(loopsDone_) + time_ / len : 1;
}

void AnimationPlayer::Enter(int index, float time) {
  const AnimationState& s = states[static_cast<size_t>(index)];
  const float len = s.Length();
  current_ = index;
  loopsDone_ = 0;
  time_ = time;
  if (len > 0 && time_ >= len) {
    if (s.loop) {
      loopsDone_ = static_cast<int>(std::floor(time_ / len));
      time_ -= static_cast<float>(loopsDone_) * len;
    } else {
      time_ = len;
    }
  }
  playing_ = true;
  fresh_ = true;
  // Changes even when the same state is entered again, so an Advance under way can tell that its
  // state was restarted by a handler.
  ++generation_;
  enteredFrame_ = Time::frameCount();
  ApplyPose(s, time_);
}

void AnimationPlayer::ApplyPose(const AnimationState& s, float t) {
  Transform& tr = transform();
  // Only tracks with keys are written, so a state without, say, position keys leaves the position
  // to other code.
  if (!s.positions.empty()) tr.SetLocalPosition(EvaluateVec3(s.positions, t));
  if (!s.rotations.empty()) tr.SetLocalRotation(Evaluate(s.rotations, t));
  if (!s.scales.empty()) tr.SetLocalScale(EvaluateVec3(s.scales, t));
  if (s.frames.empty() && s.colors.empty()) return;
  auto* sr = sceneObject().GetComponent<SpriteRenderer>();
  if (!sr) return;
  if (!s.frames.empty()) {
    // The last frame at or before t; ahead of the first key, the first frame shows.
    const SpriteKey* shown = &s.frames.front();
    for (const auto& k : s.frames)
      if (k.time <= t) shown = &k;
    if (sr->sprite != shown->sprite) sr->sprite = shown->sprite;
  }
  if (!s.colors.empty()) sr->color = Evaluate(s.colors, t);
}

void AnimationPlayer::CallMethod(const AnimationEvent& e) {
  // The receivers are collected before any call, because a handler may add or remove components
  // and upset a loop over the live list. Each is checked again just before its turn.
  std::vector<Ref<Component>> receivers;
  for (const auto& c : sceneObject().components()) receivers.emplace_back(c.get());
  bool found = false;
  for (const auto& r : receivers) {
    Component* c = r.get();
    if (!c || c->destroyPending()) continue;
    const MethodInfo* m = c->type().FindMethod(e.method);
    if (!m) continue;
    found = true;
    MethodArg arg;
    // The method's parameter kind picks which of the event's values is passed; a bool is taken
    // from intArg being non-zero.
    switch (m->argKind) {
      case 1: arg = e.intArg != 0; break;
      case 2: arg = e.intArg; break;
      case 3: arg = e.floatArg; break;
      case 4: arg = e.stringArg; break;
      default: break;
    }
    Guarded([&] { m->call(*c, arg); });
  }
  // Warns once per method name for this player, since a looping state would repeat the message on
  // every pass.
  if (!found && std::find(warned_.begin(), warned_.end(), e.method) == warned_.end()) {
    warned_.push_back(e.method);
    Log::Warning("Animation event '" + e.method + "' on " + sceneObject().name() + " has no receiver");
  }
}

bool AnimationPlayer::FireEvents(float from, float to, bool includeFrom) {
  const AnimationState& s = states[static_cast<size_t>(current_)];
  if (s.events.empty()) return true;
  const std::uint64_t gen = generation_;
  Ref<Component> self(this);
  // A copy: a handler may change the states list.
  const std::vector<AnimationEvent> events = s.events;
  for (const AnimationEvent& e : events) {
    // The window leaves out `from` and takes in `to`, so an event on the border of two steps fires
    // once. includeFrom adds the start, for a fresh state or a new loop.
    if (!(e.time > from || (includeFrom && e.time == from)) || e.time > to) continue;
    CallMethod(e);
    // self is tested first, because the other two are members and must not be read once the player
    // is gone.
    if (!self || generation_ != gen || !playing_) return false;
  }
  return true;
}

void AnimationPlayer::Advance(float dt) {
  if (current_ < 0 || current_ >= static_cast<int>(states.size()) || !playing_) return;
  if (enteredFrame_ == Time::frameCount()) return;
  const AnimationState* s = &states[static_cast<size_t>(current_)];
  const float len = s->Length();
  const float step = dt * speed * s->speed;
  // Written as a negation so that a NaN step is refused along with a negative one. A step of 0
  // passes and can still fire the events at the start time.
  if (!(step >= 0)) return;
  const bool includeFrom = fresh_;
  fresh_ = false;
  const std::uint64_t gen = generation_;
  Ref<Component> self(this);

  if (len <= 0) {
    // A pose without duration: applied once, its events fire once, then it is over (or goes on).
    ApplyPose(*s, 0);
    if (!FireEvents(0, 0, includeFrom)) return;
    playing_ = false;
    if (!s->next.empty()) Play(s->next, true);
    return;
  }

  float from = time_;
  float to = time_ + step;
  bool first = includeFrom;
  if (s->loop) {
    // One step may cover several loops. With length 0.4, time 0.3 and step 0.6, `to` is 0.9:
    // events fire over 0.3 to 0.4, then 0 to 0.4, and the 0.1 left is fired after the loop.
    while (to >= len) {
      if (!FireEvents(from, len, first)) return;
      first = true;  // events at 0 belong to the next loop
      ++loopsDone_;
      to -= len;
      from = 0;
      // Bounds the work when a tiny length meets a long step: past 100000 loops the remaining
      // whole laps are dropped, neither counted nor firing events.
      if (loopsDone_ > 100000) to = std::fmod(to, len);
    }
    // Time and pose are set before the last events, so a handler that calls Play does not have its
    // new pose overwritten.
    time_ = to;
    ApplyPose(*s, time_);
    FireEvents(from, to, first);
    return;
  }
  // Time beyond the end is dropped; the next state starts from 0 without it.
  time_ = std::min(to, len);
  ApplyPose(*s, time_);
  if (!FireEvents(from, time_, first)) return;
  if (!self || generation_ != gen) return;
  if (to >= len) {
    playing_ = false;
    if (!s->next.empty()) Play(s->next, true);
  }
}

}  // namespace engine
