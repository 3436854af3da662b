/*
 * Stamps log records with the current time and turns a batch of them into JSON text.
 */
#include "framework/logging/online/log_data.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace KivUtils::Common::Logging::Online {

std::int32_t LogData::TimestampNow() {
  const std::int64_t seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return static_cast<std::int32_t>(seconds);
}

std::string LogDataContainer::ToJson() const {
  // The ordered type keeps keys in the order of insertion, whereas plain nlohmann::json would sort
  // them.
  nlohmann::ordered_json records = nlohmann::ordered_json::array();
  for (const auto& r : logs) {
    nlohmann::ordered_json o;
    o["uuid"] = r.uuid;
    o["productID"] = r.productID;
    o["message"] = r.message;
    o["tags"] = r.tags;
    o["level"] = r.level;
    o["stackTrace"] = r.stackTrace;
    o["PID"] = r.PID;
    o["timestamp"] = r.timestamp;
    o["NOnce"] = r.NOnce;
    o["Version"] = r.Version;
    records.push_back(std::move(o));
  }
  nlohmann::ordered_json batch;
  batch["logs"] = std::move(records);
  // The indent of -1 gives a single line. With the default error handler, invalid UTF-8 would
  // throw here instead of being replaced.
  return batch.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace KivUtils::Common::Logging::Online
