/*
 * Keeps the process-wide settings for web requests (root bundle, certificate handler, host pins,
 * limits, loopback-only mode), applies them to libcurl handles and turns failed transfers into
 * short texts. ApplySecureDefaults copies the settings onto a handle before its transfer and hooks
 * in callbacks that libcurl runs while connecting. Those callbacks can stop a request, and they
 * leave the reason in the caller's CertificateCheck. FailureText reads that record first and falls
 * back to the bare libcurl code, so both calls need the same check object. Later changes to the
 * limits, bundle or current pin list do not alter a handle already set up.
 */
#include "engine/net/curl_common.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cctype>
#include <list>
#include <mutex>

#include "engine/core/log.h"
#include "engine/net/host_rules.h"
#include "engine/net/limits.h"
#include "engine/core/singletons.h"

namespace engine {
namespace {

// Guards the bundle, handler, pins, pin lists and limits; the loopback-only flag is atomic and
// needs no lock. The mutex is not recursive, so code that holds it must not call the accessors
// below, which lock it themselves.
std::mutex g_lock;
std::filesystem::path g_caBundle;
std::shared_ptr<CertificateHandler> g_handler;

// Host pins as libcurl's connect-to list. A handle keeps using the list it was given, so every list
// made stays alive for the run (pins change only when tests set them up).
struct SlistFree {
  void operator()(curl_slist* s) const { curl_slist_free_all(s); }
};
std::vector<std::string> g_pins;
std::list<std::unique_ptr<curl_slist, SlistFree>> g_pinLists;
// Borrowed from the newest entry of g_pinLists, or null when there are no pins.
curl_slist* g_currentPins = nullptr;
std::atomic<bool> g_loopbackOnly{false};
NetLimits g_limits;

// Call with g_lock held. It builds a fresh list instead of editing the current one, because
// libcurl does not copy a connect-to list and a running transfer may still be reading the old one.
// With no pins the result is null and nothing is stored.
void RebuildPins() {
  curl_slist* list = nullptr;
  for (const auto& p : g_pins) list = curl_slist_append(list, p.c_str());
  g_currentPins = list;
  if (list) g_pinLists.emplace_back(list);
}

// Registration happens during static initialisation, as the initialiser of this constant. The
// callback puts the locked settings back to their starting values; it leaves the loopback-only
// flag alone and keeps old pin lists for handles that still point at them.
const bool kRegistered = [] {
  Singletons::Register("engine.Certificates", [] {
    std::lock_guard g(g_lock);
    g_caBundle.clear();
    g_handler.reset();
    g_pins.clear();
    RebuildPins();
    g_limits = NetLimits{};
  });
  return true;
}();

}  // namespace

void Certificates::SetCaBundle(const std::filesystem::path& pemFile) {
  std::lock_guard g(g_lock);
  g_caBundle = pemFile;
}
std::filesystem::path Certificates::caBundle() {
  std::lock_guard g(g_lock);
  return g_caBundle;
}
void Certificates::SetDefaultHandler(std::shared_ptr<CertificateHandler> handler) {
  std::lock_guard g(g_lock);
  g_handler = std::move(handler);
}
std::shared_ptr<CertificateHandler> Certificates::defaultHandler() {
  std::lock_guard g(g_lock);
  return g_handler;
}

void HostRules::Pin(const std::string& host, int port, int loopbackPort) {
  std::lock_guard g(g_lock);
  g_pins.push_back(host + ":" + std::to_string(port) + ":127.0.0.1:" + std::to_string(loopbackPort));
  RebuildPins();
}
void HostRules::ClearPins() {
  std::lock_guard g(g_lock);
  g_pins.clear();
  RebuildPins();
}
NetLimits NetDefaults::limits() {
  std::lock_guard g(g_lock);
  return g_limits;
}
// A value below 1 falls back to its default. This matters because libcurl takes 0 as "no limit"
// for the overall time-out and the low-speed check, so a zero passed through would switch them
// off.
void NetDefaults::SetLimits(const NetLimits& limits) {
  const NetLimits fallback;
  NetLimits l = limits;
  if (l.connectTimeoutSeconds < 1) l.connectTimeoutSeconds = fallback.connectTimeoutSeconds;
  if (l.lowSpeedBytesPerSecond < 1) l.lowSpeedBytesPerSecond = fallback.lowSpeedBytesPerSecond;
  if (l.lowSpeedSeconds < 1) l.lowSpeedSeconds = fallback.lowSpeedSeconds;
  if (l.maxBodyBytes < 1) l.maxBodyBytes = fallback.maxBodyBytes;
  if (l.overallTimeoutSeconds < 1) l.overallTimeoutSeconds = fallback.overallTimeoutSeconds;
  std::lock_guard g(g_lock);
  g_limits = l;
}

void HostRules::SetLoopbackOnly(bool on) { g_loopbackOnly = on; }
bool HostRules::loopbackOnly() { return g_loopbackOnly; }

namespace net {

void EnsureCurl() {
  static std::once_flag once;
  // A failed initialisation is logged and not tried again, since the lambda still returns normally
  // and that marks the flag as done.
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Log::Error("libcurl could not be initialised");
  });
}

namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which bytes above 127 give where char is signed.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
bool StartsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

// Runs after the connection (and TLS verification) is made, before each request goes out.
int PreRequest(void* data, char*, char*, int, int) {
  auto* check = static_cast<CertificateCheck*>(data);
  if (!check) return CURL_PREREQFUNC_OK;
  const char* scheme = nullptr;
  curl_easy_getinfo(check->handle, CURLINFO_SCHEME, &scheme);
  const std::string s = scheme ? Lower(scheme) : std::string();
  if (s == "https") {
    check->sawHttps = true;
  } else if (check->sawHttps) {
    // A redirect chain that reached https never continues in the clear.
    check->downgraded = true;
    return CURL_PREREQFUNC_ABORT;
  }
  if (!check->handler || s != "https") return CURL_PREREQFUNC_OK;
  curl_certinfo* info = nullptr;
  curl_easy_getinfo(check->handle, CURLINFO_CERTINFO, &info);
  if (!info || info->num_of_certs <= 0) {
    // TLS without a chain to show the handler: refuse rather than skip its checks.
    check->rejected = true;
    return CURL_PREREQFUNC_ABORT;
  }
  std::vector<CertificateInfo> chain;
  for (int i = 0; i < info->num_of_certs; ++i) {
    CertificateInfo c;
    for (curl_slist* s = info->certinfo[i]; s; s = s->next) {
      const std::string line = s->data;
      // Entries have the form "Name:value". Splitting at the first colon keeps later ones in the
      // value: "Issuer:O = A:B" gives the key "Issuer" and the value "O = A:B".
      const auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      const std::string key = line.substr(0, colon), value = line.substr(colon + 1);
      if (key == "Subject") c.subject = value;
      else if (key == "Issuer") c.issuer = value;
      else if (key == "Cert") c.pem = value;
    }
    chain.push_back(std::move(c));
  }
  // Starts as a refusal, so the request goes on only if the handler actually returned true.
  bool ok = false;
  Guarded([&] { ok = check->handler->ValidateCertificate(chain); });
  if (ok) return CURL_PREREQFUNC_OK;
  // libcurl reports this abort only as a callback abort; the flag lets FailureText name it as an
  // SSL failure.
  check->rejected = true;
  return CURL_PREREQFUNC_ABORT;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Loopback-only mode: a lookup starts only for a pinned name (which then connects to loopback), a
// localhost name (answered by libcurl itself) or a loopback address; a socket opens only to loopback.
int RefuseLookup(void*, void*, void* handle) {
  // Returning 0 lets the lookup go on and 1 makes it fail. The host is taken from the handle's
  // effective URL, and an address that cannot be parsed leaves it empty, which matches none of the
  // loopback forms below.
  char* effective = nullptr;
  curl_easy_getinfo(static_cast<CURL*>(handle), CURLINFO_EFFECTIVE_URL, &effective);
  std::string host;
  if (CURLU* u = curl_url()) {
    char* h = nullptr;
    if (effective && curl_url_set(u, CURLUPART_URL, effective, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h) {
      host = h;
      curl_free(h);
    }
    curl_url_cleanup(u);
  }
  for (auto& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The URL parser returns an IPv6 host with its brackets, hence "[::1]".
  if (host == "localhost" || EndsWith(host, ".localhost") || host.rfind("127.", 0) == 0 || host == "[::1]") return 0;
  // This runs inside a transfer, so a thread must not hold g_lock while it performs one.
  std::lock_guard g(g_lock);
  // Including the colon makes the whole host name count: "example.co:" does not match a pin that
  // begins "example.com:443". The port is not compared here.
  for (const auto& pin : g_pins)
    if (pin.compare(0, host.size() + 1, host + ":") == 0) return 0;
  return 1;
}

curl_socket_t OpenLoopbackOnly(void*, curlsocktype, curl_sockaddr* address) {
  bool loopback = false;
  if (address->family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address->addr);
    loopback = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  } else if (address->family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address->addr);
    loopback = IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
  }
  // Address families other than IPv4 and IPv6 also end here, as loopback is still false.
  if (!loopback) return CURL_SOCKET_BAD;
  return socket(address->family, address->socktype, address->protocol);
}

}  // namespace

