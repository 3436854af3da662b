#pragma once
// Where web requests may connect. A pin sends every request for host:port to a loopback port instead
// (the name is kept for TLS and the Host header, so certificates are checked against it). In
// loopback-only mode (tests) no name is ever looked up: a request reaches only pinned names, "localhost"
// and names under ".localhost" (which libcurl answers itself) and loopback addresses; anything else fails
// before a lookup with "Cannot resolve destination host".
#include <string>

namespace engine {

class HostRules {
 public:
  // Requests for host:port connect to 127.0.0.1:loopbackPort from now on.
  static void Pin(const std::string& host, int port, int loopbackPort);
  static void ClearPins();
  static void SetLoopbackOnly(bool on);
  static bool loopbackOnly();
};

}  // namespace engine
