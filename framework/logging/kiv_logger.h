#pragma once
// The one logging front of the process: tagged messages go to every registered back-end that takes
// them, and whatever anyone writes to the platform log is captured and routed the same way.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/log.h"
#include "framework/logging/abstract_logger.h"
#include "framework/logging/file/file_logger.h"

namespace KivUtils::Common::Logging {

class KIVLogger {
 public:
  using LoggerList = std::vector<std::shared_ptr<AbstractLogger>>;

  // Creates the front (platform capture, file logger, default and file back-ends) once.
  static void Init();
  static std::shared_ptr<KIVLogger> Instance();

  static void RegisterLogger(const std::shared_ptr<AbstractLogger>& logger);
  static void RemoveLogger(const std::shared_ptr<AbstractLogger>& logger);
  template <class T>
  static void RemoveLogger();

  template <class TWriter>
  static void RegisterFileWriter();
  template <class TParam, class TWriter>
  static void RegisterFileWriter(const TParam& param, const std::function<std::shared_ptr<TWriter>(const TParam&)>& factoryMethod);
  template <class TWriter>
  static bool RemoveFileWriter();

  // Logging, each level with or without a context object; one tag converts to a list of one.
  static void Log(const LogText& message, const TagList& tags = {}, bool isCapture = false);
  static void Log(const LogText& message, const engine::SceneObject* context, const TagList& tags = {}, bool isCapture = false);
  static void LogWarning(const LogText& message, const TagList& tags = {}, bool isCapture = false);
  static void LogWarning(const LogText& message, const engine::SceneObject* context, const TagList& tags = {},
                         bool isCapture = false);
  static void LogError(const LogText& message, const TagList& tags = {}, bool isCapture = false);
  static void LogError(const LogText& message, const engine::SceneObject* context, const TagList& tags = {},
                       bool isCapture = false);
  static void LogException(const std::exception& exception, const TagList& tags = {}, bool isCapture = false);
  static void LogException(const std::exception& exception, const engine::SceneObject* context, const TagList& tags = {},
                           bool isCapture = false);

  // The back-ends now registered, in order.
  static LoggerList Loggers();
  static std::shared_ptr<File::FileLogger> GetFileLogger();

  ~KIVLogger();

 private:
  KIVLogger();
  void Complete(const std::shared_ptr<KIVLogger>& self);
  void Capture(const std::string& message, engine::LogType type);
  template <class F>
  void Dispatch(const TagList& tags, bool isCapture, F&& call) const;
  void Register(const std::shared_ptr<AbstractLogger>& logger);
  void Remove(const std::shared_ptr<AbstractLogger>& logger);
  static void Reset();
  friend struct KIVLoggerAccess;

  // Dispatch reads an immutable list that edits replace whole, so it takes no lock.
  std::atomic<std::shared_ptr<const LoggerList>> loggers_;
  std::mutex editLock_;
  std::shared_ptr<File::FileLogger> fileLogger_;
  engine::Log::Token captureToken_ = 0;
};

template <class T>
void KIVLogger::RemoveLogger() {
  if constexpr (std::is_same_v<T, DefaultLogger>) engine::Log::Warning("Removing default logger");
  for (const auto& l : Loggers())
    if (std::dynamic_pointer_cast<T>(l)) RemoveLogger(l);
}

template <class TWriter>
void KIVLogger::RegisterFileWriter() {
  auto file = GetFileLogger();
  if (!file || !file->RegisterWriter<TWriter>()) engine::Log::Error("File writer not registered");
}

template <class TParam, class TWriter>
void KIVLogger::RegisterFileWriter(const TParam& param, const std::function<std::shared_ptr<TWriter>(const TParam&)>& factoryMethod) {
  auto file = GetFileLogger();
  if (!file) return;
  // On refusal the file logger is offered to the front again, which reports it if it is there already.
  if (!file->RegisterWriter<TParam, TWriter>(param, factoryMethod)) RegisterLogger(file);
}

template <class TWriter>
bool KIVLogger::RemoveFileWriter() {
  auto file = GetFileLogger();
  const bool ok = file && file->RemoveWriter<TWriter>();
  if (!ok) engine::Log::Error("File writer not registered");
  return ok;
}

}  // namespace KivUtils::Common::Logging