std::int64_t MaxBodyBytes() { return NetDefaults::limits().maxBodyBytes; }

void ApplySecureDefaults(CURL* h, const std::string& url, bool allowFile, CertificateCheck* check) {
  // Keeps libcurl from using signals for time-outs, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to match the host name in the URL.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, allowFile ? "http,https,file" : "http,https");
  // A server can never send a request on to a local file, nor an https request on to plain http.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, StartsWith(Lower(url), "https:") ? "https" : "http,https");
  const NetLimits limits = NetDefaults::limits();
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectTimeoutSeconds));
  // A transfer that stays below this speed for the number of seconds set next is ended as a
  // time-out, so a stalled server does not hold the request until the overall limit.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limits.lowSpeedBytesPerSecond));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedSeconds));
  // The request's own time-out, when it has one, replaces this afterwards.
  curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(limits.overallTimeoutSeconds));
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 16L);
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  {
    // The block ends the lock before caBundle() takes it again further down. The pointer handed to
    // libcurl stays valid afterwards because g_pinLists keeps the list.
    std::lock_guard g(g_lock);
    if (g_currentPins) curl_easy_setopt(h, CURLOPT_CONNECT_TO, g_currentPins);
  }
  if (g_loopbackOnly) {
    curl_easy_setopt(h, CURLOPT_RESOLVER_START_FUNCTION, &RefuseLookup);
    curl_easy_setopt(h, CURLOPT_RESOLVER_START_DATA, h);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &OpenLoopbackOnly);
  }
  const auto bundle = Certificates::caBundle();
  if (!bundle.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, bundle.c_str());
  if (check) {
    // The handle keeps this pointer, so the check must outlive its transfers. Its handler must be
    // set before this call, since the certificate options below depend on it. Clearing the flags
    // stops an earlier request's outcome from showing up in this one.
    check->handle = h;
    check->sawHttps = check->downgraded = check->rejected = false;
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &PreRequest);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, check);
  }
  if (check && check->handler) {
    // Without this option libcurl collects no chain, and PreRequest would refuse every https
    // request that has a handler.
    curl_easy_setopt(h, CURLOPT_CERTINFO, 1L);
    // A connection kept from an earlier request has no chain to show: the handler sees every one.
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    // Closes the connection after use, so it is not left for a later request to pick up.
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  }
}

