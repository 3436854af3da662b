/*
 * Sends each message to standard error, if the echo settings let it through, and then to every
 * listener in the order they were added. The listener list is never changed in place: an edit
 * copies it under EditLock, changes the copy and swaps the pointer. A writer loads the pointer
 * once and walks that snapshot, so listeners may log, add or remove listeners from inside a
 * callback.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/exceptions.h"

namespace engine {
namespace {

struct Entry {
  Log::Token token;
  // Held by shared pointer so that copying the list for an edit doesn't copy the callables.
  std::shared_ptr<const Log::Listener> fn;
};
using List = std::vector<Entry>;

std::atomic<std::shared_ptr<const List>>& Listeners() {
  // Created on first use, so code that logs during static initialisation finds a valid empty list.
  static std::atomic<std::shared_ptr<const List>> list{std::make_shared<const List>()};
  return list;
}
std::mutex& EditLock() {
  static std::mutex m;
  return m;
}
std::atomic<Log::Token> g_nextToken{0};
std::atomic<bool> g_echo{true};
std::atomic<int> g_echoMin{static_cast<int>(LogType::Log)};

// How severe a kind is, for the echo threshold: Log < Warning < Assert < Error, Exception.
int Severity(LogType t) {
  // The enum's numbers don't follow severity (Error is 0, Log is 3), so they can't be compared
  // directly.
  switch (t) {
    case LogType::Log: return 0;
    case LogType::Warning: return 1;
    case LogType::Assert: return 2;
    case LogType::Error: return 3;
    case LogType::Exception: return 3;
  }
  return 0;
}

}  // namespace

const char* LogTypeName(LogType t) {
  switch (t) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
  // A string_view need not end in a zero, which the %s below relies on, and listeners take
  // std::string.
  std::string msg(message);
  std::string stack(stackTrace);
  if (g_echo.load(std::memory_order_relaxed) && Severity(type) >= Severity(static_cast<LogType>(g_echoMin.load()))) {
    std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), msg.c_str());
  }
  // A listener removed by another thread during this loop can still get this message.
  auto list = Listeners().load();
  for (const auto& e : *list) {
    try {
      (*e.fn)(msg, stack, type);
    } catch (...) {
      // A failing listener must not take the writer down; there is nowhere safe to report it.
    }
  }
}

void Log::Info(std::string_view m) { Write(LogType::Log, m); }
void Log::Warning(std::string_view m) { Write(LogType::Warning, m); }
void Log::Error(std::string_view m) { Write(LogType::Error, m); }
void Log::Assert(std::string_view m) { Write(LogType::Assert, m); }

void Log::Exception(const std::exception& e) {
  const char* kind = "Exception";
  // The engine:: prefix is needed because Exception alone names this method here.
  if (auto* ours = dynamic_cast<const engine::Exception*>(&e)) kind = ours->kind();
  Write(LogType::Exception, std::string(kind) + ": " + e.what());
}

void Log::CurrentException() {
  try {
    // Rethrows the exception being handled to learn its type; with none in flight this would end
    // the process.
    throw;
  } catch (const std::exception& e) {
    Exception(e);
  } catch (...) {
    Write(LogType::Exception, "Exception: unknown exception");
  }
}

Log::Token Log::AddListener(Listener l) {
  std::lock_guard lock(EditLock());
  auto next = std::make_shared<List>(*Listeners().load());
  // Tokens start at 1, so 0 never names a listener.
  Token t = ++g_nextToken;
  next->push_back({t, std::make_shared<const Listener>(std::move(l))});
  Listeners().store(std::move(next));
  return t;
}

void Log::RemoveListener(Token t) {
  std::lock_guard lock(EditLock());
  auto next = std::make_shared<List>(*Listeners().load());
  // An unknown token removes nothing.
  std::erase_if(*next, [t](const Entry& e) { return e.token == t; });
  Listeners().store(std::move(next));
}

void Log::RemoveAllListeners() {
  std::lock_guard lock(EditLock());
  Listeners().store(std::make_shared<const List>());
}

void Log::SetEcho(bool on, LogType minimum) {
  g_echo = on;
  g_echoMin = static_cast<int>(minimum);
}

}  // namespace engine
