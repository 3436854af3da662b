#pragma once
// What every libcurl handle of the engine shares: one-time global set-up, the secure defaults
// (verification on, allowed protocols), the certificate hook and the mapping of outcomes to text.
// Internal to engine/net.
#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/certificates.h"

namespace engine::net {

void EnsureCurl();

// What is checked before each request of one handle goes out (the first and every redirect): the
// product's extra certificate check when it has a handler, and that a chain that reached https never
// goes back to http. The caller keeps it as long as the handle.
struct CertificateCheck {
  std::shared_ptr<CertificateHandler> handler;
  CURL* handle = nullptr;
  bool rejected = false;
  bool sawHttps = false;
  bool downgraded = false;
};

// Verification of peer and host on, the CA bundle, http/https (and file:// when allowFile) only,
// redirects to http/https only (to https only when the request starts there), no signals (worker
// threads), the connect time-out and low-speed limit of NetDefaults, and the checks before each request.
void ApplySecureDefaults(CURL* h, const std::string& url, bool allowFile, CertificateCheck* check);

// The body limit for in-memory responses, and its failure text.
std::int64_t MaxBodyBytes();
inline constexpr const char* kBodyTooLarge = "Response body too large";
inline constexpr const char* kHeaderTooLarge = "Response header too large";
// A response head past either is refused (libcurl's own limit would end it as a failed connection).
inline constexpr std::size_t kMaxHeaderBytes = 256 * 1024;
inline constexpr std::size_t kMaxHeaderLines = 1000;

// The fixed English text of a transport failure of a finished handle (the engine's own texts only;
// libcurl's sentence goes to the log).
std::string FailureText(CURL* h, CURLcode code, const char* detail, const CertificateCheck& check);
// The fixed English text of a transport failure.
std::string TransportErrorText(CURLcode code, const char* detail);
// "HTTP/1.1 404 Not Found" from the status line seen (or a standard reason when there was none).
std::string HttpErrorText(long code, const std::string& statusLine);

}  // namespace engine::net
