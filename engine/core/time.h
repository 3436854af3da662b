#pragma once
// Game time (scaled, constant within a frame), real time, the time scale, the fixed step and the frame count.
#include <cstdint>

namespace engine {

namespace detail {
struct TimeState {
  double delta = 0, unscaledDelta = 0, time = 0, unscaledTime = 0, timeScale = 1;
  double fixedDelta = 1.0 / 50.0, fixedTime = 0, fixedAccumulator = 0;
  std::int64_t frame = 0;
};
}  // namespace detail

class Time {
 public:
  static float deltaTime() { return static_cast<float>(s_.delta); }
  static float unscaledDeltaTime() { return static_cast<float>(s_.unscaledDelta); }
  static float time() { return static_cast<float>(s_.time); }
  static double timeAsDouble() { return s_.time; }
  static float unscaledTime() { return static_cast<float>(s_.unscaledTime); }
  static double unscaledTimeAsDouble() { return s_.unscaledTime; }
  // Real seconds since the engine started (virtual in tests, where it follows the fixed step).
  static float realtimeSinceStartup() { return static_cast<float>(s_.unscaledTime); }
  static float timeScale() { return static_cast<float>(s_.timeScale); }
  static void SetTimeScale(float s) { s_.timeScale = s < 0 ? 0 : s; }
  static float fixedDeltaTime() { return static_cast<float>(s_.fixedDelta); }
  static void SetFixedDeltaTime(float dt) { s_.fixedDelta = dt > 0 ? dt : s_.fixedDelta; }
  static float fixedTime() { return static_cast<float>(s_.fixedTime); }
  static std::int64_t frameCount() { return s_.frame; }
  // Largest game-time step of one frame, so a stall does not jump the game.
  static constexpr double kMaxDelta = 1.0 / 3.0;

 private:
  friend class Engine;
  using State = detail::TimeState;
  static inline State s_{};
};

}  // namespace engine
