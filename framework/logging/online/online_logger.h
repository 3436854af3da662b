#pragma once
// The logger front's online back-end: messages tagged "SAVE_FILE" go to the internal online logger.
#include "framework/logging/abstract_logger.h"

namespace KivUtils::Common::Logging::Online {

class OnlineLogger : public FilteredLogger {
 public:
  using AbstractLogger::LogError;
  using AbstractLogger::LogException;
  using AbstractLogger::LogWarning;
  using AbstractLogger::Log;

  // Prepares the internal logger once; a second call only warns.
  static void InitializeInternalLogger();
  static bool InternalLoggerInitialized();

  OnlineLogger();
  // False (and, unless silent, an error) when the internal logger was not prepared: the back-end then
  // handles no tags.
  bool CheckinInit(bool silent);

  void LogError(const TagList& tags, const LogText& message, const engine::SceneObject* context) override;
  void LogException(const TagList& tags, const std::exception& exception, const engine::SceneObject* context) override;
  void LogWarning(const TagList& tags, const LogText& message, const engine::SceneObject* context) override;
  void Log(const TagList& tags, const LogText& message, const engine::SceneObject* context) override;
};

}  // namespace KivUtils::Common::Logging::Online
