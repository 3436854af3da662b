// Web requests polled by the frame loop, against a real HTTP server on loopback.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/net/host_rules.h"
#include "engine/net/limits.h"
#include "engine/net/http_client.h"
#include "engine/net/web_request.h"
#include "engine/testing/harness.h"
#include "loopback_server.h"

namespace engine {
namespace {

using testing::Harness;
using testing::LoopbackServer;
using testing::RawReplyServer;

// Steps frames until the request is done, waiting for network activity between them (bounded).
bool StepUntilDone(Harness& h, const WebRequest& r, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  // The steady clock is not moved by changes to the system time, so the limit measures elapsed
  // time. It is checked between frames, which means a long wait or step can overrun it a little.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!r.isDone() && std::chrono::steady_clock::now() < deadline) {
    WebRequests::Wait(20);
    h.Step();
  }
  // Asking again instead of returning false on expiry counts a request that finished in the very
  // last step as done.
  return r.isDone();
}

// A port nothing listens on: bound once by us, then closed.
int RefusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the kernel to pick a free port, and getsockname reads back which one it chose.
  a.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // In and out parameter: it must hold the buffer's size before getsockname is called.
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  // The socket was bound but never put into listening, and closing it gives the port back, so a
  // connection attempt is refused rather than left waiting.
  close(fd);
  return ntohs(a.sin_port);
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, so comparing with non-empty expected content fails rather than throws.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class WebRequestTest : public ::testing::Test {
 protected:
  // Routes and the big body are set up before Start(), because the handlers run on the server's
  // own threads while the test thread steps frames. After that the handlers only read big_.
  void SetUp() override {
    auto& s = server_.server();
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Test", "yes");
      res.set_content("hello, ș", "text/plain; charset=utf-8");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    s.Get("/teapot", [](const httplib::Request&, httplib::Response& res) {
      res.status = 503;
      res.set_content("later", "text/plain");
    });
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      // Blocks the server's handler thread, not the test's, so frames go on stepping while the
      // client has received nothing at all.
      server_.StallUntilReleased();
      res.set_content("late", "text/plain");
    });
    s.Get("/big", [this](const httplib::Request&, httplib::Response& res) { res.set_content(big_, "application/octet-stream"); });
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      // Type and body come back in one string, split by a bar, so a single comparison checks both.
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    s.Get("/to-hello", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    s.Get("/to-mirror", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("http://mirror.example.test/copy"); });
    s.Get("/to-outside", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("http://elsewhere.example.test/copy"); });
    // Sends a few bytes of the body, then nothing until the test releases it.
    s.Get("/stall-mid-body", [this](const httplib::Request&, httplib::Response& res) {
      // The provider is called again and again with the number of body bytes written so far. The
      // first call has offset 0 and writes 4 bytes; the next has offset 4 and goes on to the
      // stall.
      res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
        if (offset == 0) return sink.write("part", 4);
        server_.StallUntilReleased();
        sink.done();
        return true;
      });
    });
    // The big body without a length announced up front.
    s.Get("/big-chunked", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
        // A chunked body has no length to tell its end, so done() has to be called once everything
        // is written.
        if (offset >= big_.size()) {
          sink.done();
          return true;
        }
        // 300000 bytes go out as 18 pieces of 16384 (294912 bytes) and a last one of 5088; the
        // call after that finds offset 300000 and finishes.
        return sink.write(big_.data() + offset, std::min<size_t>(16384, big_.size() - offset));
      });
    });
    big_.resize(300000);
    // The alphabet repeats every 26 bytes, and 16384 leaves a remainder of 4 when divided by 26. A
    // lost full piece therefore shifts the letters after it and shows up in a comparison, not just
    // in the size.
    for (std::size_t i = 0; i < big_.size(); ++i) big_[i] = static_cast<char>('a' + i % 26);
    server_.Start();
  }

  // The big body outlives the server, whose thread may still be sending it when a test ends (a client
  // that refused it stops reading before the server stops writing); the server outlives the engine,
  // which closes its kept-alive connections first.
  std::string big_;
  LoopbackServer server_;
  Harness h_;
};

