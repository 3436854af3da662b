#pragma once
// Web requests polled by the frame loop: GET and POST over HTTP(S), and file:// read the same way.
// A request is sent once; it is an operation a routine can wait for, and its outcome is one of the
// result states. Responses with status 400 or more are protocol errors carrying "HTTP/1.1 <code> <reason>".
//
//   auto req = engine::WebRequest::Get("https://example.invalid/uploads/LOGGER");
//   req->SetTimeout(10);
//   co_yield req->Send();
//   if (req->result() == engine::WebResult::Success) use(req->text());
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/routine.h"
#include "engine/io/bytes.h"
#include "engine/net/certificates.h"

namespace engine {

enum class WebResult { InProgress = 0, Success = 1, ConnectionError = 2, ProtocolError = 3, DataProcessingError = 4 };
// "InProgress", "Success", "ConnectionError", "ProtocolError", "DataProcessingError".
const char* WebResultName(WebResult r);

class WebRequest : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
 public:
  struct Impl;
  using FormFields = std::vector<std::pair<std::string, std::string>>;

  static std::shared_ptr<WebRequest> Get(std::string url);
  // A raw body with its content type.
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);
  // Form fields, sent as application/x-www-form-urlencoded.
  static std::shared_ptr<WebRequest> PostForm(std::string url, const FormFields& fields);
  ~WebRequest() override;
  // "file://" + the absolute path with each segment percent-encoded (spaces and all).
  static std::string FileUrl(const std::filesystem::path& file);

  // ---- before Send ----
  void SetRequestHeader(const std::string& name, const std::string& value);
  // Whole seconds for the whole transfer, shorter or longer than NetDefaults' overall time-out; 0 keeps
  // that one (there is no request without a limit). Either way the connect time-out and
  // low-speed limit of NetDefaults (engine/net/limits.h) apply, so a stalled request ends as
  // "Request timeout"; a body kept in memory past NetDefaults' limit ends as "Response body too large".
  void SetTimeout(int seconds);
  int timeout() const;
  // The body goes into this file instead of memory. It appears only when the request succeeds (it is
  // written beside it first), so a failed download never leaves a partial file in its place.
  void SetDownloadFile(std::filesystem::path file);
  void SetCertificateHandler(std::shared_ptr<CertificateHandler> handler);
  // Starts the request and returns it as the operation to wait for. A second Send throws.
  std::shared_ptr<WebRequest> Send();

  // Stops a request in flight; it ends as a connection error "Request aborted".
  void Abort();
  // Releases the connection and the body held in memory.
  void Dispose();

  // ---- state ----
  bool isDone() const override;
  float progress() const override;
  WebResult result() const;
  // Empty on success; otherwise the reason ("Cannot connect to destination host", "HTTP/1.1 404 Not Found", ...).
  const std::string& error() const;
  // The HTTP status, 0 when none arrived.
  long responseCode() const;
  const Bytes& data() const;
  // The body as UTF-8 text (a byte-order mark selects another encoding).
  std::string text() const;
  // Bytes of body received so far (also for file downloads).
  std::int64_t downloadedBytes() const;
  std::int64_t uploadedBytes() const;
  // The last response's headers, by lower-case name.
  const std::map<std::string, std::string>& responseHeaders() const;
  std::string GetResponseHeader(const std::string& name) const;
  const std::string& url() const;
  const std::string& method() const;

  Impl& impl() { return *impl_; }

 private:
  WebRequest(std::string url, std::string method);
  std::unique_ptr<Impl> impl_;
};

class WebRequests {
 public:
  // Requests in flight.
  static int active();
  // Waits up to the given milliseconds for network activity of requests in flight, then lets libcurl
  // progress them. For tests and loading loops that wait for a real server; frames call it with 0.
  static void Wait(int milliseconds);
};

}  // namespace engine
