// The routine and delayed-call scheduler: starts, resumes and stops routines, runs delayed calls.
#include <algorithm>

#include "engine/core/engine_internal.h"
#include "engine/core/time.h"

namespace engine {

using detail::DelayedCall;
using detail::RoutineState;

// Tells whether a waiting routine may go on in this phase. A wait condition is user code and may
// throw; ResumeRoutines catches that and stops the routine.
bool Engine::Impl::Ready(const RoutineState& s, Phase now) const {
  const std::int64_t frame = Time::frameCount();
  if (std::holds_alternative<wait::EndOfFrame>(s.wait)) {
    // A wait set in the Routines phase of frame 10 ends at the close of frame 10; one set during
    // that EndOfFrame phase holds until the end of frame 11.
    return now == Phase::EndOfFrame && (frame > s.setFrame || s.setPhase != Phase::EndOfFrame);
  }
  // Every other wait lasts at least until the next frame, even with zero seconds or a condition
  // that is already true.
  if (now != Phase::Routines || frame <= s.setFrame) return false;
  return std::visit(
      [&](const auto& w) -> bool {
        using W = std::decay_t<decltype(w)>;
        if constexpr (std::is_same_v<W, wait::Seconds>) return Time::timeAsDouble() >= s.resumeAt;
        else if constexpr (std::is_same_v<W, wait::RealSeconds>) return Time::unscaledTimeAsDouble() >= s.resumeAt;
        else if constexpr (std::is_same_v<W, wait::Until>) return !w.condition || w.condition();
        else if constexpr (std::is_same_v<W, wait::While>) return !w.condition || !w.condition();
        else if constexpr (std::is_same_v<W, std::shared_ptr<AsyncOperation>>) return !w || w->isDone();
        else return true;
      },
      s.wait);
}

// Steps the innermost routine until something has to be waited for, the stack runs empty, or the
// routine is stopped. An exception ends the whole stack, parents included.
void Engine::Impl::Advance(RoutineState& s) {
  while (!s.stopped) {
    // The copy keeps the routine alive while its own step runs.
    std::shared_ptr<Routine> top = s.stack.back();
    bool more = false;
    try {
      more = top->Step();
    } catch (...) {
      Log::CurrentException();
      s.stopped = true;
      return;
    }
    // The step may have stopped this routine or destroyed its owner, so both are tested before its
    // wait is stored.
    if (s.stopped) return;
    if (!s.owner) {
      s.stopped = true;
      return;
    }
    if (!more) {
      s.stack.pop_back();
      if (s.stack.empty()) {
        s.stopped = true;
        return;
      }
      continue;  // the waiting parent goes on at once
    }
    WaitInstruction w = top->TakeWait();
    if (auto* nested = std::get_if<std::shared_ptr<Routine>>(&w)) {
      // A nested routine goes on top and takes its first step at once; a null or invalid one is
      // skipped and the parent steps again.
      if (*nested && (*nested)->valid()) s.stack.push_back(*nested);
      continue;
    }
    s.wait = std::move(w);
    s.setFrame = Time::frameCount();
    s.setPhase = phase;
    // Seconds become a fixed deadline on the matching clock: 2 seconds asked for at time 5 gives
    // resumeAt 7.
    if (auto* sec = std::get_if<wait::Seconds>(&s.wait)) s.resumeAt = Time::timeAsDouble() + sec->seconds;
    if (auto* rsec = std::get_if<wait::RealSeconds>(&s.wait)) s.resumeAt = Time::unscaledTimeAsDouble() + rsec->seconds;
    return;
  }
}

void Engine::Impl::ResumeRoutines(Phase now) {
  // Routines started during this pass lie beyond count and are left out; StartRoutine has already
  // run their first step. The list holds pointers, so s stays valid when it grows.
  const size_t count = routines.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineState& s = *routines[i];
    if (s.stopped) continue;
    if (!s.owner) {
      s.stopped = true;
      continue;
    }
    bool ready = false;
    try {
      ready = Ready(s, now);
    } catch (...) {
      Log::CurrentException();
      s.stopped = true;
    }
    if (ready) Advance(s);
  }
  // Stopped entries are erased only after the loop, so the indices hold while routines run.
  std::erase_if(routines, [](const std::unique_ptr<RoutineState>& s) { return s->stopped; });
}

void Engine::Impl::RunInvokes() {
  const size_t count = invokes.size();
  const double now = Time::timeAsDouble();
  for (size_t i = 0; i < count; ++i) {
    if (invokes[i].cancelled || !invokes[i].owner) {
      invokes[i].cancelled = true;
      continue;
    }
    // A call never runs in the frame it was requested, even with zero delay.
    if (Time::frameCount() <= invokes[i].setFrame || now < invokes[i].due) continue;
    std::function<void()> fn = invokes[i].fn;  // the call may add invokes (and move this vector)
    // Rescheduled from the due time, not from now, so the rhythm does not drift. With due 2.0,
    // interval 0.5 and now 3.1, it runs once and is due at 2.5; the missed calls follow one per
    // pass.
    if (invokes[i].interval > 0) invokes[i].due += invokes[i].interval;
    else invokes[i].cancelled = true;
    Guarded(fn);
  }
  std::erase_if(invokes, [](const DelayedCall& d) { return d.cancelled; });
}

RoutineHandle Engine::StartRoutine(Component& owner, Routine r) {
  if (!r.valid()) return {};
  if (!owner.alive() || !owner.sceneObject().activeInHierarchy()) {
    Log::Warning("Coroutine couldn't be started because the the game object '" + owner.name() + "' is inactive!");
    return {};
  }
  auto state = std::make_unique<RoutineState>();
  state->id = ++impl_->nextRoutineId;
  state->owner = Ref<Component>(&owner);
  state->ownerRaw = &owner;
  state->stack.push_back(std::make_shared<Routine>(std::move(r)));
  RoutineState* raw = state.get();
  impl_->routines.push_back(std::move(state));
  // The first step runs inside this call, so a routine that never waits is finished on return and
  // yields an empty handle.
  impl_->Advance(*raw);
  return raw->stopped ? RoutineHandle{} : RoutineHandle{raw->id};
}

void Engine::StopRoutine(RoutineHandle h) {
  if (!h) return;
  for (auto& s : impl_->routines)
    if (s->id == h.id) s->stopped = true;
}

void Engine::StopAllRoutines(const Component& owner) {
  // Only flagged, because a running routine may call this while ResumeRoutines is walking the
  // list.
  for (auto& s : impl_->routines)
    if (s->ownerRaw == &owner) s->stopped = true;
}

void Engine::Invoke(Component& owner, std::function<void()> fn, float delay, float interval) {
  DelayedCall d;
  d.id = ++impl_->nextInvokeId;
  d.owner = Ref<Component>(&owner);
  d.ownerRaw = &owner;
  d.fn = std::move(fn);
  // A negative delay counts as zero.
  d.due = Time::timeAsDouble() + std::max(0.0f, delay);
  d.interval = interval;
  d.setFrame = Time::frameCount();
  impl_->invokes.push_back(std::move(d));
}

void Engine::CancelInvoke(const Component& owner) {
  for (auto& d : impl_->invokes)
    if (d.ownerRaw == &owner) d.cancelled = true;
}

bool Engine::IsInvoking(const Component& owner) const {
  // A one-shot call is flagged before it runs, so from inside it this no longer counts it.
  for (const auto& d : impl_->invokes)
    if (d.ownerRaw == &owner && !d.cancelled) return true;
  return false;
}

}  // namespace engine
