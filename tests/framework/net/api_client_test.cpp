// The API client's GET routine against a loopback HTTPS server, version numbers and the version check.
#include "framework/net/api_client.h"

#include <gtest/gtest.h>

#include "framework/interface/standalone/version_check.h"
#include "net_fixture.h"

namespace {

using engine::testing::Harness;
using engine::testing::LoopbackServer;
using KivUtils::Data::NetworkConfig;
using namespace KivUtils::Data::API;
using KivUtils::Interface::Standalone::VersionCheck;
using KivUtils::Interface::Standalone::VersionCheckState;
using namespace nettest;
using VersionResponse = APIResponse<Responses::ServerVersion>;

// Runs version requests through the real client against a local HTTPS server and feeds ready-made
// answers to the version check. A request goes from the configured base address to the server, and
// its answer comes back as one envelope with a status, a message and optional data. Failed
// requests and unreadable bodies arrive in the same envelope with the status ERROR, so the tests
// look at the callback and the log and expect no exception. The network configuration must be set
// before a request is made, since the base address is read from it.
TEST(APIClient, RequestTimeOutIsTheNearestWholeSecondHalvesToEven) {
  struct {
    float timeout;
    int seconds;
  } cases[] = {{10.5f, 10}, {11.5f, 12}, {2.5f, 2}, {3.5f, 4}, {10.4f, 10}, {0.0f, 0}, {-3.0f, 0}};
  for (const auto& c : cases) EXPECT_EQ(APIClient::RequestTimeoutSeconds(c.timeout), c.seconds) << c.timeout;
}

// Components are compared as numbers, so 1.4.10 is newer than 1.4.2 although it sorts earlier as
// text. A missing component counts as lower than a written 0, which makes 1.2 older than 1.2.0.
TEST(APIClient, VersionNumbersCompareByComponent) {
  struct {
    const char *a, *b;
    int order;
  } cases[] = {{"1.4.2", "1.4.10", -1}, {"1.5", "1.4.10", 1}, {"1.2", "1.2.0", -1},
               {"1.2.0", "1.2.0", 0},   {"2.0.0.1", "2.0.0.0", 1}};
  for (const auto& c : cases) {
    auto a = Version::Parse(c.a), b = Version::Parse(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_EQ(Version::Compare(*a, *b), c.order) << c.a << " vs " << c.b;
  }
  // A version needs two to four numbers, none negative, empty or above 2147483647, and nothing
  // else around them, not even a trailing space.
  for (const char* bad : {"1", "1.2.3.4.5", "a.b", "-1.2", "1..2", "2147483648.1", "", "1.2 ", "UNKNOWN"})
    EXPECT_FALSE(Version::Parse(bad)) << bad;
}

// The product's API server on loopback, answering every GET with the given status and body.
class ApiServer {
 public:
  ApiServer(Harness& h, int status, std::string body) {
    // The server needs the certificate files to start, and its port is read for the pin only once
    // it runs. The client is then told to accept this certificate and to reach the product's host
    // name on port 443 at the local port.
    cert_ = MakeCertificate(h.userRoot() / "certs", {kServer});
    server_ = std::make_unique<LoopbackServer>(cert_.cert, cert_.key);
    // The handler outlives the constructor, so it copies status and body. The path is written
    // through this, which ties the handler to the ApiServer object.
    server_->server().Get(".*", [=, this](const httplib::Request& req, httplib::Response& res) {
      path = req.path;
      res.status = status;
      res.set_content(body, "application/json");
    });
    server_->Start();
    engine::Certificates::SetCaBundle(cert_.cert);
    engine::HostRules::Pin(kServer, 443, server_->port());
    NetworkConfig::Set(Config());
  }
  // Holds the path of the last GET. It is declared before the server, so it is destroyed after it
  // and a late request still finds it.
  std::string path;

 private:
  Certificate cert_;
  std::unique_ptr<LoopbackServer> server_;
};

// Runs the version request the way the framework starts it and returns every callback it made.
std::vector<VersionResponse> AskVersion(Harness& h, float timeout = 10) {
  // The callback writes here by reference. Tests must check the size before they use the first
  // element, because the list is returned even if no answer came.
  std::vector<VersionResponse> got;
  APIClient client;
  client.BASE_URL = NetworkConfig::Current().apiBaseUrl;
  client.GetAppVersion("ro.kiv.revista", [&](const VersionResponse& r) { got.push_back(r); }, timeout);
  EXPECT_TRUE(StepUntilReal(h, [&] { return !got.empty(); }));
  // The wait above ends with the first callback; these extra frames give a wrong second one the
  // chance to appear, so that a size of 1 means exactly once.
  h.Step(5);
  EXPECT_EQ(engine::WebRequests::active(), 0);  // the request is always released
  return got;
}

TEST(APIClient, AnsweredEnvelopeReachesTheCallbackOnce) {
  Harness h;
  ApiServer server(h, 200, R"({"Status":"OK","Message":"fine","Data":{"Version":"1.4.10","URL":"https://x.test/a","Size":12}})");
  const auto got = AskVersion(h);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(server.path, "/api/Products/Version/ro.kiv.revista");
  EXPECT_EQ(got[0].Status, APIStatus::OK);
  EXPECT_EQ(got[0].Message, "fine");
  // Data and Version are both optional, so both are checked before the lines below read through
  // them.
  ASSERT_TRUE(got[0].Data && got[0].Data->Version);
  EXPECT_EQ(got[0].Data->Version->ToString(), "1.4.10");
  EXPECT_TRUE(got[0].Data->IsValid());
  EXPECT_EQ(h.CountLogs("Checking version number for package: ro.kiv.revista"), 1);
}

TEST(APIClient, FailuresAndUnreadableBodiesGiveOneErrorEnvelopeAndNeverThrow) {
  // The 404 row has a readable JSON body, yet the message is the HTTP status line: a failed
  // request wins over its body. In the last row the status would be fine, but one member of the
  // wrong type turns the whole envelope into an error without data.
  struct Case {
    const char* name;
    int status;
    const char* body;
    const char* message;  // expected Message, or a part of it
    int errorLines;       // the three lines of a failed request
  } cases[] = {
      {"404", 404, R"({"Status":1})", "HTTP/1.1 404 Not Found", 3},
      {"html", 200, "<html>", "not valid JSON", 0},
      {"status maybe", 200, R"({"Status":"maybe","Message":"x"})", "\"Status\"", 0},
      {"wrong member type", 200, R"({"Status":0,"Data":{"Size":"big"}})", "\"Size\"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each row starts with an empty log, so the counts belong to this row.
    Harness h;
    ApiServer server(h, c.status, c.body);
    const auto got = AskVersion(h);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Status, APIStatus::ERROR);
    EXPECT_NE(got[0].Message.find(c.message), std::string::npos) << got[0].Message;
    EXPECT_FALSE(got[0].Data);
    // Only a failed request logs these lines; a body that cannot be read after a 200 is reported
    // in the envelope alone.
    EXPECT_EQ(h.CountLogs("API request failed: "), c.errorLines ? 1 : 0);
    EXPECT_EQ(h.CountLogs("State: "), c.errorLines ? 1 : 0);
    EXPECT_EQ(h.CountLogs("API response: "), 1);
  }
}

// A time-out of 0 is no limit of the client's own: a server that answers at once is heard every time.
TEST(APIClient, ZeroTimeOutMeansNoLimitOfTheClientsOwn) {
  Harness h;
  ApiServer server(h, 200, R"({"Status":"OK","Data":{"Version":"1.0.0","URL":"https://x.test/a","Size":1}})");
  for (int i = 0; i < 3; ++i) {
    const auto got = AskVersion(h, 0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Status, APIStatus::OK) << got[0].Message;
  }
  EXPECT_EQ(h.CountLogs("Request timeout"), 0);
}

TEST(APIClient, NoServerGivesTheRequestsErrorText) {
  Harness h;
  NetworkConfig::Set(Config());  // nothing pinned: refused before any lookup
  const auto got = AskVersion(h);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Status, APIStatus::ERROR);
  EXPECT_EQ(got[0].Message, "Cannot resolve destination host");
}

TEST(VersionCheck, ResponsesGiveTheirStates) {
  // Builds an answer from JSON without a server. The text must be a readable envelope, since the
  // result is dereferenced at once.
  auto response = [](const char* json) {
    std::string error;
    auto r = APIClient::ParseEnvelope<Responses::ServerVersion>(json, &error);
    EXPECT_TRUE(r) << error;
    return *r;
  };
  // The second and third rows have neither address nor size and are still accepted: the state
  // depends on the version alone. UNKNOWN can be read as an envelope but gives no version, so it
  // ends in ERROR like a missing answer.
  struct Case {
    const char* running;
    std::optional<VersionResponse> answer;
    VersionCheckState state;
    bool done;
    const char* log;
  } cases[] = {
      {"1.4.2", response(R"({"Status":0,"Data":{"Version":"1.4.10","URL":"u","Size":5}})"),
       VersionCheckState::NEWER_ON_SERVER, true, "[UPDATE]Server version: 1.4.10"},
      {"1.5", response(R"({"Status":0,"Data":{"Version":"1.4.10"}})"), VersionCheckState::OK, true,
       "[UPDATE]Valid response from server!"},
      {"1.2", response(R"({"Status":0,"Data":{"Version":"1.2.0"}})"), VersionCheckState::NEWER_ON_SERVER, true,
       "[UPDATE]Current version: 1.2"},
      {"1.0", response(R"({"Status":0,"Data":{"Version":"UNKNOWN"}})"), VersionCheckState::ERROR, false,
       "[UPDATE]Invalid response from server!"},
      {"1.0", response(R"({"Status":1,"Message":"down"})"), VersionCheckState::ERROR, false,
       "[UPDATE]Invalid response from server!"},
      {"1.0", std::nullopt, VersionCheckState::ERROR, false, "[UPDATE]Unexpected null response from server!"},
  };
  for (const auto& c : cases) {
    Harness h;
    VersionCheck check(c.running);
    std::vector<VersionCheckState> heard;
    check.VersionCheckComplete().Add([&](VersionCheckState s) { heard.push_back(s); });
    check.VersionRecived(c.answer);
    // The state is read from the class, not from the object, so it is checked before another
    // VersionCheck can change it.
    EXPECT_EQ(VersionCheck::State(), c.state) << c.log;
    EXPECT_EQ(heard, std::vector<VersionCheckState>{c.state}) << c.log;
    // An error leaves the check not done, while both a newer and a current version complete it.
    EXPECT_EQ(check.IsDone(), c.done) << c.log;
    EXPECT_EQ(h.CountLogs(c.log), 1) << c.log;
  }
  // Size 0 is not a usable version even with a version and an address.
  EXPECT_FALSE(response(R"({"Status":0,"Data":{"Version":"1.0","URL":"u","Size":0}})").Data->IsValid());
  Harness h;
  VersionCheck product("0.1.0");
  // Without a client the check completes inside this call, with no frame stepped, and reports OK.
  product.DoCheckVersion(nullptr);
  EXPECT_EQ(VersionCheck::State(), VersionCheckState::OK);
  EXPECT_TRUE(product.IsDone());
}

}  // namespace
