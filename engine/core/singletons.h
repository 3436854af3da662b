#pragma once
// Process-wide objects register how to reset themselves, so that each test starts from nothing.
#include <functional>
#include <string>

namespace engine {

class Singletons {
 public:
  static void Register(const std::string& name, std::function<void()> reset);
  static void ResetAll();
  // Resets one of them by its registered name; false when none has that name.
  static bool Reset(const std::string& name);
};

}  // namespace engine
