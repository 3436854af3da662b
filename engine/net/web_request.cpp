#include "engine/net/web_request.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/subsystem.h"
#include "engine/io/text_encoding.h"
#include "engine/io/uri.h"
#include "engine/net/curl_common.h"

namespace engine {

const char* WebResultName(WebResult r) {
  switch (r) {
    case WebResult::InProgress: return "InProgress";
    case WebResult::Success: return "Success";
    case WebResult::ConnectionError: return "ConnectionError";
    case WebResult::ProtocolError: return "ProtocolError";
    case WebResult::DataProcessingError: return "DataProcessingError";
  }
  // Reached only by a value outside the enum.
  return "InProgress";
}

struct WebRequest::Impl {
  std::string url, method;
  std::string body;
  std::vector<std::string> headers;
  int timeoutSeconds = 0;
  std::filesystem::path downloadFile, partFile;
  std::ofstream out;
  std::string writeFailure;
  std::size_t headerBytes = 0, headerLines = 0;
  bool headerTooLarge = false;
  std::int64_t maxBody = 0;
  net::CertificateCheck certs;

  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  bool sent = false, done = false, aborted = false;
  WebResult result = WebResult::InProgress;
  std::string error;
  long code = 0;
  Bytes data;
  // expected stays -1 until libcurl reports a total size; until then progress() gives 0.
  std::int64_t downloaded = 0, uploaded = 0, expected = -1;
  std::string statusLine;
  std::map<std::string, std::string> responseHeaders;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // Returning anything but the full length makes libcurl end the transfer with a write error. The
  // size limit covers only bodies kept in memory, not those written to a file.
  static size_t OnWrite(char* p, size_t size, size_t n, void* self) {
    auto* m = static_cast<Impl*>(self);
    const size_t len = size * n;
    if (!m->downloadFile.empty()) {
      m->out.write(p, static_cast<std::streamsize>(len));
      if (!m->out) {
        m->writeFailure = "Cannot write the downloaded data to " + m->downloadFile.string();
        return CURL_WRITEFUNC_ERROR;
      }
    } else {
      if (static_cast<std::int64_t>(m->data.size() + len) > m->maxBody) {
        m->writeFailure = net::kBodyTooLarge;
        return CURL_WRITEFUNC_ERROR;
      }
      m->data.insert(m->data.end(), reinterpret_cast<const std::uint8_t*>(p), reinterpret_cast<const std::uint8_t*>(p) + len);
    }
    m->downloaded += static_cast<std::int64_t>(len);
    return len;
  }

  static size_t OnHeader(char* p, size_t size, size_t n, void* self) {
    auto* m = static_cast<Impl*>(self);
    std::string line(p, size * n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
      // A new response (after a redirect or a 100 Continue): its headers replace the earlier ones.
      m->statusLine = line;
      m->responseHeaders.clear();
      m->headerBytes = m->headerLines = 0;
      return size * n;
    }
    m->headerBytes += size * n;
    if (++m->headerLines > net::kMaxHeaderLines || m->headerBytes > net::kMaxHeaderBytes) {
      m->headerTooLarge = true;
      return 0;
    }
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      std::string value = line.substr(colon + 1);
      const auto first = value.find_first_not_of(" \t");
      value = first == std::string::npos ? std::string() : value.substr(first);
      // A body announced larger than the in-memory limit is refused before any of it arrives.
      if (name == "content-length" && m->downloadFile.empty() && !m->IsRedirect()) {
        char* end = nullptr;
        const long long announced = std::strtoll(value.c_str(), &end, 10);
        if (end != value.c_str() && announced > m->maxBody) {
          m->writeFailure = net::kBodyTooLarge;
          return 0;
        }
      }
      m->responseHeaders[name] = value;
    }
    return size * n;
  }

  // The response being received is a redirect (its body is skipped, not kept).
  bool IsRedirect() const {
    // Looks at the character after the first space: "HTTP/1.1 302 Found" gives '3', so every 3xx
    // status counts. Without a status line the answer is false.
    const auto sp = statusLine.find(' ');
    return sp != std::string::npos && statusLine.compare(sp + 1, 1, "3") == 0;
  }

  static int OnProgress(void* self, curl_off_t dlTotal, curl_off_t, curl_off_t, curl_off_t ulNow) {
    auto* m = static_cast<Impl*>(self);
    // A total of 0 means that the size is unknown, so the last known value is kept.
    if (dlTotal > 0) m->expected = dlTotal;
    m->uploaded = ulNow;
    // A result other than 0 makes libcurl end the transfer.
    return m->aborted ? 1 : 0;
  }

