#pragma once
// The hidden owner of the online log queue: asks the product's web server once per run whether online
// logging is on and, when it is, sends the queue every second as one encrypted, signed batch. This
// product's record entry point discards records, so the queue stays empty.
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "framework/logging/abstract_logger.h"
#include "framework/logging/online/log_data.h"
#include "framework/logging/online/online_logger_crypto.h"

namespace engine {
class SceneObject;
}

namespace KivUtils::Common::Logging::Online {

class InternalOnlineLogger : public engine::Component {
 public:
  // Creates the hidden object "OnlineLogger" (kept across scene loads) with the logger, once.
  static void Init();
  static InternalOnlineLogger* Instance();
  static engine::SceneObject* Host();

  // The record entry point; in this product a record is discarded here.
  static void Log(const std::string& message, const std::vector<std::string>& tags, LogLevel level,
                  const std::string& stackTrace);
  static void LogException(const std::exception& ex, const std::vector<std::string>* tags, LogLevel level);

  // Builds a record and appends it to the queue (any thread).
  void WriteLog(const std::string& message, const std::vector<std::string>& tags, LogLevel level,
                const std::string& stackTrace);
  // The current stack with its first linesToIgnore lines removed.
  static std::string GetFilteredStackTrace(int linesToIgnore);
  // The same rule on a given trace.
  static std::string FilterStackTrace(const std::string& trace, int linesToIgnore);

  std::string UUID;
  std::string ProductID;
  bool IsQuitting = false;
  bool CanSend = false;
  std::optional<OnlineLoggerCrypto> Crypto;

  // The installation identifier: the second element of the stored "OnlineLogger" entry when it is not
  // blank, else a new GUID for this run.
  static std::string InstallationId();
  std::size_t UnsentCount() const;
  // The most records kept while they cannot be sent; past it the oldest go (counted, said once).
  static constexpr std::size_t MAX_UNSENT = 10000;
  // The records dropped so, this run.
  std::uint64_t DroppedCount() const;
  // The limit of one batch's sending.
  static constexpr int POST_TIMEOUT_SECONDS = 30;

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine SwitchRequest();
  engine::Routine SendingLoop();
  void OnQuit();
  std::vector<LogData> Unsent;
  mutable std::mutex unsentLock_;
  std::uint64_t dropped_ = 0;
  std::uint64_t quitToken_ = 0;
  bool subscribedQuit_ = false;
};
ENGINE_COMPONENT(InternalOnlineLogger, engine::Component)

}  // namespace KivUtils::Common::Logging::Online
