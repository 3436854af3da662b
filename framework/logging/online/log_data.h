#pragma once
// One record of the online log and the batch that carries several, in their wire form: compact JSON with
// the keys in this order, always valid UTF-8.
#include <cstdint>
#include <string>
#include <vector>

namespace KivUtils::Common::Logging::Online {

struct LogData {
  std::string uuid;
  std::string productID;
  std::string message;
  std::vector<std::string> tags;
  std::int32_t level = 0;
  std::string stackTrace;
  std::int32_t PID = 0;
  std::int32_t timestamp = 0;
  std::string NOnce;
  std::string Version = "1.0.0";

  // Whole seconds since 1970-01-01 UTC, computed in 64 bits, then narrowed.
  static std::int32_t TimestampNow();
};

struct LogDataContainer {
  std::vector<LogData> logs;
  // {"logs":[{...}, ...]} with no spaces; invalid UTF-8 in a text is replaced, never sent as is.
  std::string ToJson() const;
};

}  // namespace KivUtils::Common::Logging::Online
