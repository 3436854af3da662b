#include "engine/net/http_client.h"

#include <algorithm>
#include <cctype>

#include "engine/net/curl_common.h"

namespace engine {
namespace {

struct Call {
  HttpResponse* response;
  std::string statusLine;
  std::int64_t maxBody = 0;
  bool tooLarge = false;
  std::size_t headerBytes = 0, headerLines = 0;
  bool headerTooLarge = false;
};

size_t OnWrite(char* p, size_t size, size_t n, void* self) {
  auto* call = static_cast<Call*>(self);
  // Checked before appending, so the body never grows past the limit: with a limit of 100 and 90
  // bytes held, a chunk of 10 is kept and one of 11 ends the transfer.
  if (static_cast<std::int64_t>(call->response->body.size() + size * n) > call->maxBody) {
    call->tooLarge = true;
    return CURL_WRITEFUNC_ERROR;
  }
  call->response->body.append(p, size * n);
  return size * n;
}

size_t OnHeader(char* p, size_t size, size_t n, void* self) {
  auto* call = static_cast<Call*>(self);
  std::string line(p, size * n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    call->statusLine = line;
    call->response->headers.clear();
    call->headerBytes = call->headerLines = 0;
    return size * n;
  }
  call->headerBytes += size * n;
  if (++call->headerLines > net::kMaxHeaderLines || call->headerBytes > net::kMaxHeaderBytes) {
    call->headerTooLarge = true;
    return 0;
  }
  if (auto colon = line.find(':'); colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string value = line.substr(colon + 1);
    const auto first = value.find_first_not_of(" \t");
    call->response->headers[name] = first == std::string::npos ? std::string() : value.substr(first);
  }
  return size * n;
}

}  // namespace

HttpResponse HttpClient::Send(const std::string& url, const HttpOptions& o) {
  net::EnsureCurl();
  HttpResponse r;
  CURL* h = curl_easy_init();
  if (!h) {
    r.error = "Cannot create the request";
    return r;
  }
  net::CertificateCheck check{o.certificateHandler ? o.certificateHandler : Certificates::defaultHandler()};
  net::ApplySecureDefaults(h, url, false, &check);
  Call call{&r, {}, net::MaxBodyBytes()};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnWrite);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &call);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &call);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, o.followRedirects ? 1L : 0L);
  // 0 keeps the engine's overall limit from ApplySecureDefaults: no request runs without one.
  if (o.timeoutMs > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, o.timeoutMs);
  // A connect time-out always applies: 0 keeps the engine's default from ApplySecureDefaults.
  if (o.connectTimeoutMs > 0) curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
  curl_easy_setopt(h, CURLOPT_FAILONERROR, o.failOnError ? 1L : 0L);
  if (!o.keepAlive) {
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
  }
  curl_slist* headers = nullptr;
  if (!o.keepAlive) headers = curl_slist_append(headers, "Connection: close");
  if (o.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, o.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(o.body.size()));
    headers = curl_slist_append(headers, "Expect:");
  } else if (o.method != "GET") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, o.method.c_str());
    if (!o.body.empty()) {
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, o.body.data());
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(o.body.size()));
    }
  }
  if (!o.contentType.empty()) headers = curl_slist_append(headers, ("Content-Type: " + o.contentType).c_str());
  for (const auto& [k, v] : o.headers) {
    if (k.find_first_of(":\r\n") != std::string::npos || v.find_first_of("\r\n") != std::string::npos) continue;
    headers = curl_slist_append(headers, (k + ": " + v).c_str());
  }
  if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

  const CURLcode rc = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.status);
  if (rc == CURLE_HTTP_RETURNED_ERROR || (rc == CURLE_OK && r.status >= 400 && o.failOnError)) {
    r.error = net::HttpErrorText(r.status, call.statusLine);
  } else if (call.tooLarge) {
    r.error = net::kBodyTooLarge;
  } else if (call.headerTooLarge) {
    r.error = net::kHeaderTooLarge;
  } else if (rc != CURLE_OK) {
    r.error = net::FailureText(h, rc, errorBuffer, check);
  } else {
    r.ok = true;
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(h);
  return r;
}

HttpResponse HttpClient::SendOrThrow(const std::string& url, const HttpOptions& options) {
  HttpResponse r = Send(url, options);
  if (!r.ok) throw WebException(r.error, r.status);
  return r;
}

}  // namespace engine
