#pragma once
// The platform log: five kinds of message and an event raised synchronously on the thread that wrote.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
const char* LogTypeName(LogType t);

class Log {
 public:
  using Listener = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;
  using Token = std::uint64_t;

  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Assert(std::string_view message);
  static void Exception(const std::exception& e);
  // Logs whatever is currently being handled (inside a catch block).
  static void CurrentException();
  static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

  // Listeners run on the writing thread, with no lock held, so they may log again.
  static Token AddListener(Listener l);
  static void RemoveListener(Token t);
  static void RemoveAllListeners();

  // Copies of messages to standard error, from this kind upwards (Log = all, Error = errors only).
  static void SetEcho(bool on, LogType minimum = LogType::Log);
};

// Runs fn, and logs an exception it throws instead of letting it through: used at every place the
// engine calls into component code, so one failing callback never stops the frame.
template <class F>
void Guarded(F&& fn) noexcept {
  try {
    fn();
  } catch (...) {
    Log::CurrentException();
  }
}

}  // namespace engine
