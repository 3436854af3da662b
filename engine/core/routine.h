#pragma once
// Timed routines: C++20 coroutines that yield wait instructions to whoever steps them. A component's
// scheduler honours the instruction; a bare Step() loop (one step per frame) ignores it.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace engine {

// Something that finishes later (a scene load, a web request); a routine can wait for it.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool isDone() const = 0;
  virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

class Routine;

namespace wait {
struct NextFrame {};
// Resumes after the frame has been updated and drawn (in the same frame when yielded before that point).
struct EndOfFrame {};
// Seconds of scaled game time.
struct Seconds {
  float seconds;
};
// Seconds of real time, unaffected by the time scale.
struct RealSeconds {
  float seconds;
};
// Resumes on the first later frame on which the condition holds.
struct Until {
  std::function<bool()> condition;
};
struct While {
  std::function<bool()> condition;
};
}  // namespace wait

using WaitInstruction = std::variant<std::monostate, wait::NextFrame, wait::EndOfFrame, wait::Seconds,
                                     wait::RealSeconds, wait::Until, wait::While,
                                     std::shared_ptr<AsyncOperation>, std::shared_ptr<Routine>>;

class Routine {
 public:
  struct promise_type {
    WaitInstruction current;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t) {
      current = std::monostate{};
      return {};
    }
    template <class W>
      requires std::is_constructible_v<WaitInstruction, W&&>
    std::suspend_always yield_value(W&& w) {
      current = WaitInstruction(std::forward<W>(w));
      return {};
    }
    // A nested routine: the caller waits until it has finished.
    std::suspend_always yield_value(Routine&& nested) {
      current = std::make_shared<Routine>(std::move(nested));
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  // Runs up to the next wait. Returns false once the routine has finished; rethrows what it threw.
  bool Step() {
    if (done()) return false;
    h_.resume();
    if (h_.promise().error) {
      auto e = std::exchange(h_.promise().error, nullptr);
      std::rethrow_exception(e);
    }
    return !h_.done();
  }
  // The instruction of the last wait, taken out of the routine.
  WaitInstruction TakeWait() { return h_ ? std::exchange(h_.promise().current, std::monostate{}) : WaitInstruction{}; }

 private:
  Handle h_{};
};

// Identifies a started routine, to stop it. Stopping one that has already ended does nothing.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
