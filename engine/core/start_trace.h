#pragma once
// Marks on the way from launch to the first screens, for the start-up benchmark: with REVISTA_TRACE_START
// set, each mark writes "trace <what> <detail> <monotonic ms>" to standard error. Costs one look-up of the
// environment at the first mark otherwise.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace engine {

inline bool TraceOn() {
  static const bool on = std::getenv("REVISTA_TRACE_START") != nullptr;
  return on;
}

inline void TraceStart(std::string_view what, std::string_view detail = "-") {
  if (!TraceOn()) return;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  std::fprintf(stderr, "trace %.*s %.*s %.3f\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(detail.size()), detail.data(), ts.tv_sec * 1e3 + ts.tv_nsec / 1e6);
}

}  // namespace engine
