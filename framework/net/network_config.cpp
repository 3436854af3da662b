/*
 * Loads and checks the service addresses and keeps one configuration for the process. Current()
 * reads the resource on first use and has Parse() check it, which sends each host through
 * IsHostEntry(); Set() puts another in its place. Both work on g_config under g_lock.
 */
#include "framework/net/network_config.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <mutex>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/singletons.h"

namespace KivUtils::Data {
namespace {

std::mutex g_lock;
std::optional<NetworkConfig> g_config;

// Exists for its initializer, which registers the reset at program start; after a reset, the next
// Current() reads the resource again.
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.NetworkConfig", [] {
    std::lock_guard g(g_lock);
    g_config.reset();
  });
  return true;
}();

bool IsIpLiteral(const std::string& host) {
  if (host.find(':') != std::string::npos || host.find('[') != std::string::npos) return true;
  // Only digits and dots: an IPv4 address (or a number, which no host name is either).
  bool digitsAndDots = !host.empty();
  for (char c : host) digitsAndDots = digitsAndDots && (std::isdigit(static_cast<unsigned char>(c)) || c == '.');
  return digitsAndDots;
}

std::string HostOfUrl(const std::string& url) {
  const auto scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  const auto start = scheme + 3;
  const auto end = url.find_first_of("/?#", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

bool NetworkConfig::IsHostEntry(const std::string& entry) {
  if (entry.empty() || entry.size() > 260) return false;
  std::string host = entry;
  // Splits at the last colon, so "::1" becomes port "1" and host ":", which IsIpLiteral() then
  // refuses.
  if (const auto colon = entry.rfind(':'); colon != std::string::npos) {
    const std::string port = entry.substr(colon + 1);
    // At most five digits reach stoi below, so it can't overflow; "99999" gets that far and fails
    // the range check.
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    if (std::stoi(port) < 1 || std::stoi(port) > 65535) return false;
    host = entry.substr(0, colon);
  }
  if (host.empty() || IsIpLiteral(host) || host.front() == '.' || host.front() == '-') return false;
  for (char c : host) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.')) return false;
  }
  return host.find("..") == std::string::npos;
}

std::string NetworkConfig::Origin(const std::string& url) {
  const auto scheme = url.find("://");
  const std::string host = HostOfUrl(url);
  if (scheme == std::string::npos || host.empty()) return {};
  return url.substr(0, scheme + 3) + host;
}

std::optional<NetworkConfig> NetworkConfig::Parse(const std::string& json, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<NetworkConfig> {
    if (error) *error = why;
    return std::nullopt;
  };
  // With exceptions switched off, malformed text comes back as a discarded value instead of being
  // thrown.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  NetworkConfig c;
  auto text = [&](const char* key, std::string& out) {
    if (!doc.contains(key) || !doc[key].is_string()) return false;
    out = doc[key].get<std::string>();
    return true;
  };
  if (!text("webServer", c.webServer) || !IsHostEntry(c.webServer))
    return fail("\"webServer\" must be a host name with an optional port");
  // The prefix test runs before back(), which needs a string that isn't empty.
  if (!text("apiBaseUrl", c.apiBaseUrl) || c.apiBaseUrl.rfind("https://", 0) != 0 || c.apiBaseUrl.back() != '/' ||
      !IsHostEntry(HostOfUrl(c.apiBaseUrl)))
    return fail("\"apiBaseUrl\" must be an https address on a host name, ending with \"/\"");
  if (!doc.contains("probeHosts") || !doc["probeHosts"].is_array() || doc["probeHosts"].size() != 5)
    return fail("\"probeHosts\" must list five host names");
  for (const auto& h : doc["probeHosts"]) {
    if (!h.is_string() || !IsHostEntry(h.get<std::string>()))
      return fail("\"probeHosts\" must list five host names");
    c.probeHosts.push_back(h.get<std::string>());
  }
  return c;
}

// The reference points into g_config, so a later Set() changes what it shows, and a reset ends its
// life.
const NetworkConfig& NetworkConfig::Current() {
  std::lock_guard g(g_lock);
  if (!g_config) {
    NetworkConfig empty;
    empty.probeHosts.assign(5, std::string());
    // The empty entries are stored before anything is read, so a missing or bad resource is logged
    // once and not tried again. The five blank hosts keep the count that Parse() demands.
    g_config = empty;
    if (!engine::Resources::Exists<engine::TextAsset>("NetworkConfig")) {
      engine::Log::Error("NetworkConfig is missing; no outside service can be reached.");
    } else if (auto asset = engine::Resources::Load<engine::TextAsset>("NetworkConfig")) {
      std::string why;
      if (auto parsed = Parse(asset->text, &why)) g_config = std::move(*parsed);
      else engine::Log::Error("NetworkConfig is not usable: " + why);
    }
  }
  return *g_config;
}

void NetworkConfig::Set(NetworkConfig config) {
  std::lock_guard g(g_lock);
  g_config = std::move(config);
}

}  // namespace KivUtils::Data