  // Can be called repeatedly, since each pointer is cleared once freed. The handle must have left
  // the multi handle before, and it goes before the header list it refers to.
  void Release() {
    if (easy) curl_easy_cleanup(easy);
    easy = nullptr;
    if (headerList) curl_slist_free_all(headerList);
    headerList = nullptr;
    if (out.is_open()) out.close();
  }

  void RemovePart() {
    // Closed first because some platforms refuse to delete an open file.
    if (out.is_open()) out.close();
    if (!partFile.empty()) {
      std::error_code ec;
      // The error code form does not throw when the file is gone, as it is after a successful
      // rename.
      std::filesystem::remove(partFile, ec);
    }
  }

  void Finish(CURLcode rc) {
    if (easy) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    const bool isFile = url.rfind("file:", 0) == 0;
    if (rc != CURLE_OK) {
      if (!writeFailure.empty()) {
        result = WebResult::DataProcessingError;
        error = writeFailure;
        if (writeFailure == net::kBodyTooLarge) Bytes().swap(data);
      } else {
        result = WebResult::ConnectionError;
        error = headerTooLarge ? net::kHeaderTooLarge : net::FailureText(easy, rc, errorBuffer, certs);
      }
    } else if (!isFile && code >= 400) {
      result = WebResult::ProtocolError;
      error = net::HttpErrorText(code, statusLine);
    } else {
      result = WebResult::Success;
    }
    if (!downloadFile.empty()) {
      if (out.is_open()) {
        out.flush();
        if (!out && result == WebResult::Success) {
          result = WebResult::DataProcessingError;
          error = "Cannot write the downloaded data to " + downloadFile.string();
        }
        out.close();
      }
      if (result == WebResult::Success) {
        std::error_code ec;
        std::filesystem::rename(partFile, downloadFile, ec);
        if (ec) {
          result = WebResult::DataProcessingError;
          error = "Cannot write the downloaded data to " + downloadFile.string() + ": " + ec.message();
        }
      }
      if (result != WebResult::Success) RemovePart();
    }
    Release();
    done = true;
  }
};

namespace {

// Drives every request in flight through one libcurl multi handle, once per frame.
class NetSubsystem final : public Subsystem {
 public:
  const char* name() const override { return "net"; }
  void Boot(Engine&) override {
    net::EnsureCurl();
    multi_ = curl_multi_init();
    s_instance = this;
  }
  // Running it twice does no harm: the destructor calls it again and then finds an empty list and
  // a null multi handle. Easy handles are removed before the multi handle is cleaned up, as
  // libcurl requires.
  void Shutdown() override {
    // Requests still in flight end as aborted; nobody polls them any more.
    for (auto& r : active_) {
      curl_multi_remove_handle(multi_, r->impl().easy);
      r->impl().aborted = true;
      r->impl().Finish(CURLE_ABORTED_BY_CALLBACK);
    }
    active_.clear();
    if (multi_) curl_multi_cleanup(multi_);
    multi_ = nullptr;
    if (s_instance == this) s_instance = nullptr;
  }
  ~NetSubsystem() override { Shutdown(); }

  void PollInput() override { Perform(); }

  void Add(std::shared_ptr<WebRequest> r) {
    curl_multi_add_handle(multi_, r->impl().easy);
    active_.push_back(std::move(r));
    // Starts the transfer at once instead of at the next frame, so a quick request may already be
    // done when Send returns.
    Perform();
  }
  void Remove(WebRequest& r, CURLcode rc) {
    auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& p) { return p.get() == &r; });
    if (it == active_.end()) return;
    // The list may hold the last reference to the request; this copy keeps it alive until Finish
    // has returned.
    std::shared_ptr<WebRequest> keep = *it;
    active_.erase(it);
    curl_multi_remove_handle(multi_, r.impl().easy);
    r.impl().Finish(rc);
  }
  void Perform() {
    if (!multi_ || active_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      // Copied out because the message becomes invalid once Remove takes the handle off the multi
      // handle.
      const CURLcode rc = msg->data.result;
      auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& p) { return p->impl().easy == easy; });
      if (it != active_.end()) Remove(**it, rc);
    }
  }
  void Wait(int ms) {
    if (!multi_ || active_.empty()) return;
    int fds = 0;
    // Returns early when there is activity; with 0 it does not block.
    curl_multi_poll(multi_, nullptr, 0, ms, &fds);
    Perform();
  }
  int count() const { return static_cast<int>(active_.size()); }

  // The way in for Send, Abort and WebRequests. It is null before Boot and after Shutdown.
  static inline NetSubsystem* s_instance = nullptr;

 private:
  CURLM* multi_ = nullptr;
  std::vector<std::shared_ptr<WebRequest>> active_;
};

