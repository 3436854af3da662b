/*
 * Turns the JSON API's answers into typed values. GetAppVersion hands a routine to a detached
 * runner; that routine calls StartRequest, waits for the transfer itself, and then lets
 * FinishRequest copy the outcome and release the request. A successful body goes through
 * ReadEnvelopeHead for status and message, and its "Data" through the converter, which uses
 * Version::Parse. Failures travel as a reason text instead of an exception, and end up as the
 * message of an ERROR response.
 */
#include "framework/net/api_client.h"

#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/web_request.h"
#include "framework/common/detached_routine_runner.h"
#include "framework/net/cert_handler_manager.h"
#include "framework/net/network_config.h"

namespace KivUtils::Data::API {

// ---- version numbers ----

std::optional<Version> Version::Parse(const std::string& text) {
  // Splits at the dots and takes whole decimal parts only: "1.20.3" gives {1, 20, 3}, while
  // "1..2", "1.2b" and "7" give none.
  Version v;
  std::size_t start = 0;
  while (true) {
    const auto dot = text.find('.', start);
    const std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // INT32_MAX has ten digits, so longer parts can be refused unread; what remains fits the
    // 64-bit value and is checked against the 32-bit range below.
    if (part.empty() || part.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc() || ptr != part.data() + part.size() || value < 0 || value > INT32_MAX) return std::nullopt;
    v.components.push_back(static_cast<std::int32_t>(value));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (v.components.size() < 2 || v.components.size() > 4) return std::nullopt;
  return v;
}

std::string Version::ToString() const {
  std::string s;
  for (std::size_t i = 0; i < components.size(); ++i) s += (i ? "." : "") + std::to_string(components[i]);
  return s;
}

// Compares numbers, not text, so 1.10 is above 1.9. Four rounds suffice because Parse admits at
// most four components.
int Version::Compare(const Version& a, const Version& b) {
  for (std::size_t i = 0; i < 4; ++i) {
    const bool hasA = i < a.components.size(), hasB = i < b.components.size();
    if (!hasA && !hasB) return 0;
    if (hasA != hasB) return hasA ? 1 : -1;
    if (a.components[i] != b.components[i]) return a.components[i] < b.components[i] ? -1 : 1;
  }
  return 0;
}

// ---- payload of the version call ----

namespace Converter {

// Missing or null members keep their defaults and are no error; only a wrong JSON type fails the
// read.
std::optional<Responses::ServerVersion> ServerVersionConverter::Read(const nlohmann::json& o, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Responses::ServerVersion> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!o.is_object()) return fail("\"Data\" is not an object");
  Responses::ServerVersion v;
  if (o.contains("Version") && !o["Version"].is_null()) {
    if (!o["Version"].is_string()) return fail("\"Version\" is not a text");
    const std::string text = o["Version"].get<std::string>();
    // A text that Parse refuses also leaves Version empty without failing, so callers must test
    // IsValid() before using the result.
    if (!text.empty() && text != "UNKNOWN") v.Version = Version::Parse(text);
  }
  if (o.contains("URL") && !o["URL"].is_null()) {
    if (!o["URL"].is_string()) return fail("\"URL\" is not a text");
    v.URL = o["URL"].get<std::string>();
  }
  if (o.contains("Size") && !o["Size"].is_null()) {
    if (!o["Size"].is_number_integer()) return fail("\"Size\" is not a whole number");
    v.Size = o["Size"].get<std::int64_t>();
  }
  return v;
}

// Absent values are written as null, which Read takes as absent again.
nlohmann::json ServerVersionConverter::Write(const Responses::ServerVersion& value) {
  nlohmann::json o;
  o["Version"] = value.Version ? nlohmann::json(value.Version->ToString()) : nlohmann::json(nullptr);
  o["URL"] = value.URL ? nlohmann::json(*value.URL) : nlohmann::json(nullptr);
  o["Size"] = value.Size;
  return o;
}

}  // namespace Converter

// ---- client ----

APIClient& APIClient::Instance() {
  // Built on first use. The base address is copied then, so a later change of the configuration
  // does not reach this client.
  static APIClient client = [] {
    APIClient c;
    c.BASE_URL = NetworkConfig::Current().apiBaseUrl;
    return c;
  }();
  return client;
}

int APIClient::RequestTimeoutSeconds(float timeout) {
  // NaN and infinity are caught here, because the cap below could not handle NaN and converting it
  // to int is undefined.
  if (!std::isfinite(timeout) || timeout <= 0) return 0;
  const double rounded = std::nearbyint(static_cast<double>(timeout));
  // Capped at one day before the cast, so a huge value cannot overflow int: 90000 becomes 86400.
  return rounded > 86400 ? 86400 : static_cast<int>(rounded);
}

void APIClient::LogBadBody(const std::string& body) { engine::Log::Error("API response: " + body); }

// Error may be null, status and message may not. Status can already be written when a bad
// "Message" fails the read, so the outputs count only on true.
bool APIClient::ReadEnvelopeHead(const nlohmann::json& doc, APIStatus* status, std::string* message, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!doc.is_object()) return fail("The response is not a JSON object");
  if (!doc.contains("Status")) return fail("The response has no \"Status\"");
  const auto& s = doc["Status"];
  // Only integers match here: 1 is accepted, 1.0 and 2 are refused.
  if (s.is_number_integer() && (s.get<std::int64_t>() == 0 || s.get<std::int64_t>() == 1)) {
    *status = s.get<std::int64_t>() == 0 ? APIStatus::OK : APIStatus::ERROR;
  } else if (s.is_string() && (s.get<std::string>() == "OK" || s.get<std::string>() == "ERROR")) {
    *status = s.get<std::string>() == "OK" ? APIStatus::OK : APIStatus::ERROR;
  } else {
    return fail("\"Status\" is not 0, 1, \"OK\" or \"ERROR\"");
  }
  message->clear();
  if (doc.contains("Message") && !doc["Message"].is_null()) {
    if (!doc["Message"].is_string()) return fail("\"Message\" is not a text");
    *message = doc["Message"].get<std::string>();
  }
  return true;
}

