// Plain blocking requests on worker threads, against a real HTTP server on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/net/http_client.h"
#include "engine/net/limits.h"
#include "loopback_server.h"

namespace engine {
namespace {

using testing::LoopbackServer;

// Drives the blocking client against a real server in the same process, with one route for each
// kind of answer: a plain body, a redirect, an error status, a stall and an echo of what was
// posted. SetUp registers the routes before it starts the server, and tests ask for addresses only
// afterwards, since the port is picked at start. Handlers run on the server's threads, so the
// counters they share with the tests are atomic.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server_.server();
    s.Get("/probe/(\\d+)", [this](const httplib::Request& req, httplib::Response& res) {
      ++hits_;
      if (req.get_header_value("Connection") == "close") ++closed_;
      res.set_content("probe " + std::string(req.matches[1]), "text/plain");
    });
    s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/probe/7"); });
    s.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nothing", "text/plain");
    });
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      server_.StallUntilReleased();
      res.set_content("late", "text/plain");
    });
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    server_.Start();
  }
  void TearDown() override { server_.Stop(); }

  LoopbackServer server_;
  std::atomic<int> hits_{0}, closed_{0};
};

TEST_F(HttpClientTest, SixWorkerThreadsAtOnce) {
  constexpr int kThreads = 6;
  std::vector<HttpResponse> results(kThreads);
  std::vector<std::thread> threads;
  // The vector has its full size before any thread starts and each thread writes only its own
  // slot, so no lock is needed. The index is captured by value because the loop goes on changing
  // it.
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] { results[i] = HttpClient::Send(server_.Url("/probe/" + std::to_string(i))); });
  for (auto& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_TRUE(results[i].ok) << results[i].error;
    EXPECT_EQ(results[i].status, 200);
    EXPECT_EQ(results[i].body, "probe " + std::to_string(i));
  }
  EXPECT_EQ(hits_.load(), kThreads);
  EXPECT_EQ(closed_.load(), kThreads);  // keep-alive off
}

TEST_F(HttpClientTest, OutcomesOfOneRequest) {
  HttpOptions shortWait;
  // Far below the 20 seconds the stalled handler may wait, so the client's limit is what ends that
  // request.
  shortWait.timeoutMs = 300;
  struct Case {
    std::string url;
    HttpOptions options;
    bool ok;
    long status;
    std::string body, error;
  } cases[] = {
      {server_.Url("/moved"), {}, true, 200, "probe 7", ""},
      {server_.Url("/gone"), {}, false, 404, "", "HTTP/1.1 404 Not Found"},
      {server_.Url("/stall"), shortWait, false, 0, "", "Request timeout"},
      {"http://127.0.0.1:1/", {}, false, 0, "", "Cannot connect to destination host"},
      {"file:///etc/hostname", {}, false, 0, "", "Unsupported protocol"},
  };
  // The redirect case shows the final answer: /moved leads to /probe/7, hence status 200 and
  // "probe 7". A refused status keeps its 404 but drops the body "nothing"; cases that got no
  // answer report status 0.
  for (const auto& c : cases) {
    const HttpResponse r = HttpClient::Send(c.url, c.options);
    EXPECT_EQ(r.ok, c.ok) << c.url;
    EXPECT_EQ(r.status, c.status) << c.url;
    EXPECT_EQ(r.body, c.body) << c.url;
    EXPECT_EQ(r.error, c.error) << c.url;
  }
  // The release is never taken back: from here on /stall would answer at once, so this comes after
  // the loop.
  server_.Release();
}

TEST_F(HttpClientTest, ErrorsAsExceptionsAndPostBodies) {
  try {
    HttpClient::SendOrThrow(server_.Url("/gone"));
    // Reached only when nothing was thrown; without it a missing exception would pass unnoticed.
    ADD_FAILURE() << "expected a WebException";
  } catch (const WebException& e) {
    EXPECT_STREQ(e.what(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(e.status(), 404);
  }
  HttpOptions post;
  post.method = "POST";
  post.body = "a=1";
  post.contentType = "text/plain";
  EXPECT_EQ(HttpClient::SendOrThrow(server_.Url("/echo"), post).body, "text/plain|a=1");
  // With failOnError off an error status is an answer like any other.
  HttpOptions lenient;
  lenient.failOnError = false;
  const HttpResponse r = HttpClient::Send(server_.Url("/gone"), lenient);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body, "nothing");
}

// A stalled server ends in time even with no overall limit, a body past the in-memory cap is refused,
// and broken answers get the engine's texts.
TEST_F(HttpClientTest, LimitsAndBrokenAnswers) {
  NetLimits limits;
  limits.lowSpeedSeconds = 1;
  limits.maxBodyBytes = 5;  // "probe 1" is 7 bytes, "short" 5
  // These limits are shared by the whole process, not held by the fixture, so they must be put
  // back before the test ends.
  NetDefaults::SetLimits(limits);
  HttpOptions noLimit;
  noLimit.timeoutMs = 0;
  noLimit.connectTimeoutMs = 0;
  testing::RawReplyServer shortBody("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort");
  testing::RawReplyServer garbage("not http at all\r\n\r\n");
  std::string many = "HTTP/1.1 200 OK\r\n";
  // Each line is short, at most 15 bytes, but together they come to 1,488,890 bytes, so it is the
  // header's total size that is put to the test.
  for (int i = 0; i < 100000; ++i) many += "X-Line: " + std::to_string(i) + "\r\n";
  testing::RawReplyServer manyHeaders(many + "Content-Length: 2\r\n\r\nok");
  struct Case {
    std::string url;
    std::string error;
  } cases[] = {
      {server_.Url("/stall"), "Request timeout"},
      {server_.Url("/probe/1"), "Response body too large"},
      {shortBody.Url("/"), "Incomplete response"},
      {garbage.Url("/"), "Invalid response from server"},
      {manyHeaders.Url("/"), "Response header too large"},
  };
  for (const auto& c : cases) {
    const HttpResponse r = HttpClient::Send(c.url, noLimit);
    EXPECT_FALSE(r.ok) << c.url;
    EXPECT_EQ(r.error, c.error) << c.url;
  }
  // The loop uses only EXPECT checks, so a failing case still gets here and later tests see the
  // defaults.
  NetDefaults::SetLimits(NetLimits{});
  server_.Release();
}

}  // namespace
}  // namespace engine
