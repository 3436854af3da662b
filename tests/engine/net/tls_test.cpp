// Certificate and host-name verification of web requests, against a loopback HTTPS server whose
// certificate the test makes with the openssl tool.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "engine/io/process.h"
#include "engine/net/http_client.h"
#include "engine/net/web_request.h"
#include "engine/testing/harness.h"
#include "loopback_server.h"

namespace engine {
namespace {

using testing::Harness;
using testing::LoopbackServer;

// Checks which HTTPS connections and redirects the two web clients accept. SetUp makes a
// self-signed certificate for "localhost" and starts an HTTPS and a plain server; a test trusts
// that certificate only by passing it to Certificates::SetCaBundle before its requests. Fetch
// drives a WebRequest to its end through this function, which alternates waiting and harness steps
// for up to 10 seconds, while HttpClient::Send simply blocks. The hit counters tell whether a
// request got as far as a handler, which an error text alone can't show.
bool StepUntilDone(Harness& h, const WebRequest& r) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!r.isDone() && std::chrono::steady_clock::now() < deadline) {
    WebRequests::Wait(20);
    h.Step();
  }
  return r.isDone();
}

// A certificate handler with a fixed verdict that records how often it was asked and the first
// certificate of the last non-empty chain, so tests can tell a refusal by the handler from one
// that came before it.
class Recorder : public CertificateHandler {
 public:
  explicit Recorder(bool accept) : accept_(accept) {}
  bool ValidateCertificate(const std::vector<CertificateInfo>& chain) override {
    ++calls;
    // The comma joins both assignments into one statement, so the check covers both; front() on an
    // empty chain would be undefined.
    if (!chain.empty()) subject = chain.front().subject, pem = chain.front().pem;
    return accept_;
  }
  int calls = 0;
  std::string subject, pem;

 private:
  bool accept_;
};

class TlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = h_.userRoot() / "tls";
    std::filesystem::create_directories(dir_);
    cert_ = (dir_ / "cert.pem").string();
    key_ = (dir_ / "key.pem").string();
    // A self-signed certificate for the name "localhost" only.
    auto p = Process::Start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key_, "-out", cert_,
                                        "-days", "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"});
    // A fatal failure in SetUp also keeps the test body from running, so no test goes on without a
    // certificate.
    ASSERT_TRUE(p) << "the openssl tool is needed";
    ASSERT_TRUE(p->WaitForExit(60000));
    // openssl reports a failure only through its exit code, and the server below needs both files.
    ASSERT_EQ(p->exitCode(), 0);
    server_ = std::make_unique<LoopbackServer>(cert_, key_);
    // False when the certificate or key could not be loaded.
    ASSERT_TRUE(server_->valid());
    server_->server().Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.set_content("secure hello", "text/plain");
    });
    // A plain server beside it, and redirects between the two.
    plain_.server().Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
      ++plainHits_;
      res.set_content("plain hello", "text/plain");
    });
    plain_.server().Get("/up", [this](const httplib::Request&, httplib::Response& res) {
      // The address is built when the request arrives, not when the route is registered: at this
      // point the HTTPS server has not started and has no port yet.
      res.set_redirect(server_->Url("/down", "localhost"));
    });
    plain_.Start();
    server_->server().Get("/down", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(plain_.Url("/hello", "localhost"));
    });
    server_->server().Get("/across", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(server_->Url("/hello", "localhost"));
    });
    server_->Start();
  }
  // Stops the HTTPS server while the counters its handlers write to still exist. After a failed
  // SetUp the pointer may be null, which reset() accepts.
  void TearDown() override { server_.reset(); }

  std::shared_ptr<WebRequest> Fetch(const std::string& url, std::shared_ptr<CertificateHandler> handler = nullptr) {
    auto r = WebRequest::Get(url);
    // The handler has to be in place before Send, since it is asked during the connection.
    if (handler) r->SetCertificateHandler(std::move(handler));
    r->Send();
    // Not an ASSERT, because those need a function that returns void; on a timeout the unfinished
    // request is returned and the caller's checks fail too.
    EXPECT_TRUE(StepUntilDone(h_, *r));
    return r;
  }

  Harness h_;
  std::filesystem::path dir_;
  std::string cert_, key_;
  std::unique_ptr<LoopbackServer> server_;
  LoopbackServer plain_;
  std::atomic<int> hits_{0}, plainHits_{0};
};

