#pragma once
// The limits every web request of the engine runs under, kept in one place. A request never hangs:
// it always has a connect time-out and is aborted when it moves fewer than lowSpeedBytesPerSecond
// for lowSpeedSeconds in a row ("Request timeout"), even when its overall time-out is 0 (no limit).
// A body held in memory is capped; a download to a file is bounded by the free-space check instead.
#include <cstdint>

namespace engine {

struct NetLimits {
  int connectTimeoutSeconds = 15;
  int lowSpeedBytesPerSecond = 1;
  int lowSpeedSeconds = 30;
  std::int64_t maxBodyBytes = std::int64_t{32} * 1024 * 1024;
};

class NetDefaults {
 public:
  static NetLimits limits();
  // Values below 1 fall back to the defaults above. Applies to requests started from now on.
  static void SetLimits(const NetLimits& limits);
};

}  // namespace engine