TEST_F(WebRequestTest, GetSucceedsWithBodyHeadersAndByteCount) {
  auto r = WebRequest::Get(server_.Url("/hello"));
  r->SetTimeout(10);
  r->Send();
  EXPECT_EQ(r->result(), WebResult::InProgress);
  ASSERT_TRUE(StepUntilDone(h_, *r));
  EXPECT_EQ(r->result(), WebResult::Success);
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->text(), "hello, ș");
  // Bytes are counted, not characters: seven ASCII bytes plus two for "ș" in UTF-8 make 9.
  EXPECT_EQ(r->downloadedBytes(), static_cast<std::int64_t>(std::string("hello, ș").size()));
  // The server sent "X-Test"; the different case here checks that header names are matched without
  // regard to case.
  EXPECT_EQ(r->GetResponseHeader("x-TEST"), "yes");
  EXPECT_FLOAT_EQ(r->progress(), 1.0f);
  EXPECT_EQ(WebRequests::active(), 0);
}

TEST_F(WebRequestTest, HttpErrorStatusIsProtocolErrorWithItsText) {
  struct Case {
    const char* path;
    long code;
    const char* error;
    const char* body;
  } cases[] = {{"/missing", 404, "HTTP/1.1 404 Not Found", "no such page"},
               {"/teapot", 503, "HTTP/1.1 503 Service Unavailable", "later"}};
  for (const auto& c : cases) {
    // Send() hands the request back, so creating and sending can be chained when there is nothing
    // to set in between.
    auto r = WebRequest::Get(server_.Url(c.path))->Send();
    ASSERT_TRUE(StepUntilDone(h_, *r));
    EXPECT_EQ(r->result(), WebResult::ProtocolError) << c.path;
    EXPECT_STREQ(WebResultName(r->result()), "ProtocolError");
    EXPECT_EQ(r->responseCode(), c.code);
    EXPECT_EQ(r->error(), c.error);
    EXPECT_EQ(r->text(), c.body);  // the body stays readable for logging
  }
}

TEST_F(WebRequestTest, RefusedPortIsConnectionError) {
  auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/")->Send();
  ASSERT_TRUE(StepUntilDone(h_, *r));
  EXPECT_EQ(r->result(), WebResult::ConnectionError);
  EXPECT_EQ(r->error(), "Cannot connect to destination host");
  // No status line ever arrived, so the code stays 0; this tells a failed connection from an HTTP
  // error.
  EXPECT_EQ(r->responseCode(), 0);
}

TEST_F(WebRequestTest, StallingServerHitsTheTimeOut) {
  auto r = WebRequest::Get(server_.Url("/stall"));
  r->SetTimeout(1);
  r->Send();
  // The bound is well above the one-second time-out, so the request ends by its own limit and not
  // because the test stopped waiting.
  ASSERT_TRUE(StepUntilDone(h_, *r, std::chrono::seconds(8)));
  EXPECT_EQ(r->result(), WebResult::ConnectionError);
  EXPECT_EQ(r->error(), "Request timeout");
  // The client has given up, but the handler is still blocked; releasing it lets its thread
  // return.
  server_.Release();
}

// With no overall time-out, the low-speed limit still ends a request whose server goes quiet, before
// the head or in the middle of the body (a one-second window keeps the test short).
TEST_F(WebRequestTest, StalledServerEndsAsTimeOutEvenWithoutAnOverallLimit) {
  NetLimits limits;
  limits.lowSpeedSeconds = 1;
  NetDefaults::SetLimits(limits);
  for (const char* path : {"/stall", "/stall-mid-body"}) {
    auto r = WebRequest::Get(server_.Url(path));
    // Zero means no overall time-out is set, so the low-speed limit is what has to end the
    // request.
    EXPECT_EQ(r->timeout(), 0);
    r->Send();
    ASSERT_TRUE(StepUntilDone(h_, *r, std::chrono::seconds(20))) << path;
    EXPECT_EQ(r->result(), WebResult::ConnectionError) << path;
    // The text is the same as for the overall time-out, so callers can't tell the two apart by it.
    EXPECT_EQ(r->error(), "Request timeout") << path;
  }
  // Released after the loop on purpose: both handlers stay stuck until here, so neither request
  // could end through a late answer.
  server_.Release();
}

