#pragma once
// GET requests to the product's JSON API as timed routines, answered with a typed envelope; the one call
// of the framework asks for the newest published version of a product.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/net/web_request.h"

namespace KivUtils::Data::API {

enum class APIStatus { OK = 0, ERROR = 1 };

template <class T>
struct APIResponse {
  APIStatus Status = APIStatus::ERROR;
  std::string Message;
  std::optional<T> Data;
};

// A version number of two to four non-negative components (major.minor[.build[.revision]]).
struct Version {
  std::vector<std::int32_t> components;
  static std::optional<Version> Parse(const std::string& text);
  std::string ToString() const;
  // Component by component; a missing component is lower than any present one (1.2 < 1.2.0).
  static int Compare(const Version& a, const Version& b);
};

namespace Responses {
struct ServerVersion {
  std::optional<::KivUtils::Data::API::Version> Version;
  std::optional<std::string> URL;
  std::int64_t Size = 0;
  bool IsValid() const { return Version.has_value() && URL.has_value() && Size > 0; }
};
}  // namespace Responses

namespace Converter {
class ServerVersionConverter {
 public:
  // None, with the reason in error, when a member has the wrong type.
  static std::optional<Responses::ServerVersion> Read(const nlohmann::json& object, std::string* error);
  static nlohmann::json Write(const Responses::ServerVersion& value);
};
}  // namespace Converter

// How a payload type is read from the envelope's "Data".
template <class T>
struct PayloadReader;
template <>
struct PayloadReader<Responses::ServerVersion> {
  static std::optional<Responses::ServerVersion> Read(const nlohmann::json& j, std::string* error) {
    return Converter::ServerVersionConverter::Read(j, error);
  }
};
template <>
struct PayloadReader<nlohmann::json> {
  static std::optional<nlohmann::json> Read(const nlohmann::json& j, std::string*) { return j; }
};

class APIClient {
 public:
  static APIClient& Instance();
  // The API server's base address, ending with "/" (from the network configuration).
  std::string BASE_URL;

  // Logs the request and runs the GET of "Products/Version/" + packageName on the helper object
  // "API_VERSION_CHECK".
  void GetAppVersion(const std::string& packageName,
                     std::function<void(const APIResponse<Responses::ServerVersion>&)> callback, float timeout);

  // GET BASE_URL + method; the callback is called exactly once and the routine never throws.
  template <class T>
  engine::Routine SendGetRequestRoutine(std::string method, std::function<void(const APIResponse<T>&)> callback,
                                        float timeout);

  // The request time-out: whole seconds nearest to timeout, halves to even (2.5 → 2, 3.5 → 4).
  static int RequestTimeoutSeconds(float timeout);
  // The envelope read from a body; none with the reason in error when the body is not one.
  template <class T>
  static std::optional<APIResponse<T>> ParseEnvelope(const std::string& body, std::string* error);

 private:
  // The two ends of the transfer, shared by every payload type. The waiting between them is the routine's
  // own, so that it works under a runner that ignores what it waits for.
  static std::shared_ptr<engine::WebRequest> StartRequest(const std::string& url, float timeout);
  // Reads the finished (or, when still running, aborted) request and releases it.
  static void FinishRequest(engine::WebRequest& request, bool* ok, std::string* body, std::string* error);
  static void LogBadBody(const std::string& body);
  static bool ReadEnvelopeHead(const nlohmann::json& doc, APIStatus* status, std::string* message, std::string* error);
};

template <class T>
std::optional<APIResponse<T>> APIClient::ParseEnvelope(const std::string& body, std::string* error) {
  nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = "The response is not valid JSON";
    return std::nullopt;
  }
  APIResponse<T> r;
  if (!ReadEnvelopeHead(doc, &r.Status, &r.Message, error)) return std::nullopt;
  if (doc.contains("Data") && !doc["Data"].is_null()) {
    auto data = PayloadReader<T>::Read(doc["Data"], error);
    if (!data) return std::nullopt;
    r.Data = std::move(*data);
  }
  return r;
}

template <class T>
engine::Routine APIClient::SendGetRequestRoutine(std::string method, std::function<void(const APIResponse<T>&)> callback,
                                                 float timeout) {
  bool ok = false;
  std::string body, error;
  auto request = StartRequest(BASE_URL + method, timeout);
  co_yield request->Send();
  const double t0 = engine::Time::unscaledTimeAsDouble();
  // A time-out of 0 (or less) is no limit of the client's own; the engine's limits still end the request.
  const bool ownLimit = timeout > 0;
  while (!request->isDone() && (!ownLimit || engine::Time::unscaledTimeAsDouble() - t0 < timeout))
    co_yield engine::wait::NextFrame{};
  FinishRequest(*request, &ok, &body, &error);
  APIResponse<T> response;
  if (ok) {
    std::string parseError;
    if (auto parsed = ParseEnvelope<T>(body, &parseError)) {
      response = std::move(*parsed);
    } else {
      LogBadBody(body);
      response.Status = APIStatus::ERROR;
      response.Message = parseError;
    }
  } else {
    response.Status = APIStatus::ERROR;
    response.Message = error.empty() ? "Unknown error" : error;
  }
  if (callback) callback(response);
}

}  // namespace KivUtils::Data::API
