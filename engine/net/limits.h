#pragma once
// The limits every web request of the engine runs under, kept in one place. A request never hangs:
// it always has a connect time-out and an overall time-out (overallTimeoutSeconds unless the request
// sets its own, shorter or longer, never none), and it is aborted when it moves fewer than
// lowSpeedBytesPerSecond for lowSpeedSeconds in a row ("Request timeout"): a server that drips a byte
// at a time ends like a silent one. A body held in memory is capped; a download to a file is bounded by
// the free-space check instead.
#include <cstdint>

namespace engine {

struct NetLimits {
  int connectTimeoutSeconds = 15;
  // A real transfer, even on a poor mobile link, stays above this floor.
  int lowSpeedBytesPerSecond = 1024;
  int lowSpeedSeconds = 20;
  std::int64_t maxBodyBytes = std::int64_t{32} * 1024 * 1024;
  int overallTimeoutSeconds = 120;
};

class NetDefaults {
 public:
  static NetLimits limits();
  // Values below 1 fall back to the defaults above. Applies to requests started from now on.
  static void SetLimits(const NetLimits& limits);
};

}  // namespace engine