TEST_F(WebRequestTest, LimitsHaveDefaultsInOnePlace) {
  const NetLimits d = NetDefaults::limits();
  EXPECT_EQ(d.connectTimeoutSeconds, 15);
  // A floor a real transfer stays above, so that a drip of bytes is no way to keep a request alive.
  EXPECT_EQ(d.lowSpeedBytesPerSecond, 1024);
  EXPECT_EQ(d.lowSpeedSeconds, 20);
  EXPECT_EQ(d.maxBodyBytes, 32 * 1024 * 1024);
  EXPECT_EQ(d.overallTimeoutSeconds, 120);
  NetLimits none{0, 0, 0, 0, 0};
  NetDefaults::SetLimits(none);  // nonsense falls back to the defaults, never to "no limit"
  EXPECT_EQ(NetDefaults::limits().connectTimeoutSeconds, 15);
  EXPECT_EQ(NetDefaults::limits().lowSpeedSeconds, 20);
  EXPECT_EQ(NetDefaults::limits().maxBodyBytes, 32 * 1024 * 1024);
  EXPECT_EQ(NetDefaults::limits().overallTimeoutSeconds, 120);
}

// A server that sends a byte now and then never stalls outright: the low-speed floor ends it when it
// is slower than the floor, the overall limit when it is faster, with no time-out of the request's own
// (the windows are shortened to keep the test short). The same for the blocking client.
TEST_F(WebRequestTest, DrippingServerEndsAsTimeOut) {
  struct Case {
    const char* what;
    int bytesPerSecond;
    NetLimits limits;
  };
  NetLimits floor;  // the default floor, over one second
  floor.lowSpeedSeconds = 1;
  NetLimits overall;  // a drip above the floor, under an overall limit of two seconds
  overall.lowSpeedBytesPerSecond = 1;
  overall.overallTimeoutSeconds = 2;
  const Case cases[] = {{"under the low-speed floor", 10, floor}, {"above the floor, past the overall limit", 20, overall}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetDefaults::SetLimits(c.limits);
    testing::DripServer drip(c.bytesPerSecond);
    auto r = WebRequest::Get(drip.Url("/"));
    EXPECT_EQ(r->timeout(), 0);
    r->Send();
    ASSERT_TRUE(StepUntilDone(h_, *r, std::chrono::seconds(15)));
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
    EXPECT_EQ(r->error(), "Request timeout");
    HttpOptions noLimit;
    noLimit.timeoutMs = 0;
    const HttpResponse blocking = HttpClient::Send(drip.Url("/"), noLimit);
    EXPECT_FALSE(blocking.ok);
    EXPECT_EQ(blocking.error, "Request timeout");
  }
  NetDefaults::SetLimits(NetLimits{});
}

TEST_F(WebRequestTest, BodyInMemoryIsCappedButAFileDownloadIsNot) {
  NetLimits limits;
  limits.maxBodyBytes = 100000;  // the big body is 300000 bytes
  NetDefaults::SetLimits(limits);
  // The first path announces its 300000 bytes up front, the second doesn't, so there the cap can
  // be noticed only by counting what arrives.
  for (const char* path : {"/big", "/big-chunked"}) {
    auto r = WebRequest::Get(server_.Url(path))->Send();
    ASSERT_TRUE(StepUntilDone(h_, *r)) << path;
    EXPECT_EQ(r->result(), WebResult::DataProcessingError) << path;
    EXPECT_EQ(r->error(), "Response body too large") << path;
    // No cut-off body is handed out: after a failure by size, data() is empty rather than holding
    // the first 100000 bytes.
    EXPECT_TRUE(r->data().empty()) << path;
  }
  auto small = WebRequest::Get(server_.Url("/hello"))->Send();
  const auto file = h_.dataDir() / "big.bin";
  // The same 300000 bytes that failed above now pass under the same cap, because they go to disk
  // instead of memory.
  auto toFile = WebRequest::Get(server_.Url("/big-chunked"));
  toFile->SetDownloadFile(file);
  toFile->Send();
  ASSERT_TRUE(StepUntilDone(h_, *small));
  ASSERT_TRUE(StepUntilDone(h_, *toFile));
  EXPECT_EQ(small->result(), WebResult::Success);
  EXPECT_EQ(toFile->result(), WebResult::Success) << toFile->error();
  EXPECT_EQ(ReadFile(file), big_);
}

