#pragma once
// The addresses of the outside services, read from the text resource "NetworkConfig": host names with an
// optional port ("name[:port]"), never raw IP addresses, so that a build can point them anywhere and tests
// can pin them to loopback.
#include <optional>
#include <string>
#include <vector>

namespace KivUtils::Data {

struct NetworkConfig {
  // The product's own web server ("/VERSIONS/CHECKER", "/uploads/LOGGER").
  std::string webServer;
  // The API server's base address, ending with "/".
  std::string apiBaseUrl;
  // The hosts of the five other connectivity probes, in probe order.
  std::vector<std::string> probeHosts;

  // The configuration of this run: the resource, read once; an unusable one is logged and gives empty
  // entries (requests to them fail, nothing is sent anywhere else).
  static const NetworkConfig& Current();
  // Replaces the configuration for the rest of the run (tests point it at their loopback servers).
  static void Set(NetworkConfig config);
  // Reads a configuration document; none, with the reason in error, when it is not usable.
  static std::optional<NetworkConfig> Parse(const std::string& json, std::string* error);
  // True for "name" or "name:port" where name is a host name (letters, digits, "-" and "." labels) and not
  // an IP address.
  static bool IsHostEntry(const std::string& entry);
  // The origin ("https://host:port") of an absolute address, empty when it has none.
  static std::string Origin(const std::string& url);
};

}  // namespace KivUtils::Data
