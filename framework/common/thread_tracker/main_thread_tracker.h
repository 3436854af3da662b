#pragma once
// Remembers the thread the first tracker was created on, so code can ask whether it runs on it.
#include <optional>
#include <thread>

#include "engine/core/registry.h"

namespace KivUtils::Common::ThreadTracker {

class MainThreadTracker : public engine::Component {
 public:
  void Awake() override;
  static bool IsMainThread();
  static std::optional<std::thread::id> MainThread();
};
ENGINE_COMPONENT(MainThreadTracker, engine::Component)

}  // namespace KivUtils::Common::ThreadTracker
