/*
 * Errors the engine throws, all reachable through one base so that a single catch of Exception
 * handles them. Each class overrides kind() with its own name, which Log::Exception puts in front
 * of what() when it logs. The argument errors build their final text in ArgumentException, while
 * the others pass their message to the base unchanged.
 */
#pragma once
// The engine's exception hierarchy: caller errors and broken configuration, with fixed English messages.
#include <map>
#include <stdexcept>
#include <string>

namespace engine {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  // Extra values a catcher may attach (a logger stores the message's tags here).
  std::map<std::string, std::string> data;
  // Returns a string literal, so the pointer stays valid after the exception is gone. A new
  // subclass that doesn't override it is logged under its parent's name.
  virtual const char* kind() const noexcept { return "Exception"; }
};

// A bad argument; names the argument.
class ArgumentException : public Exception {
 public:
  // The base is initialised first, so paramName is still intact when the text is built and is
  // moved from only afterwards. ("Bad", "x") gives what() "Bad (Parameter 'x')" and bareMessage()
  // "Bad"; with an empty name both are "Bad".
  ArgumentException(const std::string& message, std::string paramName = {})
      : Exception(paramName.empty() ? message : message + " (Parameter '" + paramName + "')"),
        paramName_(std::move(paramName)), bareMessage_(message) {}
  const std::string& paramName() const { return paramName_; }
  const std::string& bareMessage() const { return bareMessage_; }
  const char* kind() const noexcept override { return "ArgumentException"; }

 private:
  std::string paramName_;
  std::string bareMessage_;
};

class ArgumentNullException : public ArgumentException {
 public:
  // The name comes first here and the message second, the reverse of ArgumentException.
  explicit ArgumentNullException(std::string paramName, const std::string& message = "Value cannot be null.")
      : ArgumentException(message, std::move(paramName)) {}
  const char* kind() const noexcept override { return "ArgumentNullException"; }
};

class ArgumentOutOfRangeException : public ArgumentException {
 public:
  explicit ArgumentOutOfRangeException(std::string paramName,
                                       const std::string& message = "Specified argument was out of the range of valid values.")
      : ArgumentException(message, std::move(paramName)) {}
  const char* kind() const noexcept override { return "ArgumentOutOfRangeException"; }
};

class InvalidOperationException : public Exception {
 public:
  using Exception::Exception;
  const char* kind() const noexcept override { return "InvalidOperationException"; }
};

// Use of a reference whose target is gone.
class NullReferenceException : public Exception {
 public:
  explicit NullReferenceException(const std::string& message = "Object reference not set to an instance of an object.")
      : Exception(message) {}
  const char* kind() const noexcept override { return "NullReferenceException"; }
};

class FormatException : public Exception {
 public:
  using Exception::Exception;
  const char* kind() const noexcept override { return "FormatException"; }
};

class IOException : public Exception {
 public:
  using Exception::Exception;
  const char* kind() const noexcept override { return "IOException"; }
};

class NotSupportedException : public Exception {
 public:
  using Exception::Exception;
  const char* kind() const noexcept override { return "NotSupportedException"; }
};

}  // namespace engine
