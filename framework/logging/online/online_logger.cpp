/*
 * Forwards messages from the logging front to the internal online logger. InitializeInternalLogger
 * sets a process-wide flag and must run before an OnlineLogger is constructed, because the
 * constructor and each logging method test that flag through CheckinInit. Null messages are
 * dropped, and errors tagged CRITICAL are passed on with the higher level.
 */
#include "framework/logging/online/online_logger.h"

#include <atomic>

#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "framework/logging/online/internal_online_logger.h"

namespace KivUtils::Common::Logging::Online {
namespace {

std::atomic<bool> g_initialized{false};

const bool kReset = [] {
  engine::Singletons::Register("KivUtils.OnlineLogger", [] { g_initialized = false; });
  return true;
}();

LogLevel ErrorLevel(const TagList& tags) { return tags.Contains(CommonTags::CRITICAL) ? LogLevel::CRITICAL : LogLevel::ERROR; }

}  // namespace

void OnlineLogger::InitializeInternalLogger() {
  // The exchange sets the flag and reads its old value in one step, so of two simultaneous callers
  // only one goes on to Init.
  if (g_initialized.exchange(true)) {
    engine::Log::Warning("Internal logger already initialized");
    return;
  }
  InternalOnlineLogger::Init();
}

bool OnlineLogger::InternalLoggerInitialized() { return g_initialized; }

// The missing set-up is reported once here; the logging methods make the same check silently.
OnlineLogger::OnlineLogger() : FilteredLogger({CommonTags::FILE_TAG}) { CheckinInit(false); }

bool OnlineLogger::CheckinInit(bool silent) {
  if (g_initialized) return true;
  if (!silent) engine::Log::Error("InternalLogger not initialized, call OnlineLogger.InitializeInternalLogger() first");
  // Nothing in this class puts the file tag back, so an instance made too early stays without tags
  // after a later InitializeInternalLogger.
  SetHandledTags({});
  return false;
}

void OnlineLogger::Log(const TagList& tags, const LogText& message, const engine::SceneObject*) {
  if (CheckinInit(true) && !message.isNull()) InternalOnlineLogger::Log(message.str(), tags.items(), LogLevel::INFO, {});
}

void OnlineLogger::LogWarning(const TagList& tags, const LogText& message, const engine::SceneObject*) {
  if (CheckinInit(true) && !message.isNull())
    InternalOnlineLogger::Log(message.str(), tags.items(), LogLevel::WARNING, {});
}

void OnlineLogger::LogError(const TagList& tags, const LogText& message, const engine::SceneObject*) {
  if (CheckinInit(true) && !message.isNull())
    InternalOnlineLogger::Log(message.str(), tags.items(), ErrorLevel(tags), {});
}

void OnlineLogger::LogException(const TagList& tags, const std::exception& exception, const engine::SceneObject*) {
  if (CheckinInit(true)) InternalOnlineLogger::LogException(exception, &tags.items(), ErrorLevel(tags));
}

}  // namespace KivUtils::Common::Logging::Online
