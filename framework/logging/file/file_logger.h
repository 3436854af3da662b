#pragma once
// The back-end that writes log files: every message to the general file, and messages with chosen
// tags also to the writers registered for those tags.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"
#include "framework/logging/abstract_logger.h"
#include "framework/logging/file/log_file_writer.h"

namespace KivUtils::Common::Logging::File {

class FileLogger : public UnfilteredLogger {
 public:
  using AbstractLogger::LogError;
  using AbstractLogger::LogException;
  using AbstractLogger::LogWarning;
  using AbstractLogger::Log;

  // Opens the general log file at once.
  FileLogger();
  ~FileLogger() override;

  template <class T>
  bool RegisterWriter();
  // Registers the writer that constructor makes of param; false when param is none.
  template <class TParam, class T>
  bool RegisterWriter(const TParam& param, const std::function<std::shared_ptr<T>(const TParam&)>& constructor);
  template <class T>
  bool VerifyWriterType();
  bool ProcessNewWriter(const std::shared_ptr<LogFileWriter>& writer);
  // Takes the first writer of type T off every tag; the writer itself stays open.
  template <class T>
  bool RemoveWriter();

  static TagList AddTag(const TagList& existingTags, const std::string& tag);

  void LogError(const TagList& tags, const LogText& message, const engine::SceneObject* context) override;
  void LogException(const TagList& tags, const std::exception& exception, const engine::SceneObject* context) override;
  void LogWarning(const TagList& tags, const LogText& message, const engine::SceneObject* context) override;
  void Log(const TagList& tags, const LogText& message, const engine::SceneObject* context) override;
  void Dispose() override;

  const std::shared_ptr<DefaultFileWriter>& defaultFileWriter() const { return defaultWriter_; }
  // The writers listed under a tag, in registration order.
  std::vector<std::shared_ptr<LogFileWriter>> WritersOf(const std::string& tag) const;

 private:
  enum class Verdict { Ok, IsDefault, AlreadyThere };
  template <class T>
  Verdict VerifyLocked() const;
  // Verifies again and adds; the first check ran before the writer was made, with the lock released,
  // because making a writer opens its file and may log.
  template <class T>
  bool AddMade(const std::shared_ptr<T>& writer);
  bool ProcessNewWriterLocked(const std::shared_ptr<LogFileWriter>& writer);

  mutable std::mutex lock_;  // guards writersByTags_
  std::map<std::string, std::vector<std::shared_ptr<LogFileWriter>>> writersByTags_;
  std::shared_ptr<DefaultFileWriter> defaultWriter_;
};

namespace detail {
template <class P>
bool IsNone(const P& p) {
  if constexpr (std::is_pointer_v<P> || std::is_same_v<P, std::nullptr_t>) return p == nullptr;
  else if constexpr (requires { p == nullptr; }) return p == nullptr;
  else if constexpr (requires { p.has_value(); }) return !p.has_value();
  else return false;
}
}  // namespace detail

template <class T>
FileLogger::Verdict FileLogger::VerifyLocked() const {
  if constexpr (std::is_same_v<T, DefaultFileWriter>) return Verdict::IsDefault;
  for (const auto& [tag, writers] : writersByTags_)
    for (const auto& w : writers)
      if (dynamic_cast<const T*>(w.get())) return Verdict::AlreadyThere;
  return Verdict::Ok;
}

template <class T>
bool FileLogger::VerifyWriterType() {
  Verdict v;
  {
    std::lock_guard g(lock_);
    v = VerifyLocked<T>();
  }
  if (v == Verdict::IsDefault) engine::Log::Error("DefaultFileWriter cannot be registered");
  return v == Verdict::Ok;
}

template <class T>
bool FileLogger::AddMade(const std::shared_ptr<T>& writer) {
  if (!writer) return false;
  bool added = false;
  bool noTags = false;
  {
    std::lock_guard g(lock_);
    if (VerifyLocked<T>() != Verdict::Ok) return false;
    noTags = !writer->HandledTags().has_value();
    if (!noTags) added = ProcessNewWriterLocked(writer);
  }
  if (noTags) engine::Log::Warning("Custom file writers must have non null HandledTags");
  return added;
}

template <class T>
bool FileLogger::RegisterWriter() {
  static_assert(std::is_base_of_v<LogFileWriter, T>, "a file writer derives from LogFileWriter");
  if (!VerifyWriterType<T>()) return false;
  return AddMade(std::make_shared<T>());
}

template <class TParam, class T>
bool FileLogger::RegisterWriter(const TParam& param, const std::function<std::shared_ptr<T>(const TParam&)>& constructor) {
  static_assert(std::is_base_of_v<LogFileWriter, T>, "a file writer derives from LogFileWriter");
  if (detail::IsNone(param) || !constructor) return false;
  if (!VerifyWriterType<T>()) return false;
  return AddMade(constructor(param));
}

template <class T>
bool FileLogger::RemoveWriter() {
  if constexpr (std::is_same_v<T, DefaultFileWriter>) return false;
  std::lock_guard g(lock_);
  bool removed = false;
  for (auto it = writersByTags_.begin(); it != writersByTags_.end();) {
    auto& set = it->second;
    auto w = std::find_if(set.begin(), set.end(), [](const auto& x) { return dynamic_cast<const T*>(x.get()) != nullptr; });
    if (w != set.end()) {
      set.erase(w);
      removed = true;
    }
    it = set.empty() ? writersByTags_.erase(it) : std::next(it);
  }
  return removed;
}

}  // namespace KivUtils::Common::Logging::File