// Broken answers end in the engine's own texts, never in libcurl's wording.
TEST_F(WebRequestTest, BrokenResponsesGetFixedTexts) {
  struct Case {
    std::string reply;
    const char* error;
  } cases[] = {
      {"garbage that is no status line\r\n\r\n", "Invalid response from server"},
      {"HTTP/1.1 200 OK\r\nX-Big: " + std::string(200 * 1024, 'a') + "\r\nContent-Length: 2\r\n\r\nok", "Response header too large"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", "Incomplete response"},
      {[] {
         std::string many = "HTTP/1.1 200 OK\r\n";
         for (int i = 0; i < 100000; ++i) many += "X-Line: " + std::to_string(i) + "\r\n";
         return many + "Content-Length: 2\r\n\r\nok";
       }(),
       "Response header too large"},
  };
  for (const auto& c : cases) {
    RawReplyServer raw(c.reply);
    auto r = WebRequest::Get(raw.Url("/"))->Send();
    ASSERT_TRUE(StepUntilDone(h_, *r)) << c.error;
    EXPECT_EQ(r->result(), WebResult::ConnectionError) << c.error;
    EXPECT_EQ(r->error(), c.error);
  }
}

// Many requests in flight on the one multi handle: each ends with its own outcome, and a stalled one
// holds up none of the others.
TEST_F(WebRequestTest, SeveralRequestsAtOnceEachGetTheirOwnOutcome) {
  struct Case {
    std::string path;
    WebResult result;
    std::string error;
    // Error bodies count too: "no such page" is 12 bytes and "later" is 5.
    std::size_t bytes;
  } cases[] = {
      {"/hello", WebResult::Success, "", std::string("hello, ș").size()},
      {"/big", WebResult::Success, "", 300000},
      {"/missing", WebResult::ProtocolError, "HTTP/1.1 404 Not Found", 12},
      {"/to-hello", WebResult::Success, "", std::string("hello, ș").size()},
      {"/big-chunked", WebResult::Success, "", 300000},
      {"/teapot", WebResult::ProtocolError, "HTTP/1.1 503 Service Unavailable", 5},
      {"/hello", WebResult::Success, "", std::string("hello, ș").size()},
  };
  // Sent before the others, so any handling strictly in order of sending would leave them all
  // waiting behind it.
  auto stalled = WebRequest::Get(server_.Url("/stall"))->Send();
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (const auto& c : cases) requests.push_back(WebRequest::Get(server_.Url(c.path))->Send());
  // A quick one may already be done on a busy machine; the stalled one is still in flight.
  EXPECT_LE(WebRequests::active(), static_cast<int>(std::size(cases)) + 1);
  // The stalled request can't succeed before Release(), which guarantees the lower bound; the
  // upper one is the 7 cases plus this one, 8.
  EXPECT_GE(WebRequests::active(), 1);
  // The order of waiting doesn't have to match the order of finishing: for a request that ended
  // during an earlier wait, StepUntilDone returns without stepping a frame.
  for (std::size_t i = 0; i < requests.size(); ++i) {
    ASSERT_TRUE(StepUntilDone(h_, *requests[i])) << cases[i].path;
    EXPECT_EQ(requests[i]->result(), cases[i].result) << cases[i].path;
    EXPECT_EQ(requests[i]->error(), cases[i].error) << cases[i].path;
    EXPECT_EQ(requests[i]->data().size(), cases[i].bytes) << cases[i].path;
  }
  // Index 1 is "/big"; comparing its full content shows that no bytes of the parallel answers got
  // mixed in.
  EXPECT_EQ(requests[1]->text(), big_);
  EXPECT_FALSE(stalled->isDone());
  EXPECT_EQ(WebRequests::active(), 1);
  server_.Release();
  ASSERT_TRUE(StepUntilDone(h_, *stalled));
  EXPECT_EQ(stalled->text(), "late");
}

// A redirect to another host name (pinned to a second loopback server) is followed there.
TEST_F(WebRequestTest, RedirectToAnotherHostReachesIt) {
  LoopbackServer mirror;
  mirror.server().Get("/copy", [](const httplib::Request& req, httplib::Response& res) {
    // Echoing the Host header shows which name the client asked for, although the connection went
    // to loopback.
    res.set_content("mirror for " + req.get_header_value("Host"), "text/plain");
  });
  mirror.Start();
  // Port 80 is the one the redirect's address implies by naming none; the last argument is where
  // the mirror really listens.
  HostRules::Pin("mirror.example.test", 80, mirror.port());
  auto r = WebRequest::Get(server_.Url("/to-mirror"))->Send();
  ASSERT_TRUE(StepUntilDone(h_, *r));
  EXPECT_EQ(r->result(), WebResult::Success) << r->error();
  EXPECT_EQ(r->text(), "mirror for mirror.example.test");
  // An unpinned name is never looked up, even when a server redirects there.
  auto out = WebRequest::Get(server_.Url("/to-outside"))->Send();
  ASSERT_TRUE(StepUntilDone(h_, *out));
  EXPECT_EQ(out->error(), "Cannot resolve destination host");
}

TEST_F(WebRequestTest, DownloadsStraightIntoAFile) {
  const auto file = h_.dataDir() / "downloads" / "big.bin";
  auto r = WebRequest::Get(server_.Url("/big"));
  r->SetDownloadFile(file);
  r->Send();
  ASSERT_TRUE(StepUntilDone(h_, *r));
  EXPECT_EQ(r->result(), WebResult::Success);
  EXPECT_EQ(r->downloadedBytes(), static_cast<std::int64_t>(big_.size()));
  EXPECT_TRUE(r->data().empty());
  EXPECT_EQ(ReadFile(file), big_);
  // The ".part" file beside the target must be gone once the download has succeeded.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
}

TEST_F(WebRequestTest, FailedDownloadLeavesTheExistingFileAlone) {
  const auto file = h_.dataDir() / "keep.bin";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the request starts.
  std::ofstream(file) << "old";
  auto r = WebRequest::Get(server_.Url("/missing"));
  r->SetDownloadFile(file);
  r->Send();
  ASSERT_TRUE(StepUntilDone(h_, *r));
  EXPECT_EQ(r->result(), WebResult::ProtocolError);
  // The 404 answer has a body of its own, "no such page", and it must not replace the old content.
  EXPECT_EQ(ReadFile(file), "old");
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
}

TEST_F(WebRequestTest, UnwritableDownloadFileIsDataProcessingError) {
  const auto blocker = h_.dataDir() / "not-a-folder";
  // A regular file stands where a folder would be needed, so the path below it can't be created,
  // whatever rights the test runs with.
  std::ofstream(blocker) << "x";
  auto r = WebRequest::Get(server_.Url("/hello"));
  r->SetDownloadFile(blocker / "file.bin");
  r->Send();
  ASSERT_TRUE(StepUntilDone(h_, *r));
  EXPECT_EQ(r->result(), WebResult::DataProcessingError);
  EXPECT_NE(r->error().find("file.bin"), std::string::npos) << r->error();
}

TEST_F(WebRequestTest, PostSendsRawBodyAndFormFields) {
  // The body already contains percent escapes. Encoding it again would turn "%2B" into "%252B" and
  // the 14 bytes into more.
  auto raw = WebRequest::Post(server_.Url("/echo"), "Zm9v%2B%2F;abc", "text/plain")->Send();
  auto form = WebRequest::PostForm(server_.Url("/echo"), {{"name", "Ana Maria"}, {"q", "a&b=ș"}})->Send();
  ASSERT_TRUE(StepUntilDone(h_, *raw));
  ASSERT_TRUE(StepUntilDone(h_, *form));
  EXPECT_EQ(raw->result(), WebResult::Success);
  EXPECT_EQ(raw->text(), "text/plain|Zm9v%2B%2F;abc");
  EXPECT_EQ(raw->uploadedBytes(), 14);
  // In form fields a space becomes %20, not a plus sign. "&" and "=" inside a value are escaped so
  // they can't be read as separators, and "ș" becomes its two UTF-8 bytes.
  EXPECT_EQ(form->text(), "application/x-www-form-urlencoded|name=Ana%20Maria&q=a%26b%3D%C8%99");
}

TEST_F(WebRequestTest, RedirectsAreFollowedButNeverIntoLocalFiles) {
  auto ok = WebRequest::Get(server_.Url("/to-hello"))->Send();
  auto bad = WebRequest::Get(server_.Url("/to-file"))->Send();
  ASSERT_TRUE(StepUntilDone(h_, *ok));
  ASSERT_TRUE(StepUntilDone(h_, *bad));
  EXPECT_EQ(ok->text(), "hello, ș");
  // File addresses work when asked for directly, as the next test shows; what is refused here is
  // reaching one through a server's redirect.
  EXPECT_EQ(bad->result(), WebResult::ConnectionError);
  EXPECT_TRUE(bad->data().empty());
}

TEST_F(WebRequestTest, FileUrlsWorkTheSameWay) {
  const auto file = h_.dataDir() / "local film ș.txt";
  std::ofstream(file) << "local bytes";
  // Only the end is compared, since the folders above differ between machines. The space and both
  // UTF-8 bytes of "ș" must be escaped.
  EXPECT_TRUE(WebRequest::FileUrl(file).ends_with("/data/local%20film%20%C8%99.txt")) << WebRequest::FileUrl(file);
  auto r = WebRequest::Get(WebRequest::FileUrl(file))->Send();
  ASSERT_TRUE(StepUntilDone(h_, *r));
  EXPECT_EQ(r->result(), WebResult::Success);
  EXPECT_EQ(r->text(), "local bytes");
  const auto plain = h_.dataDir() / "plain.txt";
  std::ofstream(plain) << "local bytes";
  // An absolute path begins with a slash, so plain joining gives the three slashes of a file
  // address with an empty host.
  auto into = WebRequest::Get("file://" + plain.string());
  into->SetDownloadFile(h_.dataDir() / "copy.txt");
  into->Send();
  ASSERT_TRUE(StepUntilDone(h_, *into));
  EXPECT_EQ(ReadFile(h_.dataDir() / "copy.txt"), "local bytes");
  auto missing = WebRequest::Get("file://" + (h_.dataDir() / "nothing.txt").string())->Send();
  ASSERT_TRUE(StepUntilDone(h_, *missing));
  EXPECT_EQ(missing->result(), WebResult::ConnectionError);
  EXPECT_EQ(missing->error(), "Cannot read file");
}

TEST_F(WebRequestTest, AbortEndsARequestInFlight) {
  auto r = WebRequest::Get(server_.Url("/stall"))->Send();
  h_.Step();
  r->Abort();
  // Checked without another step: Abort() ends the request at once rather than at the next frame.
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->result(), WebResult::ConnectionError);
  EXPECT_EQ(r->error(), "Request aborted");
  EXPECT_EQ(WebRequests::active(), 0);
  server_.Release();
}