// Only prepares the request; the routine sends it, after the time-out and certificate handling are
// in place.
std::shared_ptr<engine::WebRequest> APIClient::StartRequest(const std::string& url, float timeout) {
  auto request = engine::WebRequest::Get(url);
  request->SetTimeout(RequestTimeoutSeconds(timeout));
  CertHandler::CertHandlerManager::ApplyCertHandler(*request);
  return request;
}

void APIClient::FinishRequest(engine::WebRequest& request, bool* ok, std::string* body, std::string* error) {
  std::string failure;
  if (!request.isDone()) {
    // Still running at the limit: stop it; it fails as a time-out.
    request.Abort();
    // A preset failure keeps an aborted request out of the success branch and takes precedence
    // over the request's own error text.
    failure = "Request timeout";
  }
  if (failure.empty() && request.result() == engine::WebResult::Success) {
    *ok = true;
    *body = request.text();
  } else {
    if (failure.empty()) failure = request.error();
    engine::Log::Error("API request failed: " + failure);
    engine::Log::Error("API response: " + request.text());
    engine::Log::Error(std::string("State: ") + engine::WebResultName(request.result()));
    *ok = false;
    *error = failure;
  }
  // Comes last because text, error and result are still read from the request above.
  request.Dispose();
}

void APIClient::GetAppVersion(const std::string& packageName,
                              std::function<void(const APIResponse<Responses::ServerVersion>&)> callback, float timeout) {
  // The platform log reaches the logger front, which captures it like every platform message.
  engine::Log::Info("Checking version number for package: " + packageName);
  // The routine keeps its own copies of path and callback across suspensions but reaches the
  // client through this, so the client must outlive it, as the one from Instance() does.
  Common::DetachedRoutineRunner::StartRoutine(
      SendGetRequestRoutine<Responses::ServerVersion>("Products/Version/" + packageName, std::move(callback), timeout),
      "API_VERSION_CHECK", Common::DestroyMode::DELAYED, false);
}

}  // namespace KivUtils::Data::API
