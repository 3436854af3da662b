/*
 * Remembers the id of the thread that runs the first Awake and answers later questions by
 * comparing ids with it. One process-wide value behind a mutex serves all instances, so queries
 * may come from other threads. Awake has to run on the main thread before IsMainThread can tell
 * threads apart; until then it warns and returns true.
 */
#include "framework/common/thread_tracker/main_thread_tracker.h"

#include <mutex>

#include "engine/core/log.h"

namespace KivUtils::Common::ThreadTracker {
namespace {
std::mutex g_lock;
std::optional<std::thread::id> g_main;  // never reset: the main thread stays the main thread
}  // namespace

void MainThreadTracker::Awake() {
  std::lock_guard g(g_lock);
  const auto self = std::this_thread::get_id();
  if (!g_main) {
    g_main = self;
  } else if (*g_main == self) {
    engine::Log::Info("MainThreadTracker was added more than once; this is harmless and not needed.");
  } else {
    engine::Log::Error("MainThreadTracker was created on a different thread than the one first registered; this should never happen.");
  }
}

// Copies the id out under the lock, so the warning is logged and the ids are compared with the
// lock released.
bool MainThreadTracker::IsMainThread() {
  std::optional<std::thread::id> main;
  {
    std::lock_guard g(g_lock);
    main = g_main;
  }
  if (!main) {
    engine::Log::Warning("No MainThreadTracker was ever added to a scene object; assuming the main thread.");
    return true;
  }
  return *main == std::this_thread::get_id();
}

std::optional<std::thread::id> MainThreadTracker::MainThread() {
  std::lock_guard g(g_lock);
  return g_main;
}

}  // namespace KivUtils::Common::ThreadTracker