TEST_F(WebRequestTest, SettingsAfterSendAreRefused) {
  auto r = WebRequest::Get(server_.Url("/hello"))->Send();
  EXPECT_THROW(r->Send(), InvalidOperationException);
  EXPECT_THROW(r->SetTimeout(3), InvalidOperationException);
  // This one has not been sent, so the exceptions below come from the header text itself. A line
  // break in a name or value would start a further header line.
  auto h = WebRequest::Get(server_.Url("/hello"));
  EXPECT_THROW(h->SetRequestHeader("X-Bad\r\nInjected", "1"), ArgumentException);
  EXPECT_THROW(h->SetRequestHeader("X-Ok", "1\r\nInjected: 2"), ArgumentException);
  ASSERT_TRUE(StepUntilDone(h_, *r));
}

// A component whose routine sends a request and waits for it once.
class Fetcher : public Component {
 public:
  std::string url;
  // Frame counts are not negative, so -1 means the routine has not got past its wait.
  int resumedFrame = -1;
  std::shared_ptr<WebRequest> request;
  void Start() override { StartRoutine(Run()); }
  Routine Run() {
    request = WebRequest::Get(url);
    // Yielding the request suspends the routine until it is done; the line after it then records
    // the frame of the resumption.
    co_yield request->Send();
    resumedFrame = static_cast<int>(Time::frameCount());
  }
};

TEST_F(WebRequestTest, RoutineAwaitsTheRequest) {
  auto* f = h_.Create("Fetcher")->AddComponent<Fetcher>();
  // Set before the first step, because Start() runs the routine, which reads the address straight
  // away.
  f->url = server_.Url("/hello");
  h_.Step();
  ASSERT_TRUE(f->request);
  ASSERT_TRUE(StepUntilDone(h_, *f->request));
  // One more frame gives the routine its turn in case the request became done after routines had
  // been resumed in the last one.
  h_.Step();
  EXPECT_GE(f->resumedFrame, 0);
  EXPECT_EQ(f->request->text(), "hello, ș");
}

}  // namespace
}  // namespace engine