// A redirect chain that has reached https never goes on in the clear: straight from the start, or
// after an http start (http -> https -> http). https -> https is followed.
TEST_F(TlsTest, RedirectNeverDowngradesFromHttpsToHttp) {
  // Trust comes first, so that a refusal below can only be due to the redirect and not to the
  // certificate.
  Certificates::SetCaBundle(cert_);
  // The second row takes three hops: /up on the plain server, /down over HTTPS, then /hello in the
  // clear. Starting on http must not loosen the rule once https has been reached.
  struct Case {
    std::string url;
    WebResult result;
    std::string error, body;
  } cases[] = {
      {server_->Url("/down", "localhost"), WebResult::ConnectionError, "Insecure redirect refused", ""},
      {plain_.Url("/up", "localhost"), WebResult::ConnectionError, "Insecure redirect refused", ""},
      {server_->Url("/across", "localhost"), WebResult::Success, "", "secure hello"},
  };
  for (const auto& c : cases) {
    auto r = Fetch(c.url);
    EXPECT_EQ(r->result(), c.result) << c.url;
    EXPECT_EQ(r->error(), c.error) << c.url;
    EXPECT_EQ(r->text(), c.body) << c.url;
    HttpOptions o;
    // The blocking client is held to the same rule with the same texts.
    const HttpResponse p = HttpClient::Send(c.url, o);
    EXPECT_EQ(p.error, c.error) << c.url;
    EXPECT_EQ(p.body, c.body) << c.url;
  }
  // Only the plain /hello counts here, so zero proves that the clear request was never sent, not
  // merely that its answer was dropped.
  EXPECT_EQ(plainHits_.load(), 0);
}

TEST_F(TlsTest, UntrustedCertificateIsRefused) {
  // No CA bundle is set in this test, so nothing vouches for the self-signed certificate.
  auto r = Fetch(server_->Url("/hello", "localhost"));
  EXPECT_EQ(r->result(), WebResult::ConnectionError);
  EXPECT_EQ(r->error(), "Unable to complete SSL connection");
  // The connection fails in the TLS handshake, before any HTTP request is sent.
  EXPECT_EQ(hits_.load(), 0);
  const HttpResponse plain = HttpClient::Send(server_->Url("/hello", "localhost"));
  EXPECT_FALSE(plain.ok);
  EXPECT_EQ(plain.error, "Unable to complete SSL connection");
}

TEST_F(TlsTest, TrustedCertificateForTheRightNameSucceeds) {
  // A self-signed certificate is its own issuer, so the same file serves as the CA bundle.
  Certificates::SetCaBundle(cert_);
  auto r = Fetch(server_->Url("/hello", "localhost"));
  EXPECT_EQ(r->result(), WebResult::Success) << r->error();
  EXPECT_EQ(r->text(), "secure hello");
  EXPECT_TRUE(HttpClient::Send(server_->Url("/hello", "localhost")).ok);
}

TEST_F(TlsTest, HostNameMismatchIsRefusedEvenWhenTrusted) {
  Certificates::SetCaBundle(cert_);
  // The address reaches the same server and the certificate is trusted, so only the name check is
  // left to refuse it: the certificate lists localhost and no IP address.
  auto r = Fetch(server_->Url("/hello", "127.0.0.1"));
  EXPECT_EQ(r->result(), WebResult::ConnectionError);
  EXPECT_EQ(r->error(), "Unable to complete SSL connection");
  EXPECT_EQ(hits_.load(), 0);
}

TEST_F(TlsTest, ProductHandlerAddsChecksButCannotAcceptWhatVerificationRefuses) {
  // Without trust, a handler that accepts everything is never even asked.
  auto lenient = std::make_shared<Recorder>(true);
  EXPECT_EQ(Fetch(server_->Url("/hello", "localhost"), lenient)->result(), WebResult::ConnectionError);
  // Zero calls show that the built-in verification comes first and ends the connection, so a
  // handler's yes can't override it.
  EXPECT_EQ(lenient->calls, 0);

  Certificates::SetCaBundle(cert_);
  auto ok = Fetch(server_->Url("/hello", "localhost"), lenient);
  EXPECT_EQ(ok->result(), WebResult::Success);
  // The count was still zero after the refused attempt, so this one call belongs to the trusted
  // connection.
  EXPECT_EQ(lenient->calls, 1);
  EXPECT_NE(lenient->subject.find("localhost"), std::string::npos) << lenient->subject;
  EXPECT_NE(lenient->pem.find("BEGIN CERTIFICATE"), std::string::npos);

  // A handler that refuses stops the request before it is sent.
  const int before = hits_.load();
  auto strict = std::make_shared<Recorder>(false);
  auto refused = Fetch(server_->Url("/hello", "localhost"), strict);
  EXPECT_EQ(refused->result(), WebResult::ConnectionError);
  EXPECT_EQ(refused->error(), "Unable to complete SSL connection");
  EXPECT_EQ(hits_.load(), before);
  HttpOptions o;
  // The blocking client takes the handler through its options, and its refusal must read the same
  // as a failed verification.
  o.certificateHandler = strict;
  EXPECT_EQ(HttpClient::Send(server_->Url("/hello", "localhost"), o).error, "Unable to complete SSL connection");
}

}  // namespace
}  // namespace engine
