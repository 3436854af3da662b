#pragma once
// What every libcurl handle of the engine shares: one-time global set-up, the secure defaults
// (verification on, allowed protocols), the certificate hook and the mapping of outcomes to text.
// Internal to engine/net.
#include <curl/curl.h>

#include <memory>
#include <string>

#include "engine/net/certificates.h"

namespace engine::net {

void EnsureCurl();

// The product's extra certificate check for one handle; the caller keeps it as long as the handle.
struct CertificateCheck {
  std::shared_ptr<CertificateHandler> handler;
  CURL* handle = nullptr;
  bool rejected = false;
};

// Verification of peer and host on, the CA bundle, http/https (and file:// when allowFile) only,
// redirects to http/https only, no signals (worker threads), and the check when it has a handler.
void ApplySecureDefaults(CURL* h, bool allowFile, CertificateCheck* check);

// The fixed English text of a transport failure.
std::string TransportErrorText(CURLcode code, const char* detail);
// "HTTP/1.1 404 Not Found" from the status line seen (or a standard reason when there was none).
std::string HttpErrorText(long code, const std::string& statusLine);

}  // namespace engine::net