ENGINE_SUBSYSTEM(NetSubsystem, 40)

}  // namespace

WebRequest::WebRequest(std::string url, std::string method) : impl_(std::make_unique<Impl>()) {
  impl_->url = std::move(url);
  impl_->method = std::move(method);
  // The default handler is picked up at construction, so SetCertificateHandler can still replace
  // it, also with null.
  impl_->certs.handler = Certificates::defaultHandler();
}

WebRequest::~WebRequest() {
  // Removes the part file of a request that never finished. A request in flight does not get here,
  // because the subsystem's list still owns it.
  impl_->RemovePart();
  impl_->Release();
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  // std::make_shared cannot reach the private constructor. Shared ownership is required because
  // Send calls shared_from_this.
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), "GET"));
}

std::string WebRequest::FileUrl(const std::filesystem::path& file) {
  std::string url = "file://";
  for (const auto& part : std::filesystem::absolute(file).lexically_normal()) {
    if (part == "/") continue;
    url += "/" + Uri::EscapeDataString(part.string());
  }
  return url;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
  auto r = std::shared_ptr<WebRequest>(new WebRequest(std::move(url), "POST"));
  r->impl_->body = std::move(body);
  if (!contentType.empty()) r->SetRequestHeader("Content-Type", contentType);
  return r;
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const FormFields& fields) {
  std::string body;
  for (const auto& [k, v] : fields) {
    if (!body.empty()) body += '&';
    // Names and values are escaped, so an '&' or '=' inside them cannot split a field. The pairs
    // a, 1 and b, 2 give "a=1&b=2"; order and repeated names are kept.
    body += Uri::EscapeDataString(k) + "=" + Uri::EscapeDataString(v);
  }
  return Post(std::move(url), std::move(body), "application/x-www-form-urlencoded");
}

namespace {
// Guards the setters and Send itself: the settings are handed to libcurl in Send, so a later
// change would come too late.
void RequireUnsent(const WebRequest::Impl& m) {
  if (m.sent) throw InvalidOperationException("The request has already been sent");
}
}  // namespace

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  RequireUnsent(*impl_);
  if (name.empty() || name.find_first_of(":\r\n") != std::string::npos) throw ArgumentException("Invalid header name", "name");
  // A line break would end this header and start another one in the request.
  if (value.find_first_of("\r\n") != std::string::npos) throw ArgumentException("Invalid header value", "value");
  impl_->headers.push_back(name + ": " + value);
}

void WebRequest::SetTimeout(int seconds) {
  RequireUnsent(*impl_);
  // A negative value becomes 0, which sets no overall limit.
  impl_->timeoutSeconds = std::max(0, seconds);
}
int WebRequest::timeout() const { return impl_->timeoutSeconds; }

void WebRequest::SetDownloadFile(std::filesystem::path file) {
  RequireUnsent(*impl_);
  // An empty path leaves the body in memory.
  impl_->downloadFile = std::move(file);
}

void WebRequest::SetCertificateHandler(std::shared_ptr<CertificateHandler> handler) {
  RequireUnsent(*impl_);
  impl_->certs.handler = std::move(handler);
}

