#pragma once
// A redraw loop that always ends: draws until a value is acceptable, a bounded number of times. Callers
// first check from their own state that an acceptable value exists; the bound is the backstop, and
// running into it is the same invalid-operation error, with the caller's message.
#include <string>

#include "engine/core/exceptions.h"

constexpr int kMaxRedraws = 10000;

template <class Draw, class Rejected>
int RedrawWhile(Draw&& draw, Rejected&& rejected, const std::string& failure) {
  for (int attempt = 0; attempt < kMaxRedraws; ++attempt) {
    const int v = draw();
    if (!rejected(v)) return v;
  }
  throw engine::InvalidOperationException(failure);
}
