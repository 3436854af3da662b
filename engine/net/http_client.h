#pragma once
// Plain blocking HTTP requests for worker threads (one libcurl easy handle per call, no signals).
// Safe to call from any number of threads at once.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/exceptions.h"
#include "engine/net/certificates.h"

namespace engine {

struct HttpOptions {
  std::string method = "GET";
  std::string body;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;
  // Whole transfer, in milliseconds (0: NetDefaults' overall time-out; shorter or longer ones may be
  // chosen, none is never). The connection phase, in milliseconds (0: NetDefaults' connect time-out).
  long timeoutMs = 10000;
  long connectTimeoutMs = 10000;
  bool followRedirects = true;
  // Off: a fresh connection that is closed afterwards.
  bool keepAlive = false;
  // A status of 400 or more is an error.
  bool failOnError = true;
  std::shared_ptr<CertificateHandler> certificateHandler;
};

struct HttpResponse {
  bool ok = false;
  long status = 0;
  std::string body;
  std::map<std::string, std::string> headers;
  // Empty when ok; the reason otherwise ("Request timeout", "HTTP/1.1 404 Not Found", ...).
  std::string error;
};

// A failed plain request, for callers that treat every failure as an exception.
class WebException : public IOException {
 public:
  WebException(const std::string& message, long status) : IOException(message), status_(status) {}
  long status() const { return status_; }
  const char* kind() const noexcept override { return "WebException"; }

 private:
  long status_;
};

class HttpClient {
 public:
  // Never throws for network trouble: the outcome is in the response.
  static HttpResponse Send(const std::string& url, const HttpOptions& options = {});
  // As Send, but a failure throws WebException with the error text.
  static HttpResponse SendOrThrow(const std::string& url, const HttpOptions& options = {});
};

}  // namespace engine
