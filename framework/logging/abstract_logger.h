#pragma once
// The back-end side of the logger front: message texts, tag lists, the abstract back-end and the
// three stock back-ends (platform log, every message, messages with chosen tags).
#include <charconv>
#include <concepts>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {
class SceneObject;
}

namespace KivUtils::Common::Logging {

// The message of a log call: any text, a number, or null (written "null").
class LogText {
 public:
  LogText() = default;
  LogText(std::nullptr_t) {}
  LogText(const char* text) {
    if (text) text_ = text;
  }
  LogText(std::string text) : text_(std::move(text)) {}
  LogText(std::string_view text) : text_(std::string(text)) {}
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  LogText(T value) : text_(NumberText(value)) {}

  bool isNull() const { return !text_.has_value(); }
  // The text form: the text itself, or "null".
  std::string str() const { return text_ ? *text_ : std::string("null"); }

 private:
  template <class T>
  static std::string NumberText(T value);
  std::optional<std::string> text_;
};

// The tags of a message, in order. One tag converts to a list of one; no tags is an empty list.
class TagList {
 public:
  TagList() = default;
  TagList(std::initializer_list<std::string> tags) : tags_(tags) {}
  TagList(std::vector<std::string> tags) : tags_(std::move(tags)) {}
  TagList(const char* tag) {
    if (tag) tags_.emplace_back(tag);
  }
  TagList(std::string tag) { tags_.push_back(std::move(tag)); }
  TagList(std::string_view tag) { tags_.emplace_back(tag); }

  const std::vector<std::string>& items() const { return tags_; }
  bool empty() const { return tags_.empty(); }
  std::size_t size() const { return tags_.size(); }
  auto begin() const { return tags_.begin(); }
  auto end() const { return tags_.end(); }
  const std::string& operator[](std::size_t i) const { return tags_[i]; }
  bool Contains(std::string_view tag) const;
  bool operator==(const TagList&) const = default;

 private:
  std::vector<std::string> tags_;
};

// Constant tags shared by several areas.
struct CommonTags {
  // Messages of save documents.
  static constexpr const char* FILE_TAG = "SAVE_FILE";
  // Marks an error as critical for the online log.
  static constexpr const char* CRITICAL = "CRITICAL";
};

// The syslog severities, used by the online log records.
enum class LogLevel : std::int32_t {
  EMERGENCY = 0,
  ALERT = 1,
  CRITICAL = 2,
  ERROR = 3,
  WARNING = 4,
  NOTICE = 5,
  INFO = 6,
  DEBUG = 7,
};

// Marks a class that logs only through KIVLogger; it has no run-time behaviour.
struct MustUseKIVLoggerAttribute {};

// Per-thread switch that stops the front from capturing what this thread writes to the platform log.
class CaptureGuard {
 public:
  static bool IgnoreCapture();
  static void SetIgnoreCapture(bool on);

  // Sets the switch for one scope and puts back what was there before.
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    bool previous_;
  };
};

// The text form of an exception, as log files and the online log write it.
std::string ExceptionText(const std::exception& e);

// Base of every back-end. A single tag is passed as a list of one (TagList converts it).
class AbstractLogger {
 public:
  virtual ~AbstractLogger() = default;

  virtual void LogError(const TagList& tags, const LogText& message, const engine::SceneObject* context) = 0;
  virtual void LogException(const TagList& tags, const std::exception& exception, const engine::SceneObject* context) = 0;
  virtual void LogWarning(const TagList& tags, const LogText& message, const engine::SceneObject* context) = 0;
  virtual void Log(const TagList& tags, const LogText& message, const engine::SceneObject* context) = 0;
  virtual bool CanHandle(const TagList& tags, bool isCapture) const = 0;
  // "[A][B] message", or the message alone with no tags.
  virtual std::string WriteTag(const TagList& tags, const LogText& message) const;
  virtual void Dispose() {}

  // The forms without a context object.
  void LogError(const TagList& tags, const LogText& message) { LogError(tags, message, nullptr); }
  void LogException(const TagList& tags, const std::exception& e) { LogException(tags, e, nullptr); }
  void LogWarning(const TagList& tags, const LogText& message) { LogWarning(tags, message, nullptr); }
  void Log(const TagList& tags, const LogText& message) { Log(tags, message, nullptr); }
};

// A back-end that takes every message, captured ones included.
class UnfilteredLogger : public AbstractLogger {
 public:
  using AbstractLogger::LogError;
  using AbstractLogger::LogException;
  using AbstractLogger::LogWarning;
  using AbstractLogger::Log;
  bool CanHandle(const TagList& tags, bool isCapture) const override;
};

// A back-end that takes the messages carrying at least one of its tags (exact letters).
class FilteredLogger : public AbstractLogger {
 public:
  using AbstractLogger::LogError;
  using AbstractLogger::LogException;
  using AbstractLogger::LogWarning;
  using AbstractLogger::Log;
  explicit FilteredLogger(std::vector<std::string> handledTags);
  bool CanHandle(const TagList& tags, bool isCapture) const override;

  const std::vector<std::string>& HandledTags() const { return handledTags_; }
  void SetHandledTags(std::vector<std::string> tags) { handledTags_ = std::move(tags); }

 private:
  std::vector<std::string> handledTags_;
};

// Writes to the platform log. It refuses captured messages, which came from there.
class DefaultLogger : public AbstractLogger {
 public:
  using AbstractLogger::LogError;
  using AbstractLogger::LogException;
  using AbstractLogger::LogWarning;
  using AbstractLogger::Log;
  void LogError(const TagList& tags, const LogText& message, const engine::SceneObject* context) override;
  void LogException(const TagList& tags, const std::exception& exception, const engine::SceneObject* context) override;
  void LogWarning(const TagList& tags, const LogText& message, const engine::SceneObject* context) override;
  void Log(const TagList& tags, const LogText& message, const engine::SceneObject* context) override;
  bool CanHandle(const TagList& tags, bool isCapture) const override;
};

template <class T>
std::string LogText::NumberText(T value) {
  // Shortest text that reads back as the same value, without the locale.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

}  // namespace KivUtils::Common::Logging
