/*
 * Keeps one reset function per name, where registering a name again replaces the earlier function,
 * and runs them singly or all in name order.
 */
#include "engine/core/singletons.h"

#include <map>
#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace {
std::mutex g_lock;
std::map<std::string, std::function<void()>>& Resets() {
  static std::map<std::string, std::function<void()>> r;
  return r;
}
}  // namespace

void Singletons::Register(const std::string& name, std::function<void()> reset) {
  std::lock_guard g(g_lock);
  Resets()[name] = std::move(reset);
}

void Singletons::ResetAll() {
  std::map<std::string, std::function<void()>> copy;
  {
    std::lock_guard g(g_lock);
    // Resets run on a copy with the lock released, since one that calls Register would otherwise
    // deadlock on g_lock.
    copy = Resets();
  }
  for (auto& [name, fn] : copy) Guarded(fn);
}

bool Singletons::Reset(const std::string& name) {
  std::function<void()> fn;
  {
    std::lock_guard g(g_lock);
    auto it = Resets().find(name);
    if (it == Resets().end()) return false;
    fn = it->second;
  }
  Guarded(fn);
  return true;
}

}  // namespace engine