std::string FailureText(CURL* h, CURLcode code, const char* detail, const CertificateCheck& check) {
  if (check.rejected) return "Unable to complete SSL connection";
  if (check.downgraded) return "Insecure redirect refused";
  long status = 0;
  if (h) curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (code == CURLE_UNSUPPORTED_PROTOCOL && h) {
    char* url = nullptr;
    curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &url);
    const std::string effective = url ? Lower(url) : std::string();
    if (status >= 300 && status < 400) {
      // A refused redirect leaves the effective address at its target.
      if (check.sawHttps && StartsWith(effective, "http:")) return "Insecure redirect refused";
      return "Unsupported protocol";
    }
    // An http(s) request that got no status at all: what came back was not HTTP.
    if (status == 0 && (StartsWith(effective, "http:") || StartsWith(effective, "https:"))) {
      return "Invalid response from server";
    }
  }
  return TransportErrorText(code, detail);
}

// Groups libcurl codes under fixed texts; the detail string does not become part of the result.
std::string TransportErrorText(CURLcode code, const char* detail) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return "Cannot connect to destination host";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "Cannot resolve destination host";
    case CURLE_OPERATION_TIMEDOUT:
      return "Request timeout";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return "Unable to complete SSL connection";
    case CURLE_TOO_MANY_REDIRECTS:
      return "Redirect limit exceeded";
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "Unsupported protocol";
    case CURLE_URL_MALFORMAT:
      return "Malformed URL";
    case CURLE_FILE_COULDNT_READ_FILE:
      return "Cannot read file";
    case CURLE_ABORTED_BY_CALLBACK:
      return "Request aborted";
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
      return "Invalid response from server";
    // libcurl refuses a header block larger than it keeps (100 KiB) as out of memory.
    case CURLE_OUT_OF_MEMORY:
      return kHeaderTooLarge;
    case CURLE_PARTIAL_FILE:
      return "Incomplete response";
    case CURLE_BAD_CONTENT_ENCODING:
      return "Cannot decode response";
    case CURLE_FILESIZE_EXCEEDED:
      return kBodyTooLarge;
    default:
      // Anything else gets one fixed text. Nothing is logged here: the online log sends its messages
      // through web requests, and a failure of one must not start another.
      (void)detail;
      return "Unknown network error";
  }
}

std::string HttpErrorText(long code, const std::string& statusLine) {
  // "HTTP/1.1 404 Not Found": keep the server's reason phrase when it gave one.
  std::string reason;
  // The reason starts after the second space: in "HTTP/1.1 404 Not Found" the spaces are at 8 and
  // 12, leaving "Not Found". HTTP/2 sends no reason, so "HTTP/2 404 " leaves nothing once trimmed
  // and the table below supplies the text.
  const auto sp1 = statusLine.find(' ');
  if (sp1 != std::string::npos) {
    const auto sp2 = statusLine.find(' ', sp1 + 1);
    if (sp2 != std::string::npos) reason = statusLine.substr(sp2 + 1);
  }
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  if (reason.empty()) {
    switch (code) {
      case 400: reason = "Bad Request"; break;
      case 401: reason = "Unauthorized"; break;
      case 403: reason = "Forbidden"; break;
      case 404: reason = "Not Found"; break;
      case 405: reason = "Method Not Allowed"; break;
      case 408: reason = "Request Timeout"; break;
      case 409: reason = "Conflict"; break;
      case 410: reason = "Gone"; break;
      case 413: reason = "Payload Too Large"; break;
      case 429: reason = "Too Many Requests"; break;
      case 500: reason = "Internal Server Error"; break;
      case 501: reason = "Not Implemented"; break;
      case 502: reason = "Bad Gateway"; break;
      case 503: reason = "Service Unavailable"; break;
      case 504: reason = "Gateway Timeout"; break;
      default: reason = "Unknown Error"; break;
    }
  }
  // The prefix is fixed whatever version the server spoke; a bare 418 becomes "HTTP/1.1 418
  // Unknown Error".
  return "HTTP/1.1 " + std::to_string(code) + " " + reason;
}

}  // namespace net
}  // namespace engine