// Hands the settings to a new handle and queues it. A second call or a missing subsystem throws,
// but a handle or part file that cannot be created ends the request as done with an error, so
// whoever waits for it goes on.
std::shared_ptr<WebRequest> WebRequest::Send() {
  Impl& m = *impl_;
  RequireUnsent(m);
  m.sent = true;
  auto self = shared_from_this();
  if (!NetSubsystem::s_instance) throw InvalidOperationException("Web requests need a running engine");
  net::EnsureCurl();
  m.easy = curl_easy_init();
  if (!m.easy) {
    m.result = WebResult::ConnectionError;
    m.error = "Cannot create the request";
    m.done = true;
    return self;
  }
  CURL* h = m.easy;
  // Passing true also allows file URLs. The check record is a member of Impl because it must live
  // as long as the handle.
  net::ApplySecureDefaults(h, m.url, true, &m.certs);
  m.maxBody = net::MaxBodyBytes();
  curl_easy_setopt(h, CURLOPT_URL, m.url.c_str());
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m.errorBuffer);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Impl::OnWrite);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &m);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &m);
  // libcurl calls the progress callback only when this is 0; without it the expected size and the
  // upload count would stay unset.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &m);
  if (m.timeoutSeconds > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(m.timeoutSeconds));
  if (m.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl does not copy the body, so it must stay unchanged until the transfer is over.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, m.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m.body.size()));
    // No "Expect: 100-continue" round trip for small bodies.
    m.headerList = curl_slist_append(m.headerList, "Expect:");
  }
  for (const auto& line : m.headers) m.headerList = curl_slist_append(m.headerList, line.c_str());
  if (m.headerList) curl_easy_setopt(h, CURLOPT_HTTPHEADER, m.headerList);
  if (!m.downloadFile.empty()) {
    std::error_code ec;
    // The error code is not looked at, since a missing directory makes opening the part file fail
    // just below.
    if (m.downloadFile.has_parent_path()) std::filesystem::create_directories(m.downloadFile.parent_path(), ec);
    m.partFile = m.downloadFile;
    // Appended to the whole name, so "map.bin" is written as "map.bin.part" in the same directory.
    m.partFile += ".part";
    m.out.open(m.partFile, std::ios::binary | std::ios::trunc);
    if (!m.out) {
      // The handle has not joined the multi handle yet, so it can be released directly.
      m.Release();
      m.result = WebResult::DataProcessingError;
      m.error = "Cannot write the downloaded data to " + m.downloadFile.string();
      m.done = true;
      return self;
    }
  }
  NetSubsystem::s_instance->Add(self);
  return self;
}

void WebRequest::Abort() {
  Impl& m = *impl_;
  if (!m.sent || m.done) return;
  m.aborted = true;
  // Remove calls Finish, so a request in flight is already done when this returns.
  if (NetSubsystem::s_instance) NetSubsystem::s_instance->Remove(*this, CURLE_ABORTED_BY_CALLBACK);
}

void WebRequest::Dispose() {
  // Comes first so that a running handle leaves the multi handle before Release frees it. Result,
  // error and headers stay readable afterwards.
  Abort();
  impl_->Release();
  impl_->data.clear();
  impl_->data.shrink_to_fit();
}

bool WebRequest::isDone() const { return impl_->done; }
float WebRequest::progress() const {
  // Finished means 1 for failures too.
  if (impl_->done) return 1.0f;
  // 50 of 200 bytes give 0.25; the cap holds the value at 1 if more arrives than was announced.
  if (impl_->expected > 0) return std::min(1.0f, static_cast<float>(impl_->downloaded) / static_cast<float>(impl_->expected));
  return 0.0f;
}
WebResult WebRequest::result() const { return impl_->result; }
const std::string& WebRequest::error() const { return impl_->error; }
long WebRequest::responseCode() const { return impl_->code; }
const Bytes& WebRequest::data() const { return impl_->data; }
// Decoded anew on each call. A download to a file leaves nothing here, as its body never enters
// data.
std::string WebRequest::text() const { return TextCodec::Decode(impl_->data); }
std::int64_t WebRequest::downloadedBytes() const { return impl_->downloaded; }
std::int64_t WebRequest::uploadedBytes() const { return impl_->uploaded; }
const std::map<std::string, std::string>& WebRequest::responseHeaders() const { return impl_->responseHeaders; }
std::string WebRequest::GetResponseHeader(const std::string& name) const {
  std::string key = name;
  // OnHeader stores names in lower case, so the lookup ignores case. A missing header and one with
  // an empty value both give an empty string.
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  auto it = impl_->responseHeaders.find(key);
  return it == impl_->responseHeaders.end() ? std::string() : it->second;
}
const std::string& WebRequest::url() const { return impl_->url; }
const std::string& WebRequest::method() const { return impl_->method; }

// Without a running subsystem nothing is in flight, so the count is 0.
int WebRequests::active() { return NetSubsystem::s_instance ? NetSubsystem::s_instance->count() : 0; }
void WebRequests::Wait(int milliseconds) {
  if (NetSubsystem::s_instance) NetSubsystem::s_instance->Wait(milliseconds);
}

}  // namespace engine
