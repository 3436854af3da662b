// The connectivity check against six real loopback servers (three over HTTPS with a certificate the test
// makes), each configured name pinned to its server.
#include "framework/net/connectivity_checker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/core/paths.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "net_fixture.h"

namespace {

using engine::testing::Harness;
using engine::testing::LoopbackServer;
using KivUtils::Data::NetworkConfig;
using KivUtils::Data::Connectivity::ConnectivityChecker;
using KivUtils::Data::Connectivity::ConnectivityStatus;
using namespace nettest;

// Runs one loopback server for each true entry of `up` and pins the matching configured name to
// it; a false entry leaves its name without a pin. `servers_` holds just the started servers, so
// server(i) counts those and not probe numbers: with {false, true, false, true, false, true},
// server(0) answers for probe 1. The handlers capture `this`, so the object has to stay in place
// while its servers run.
class Probes {
 public:
  Probes(Harness& h, const std::vector<bool>& up, const Certificate& cert) {
    NetworkConfig::Set(Config());
    engine::Certificates::SetCaBundle(cert.cert);
    for (std::size_t i = 0; i < up.size(); ++i) {
      if (!up[i]) continue;  // not pinned: refused before any lookup
      // The cut at 3 has to match ConfiguredPort: probes 0 to 2 are written with port 443 and need
      // a certificate, 3 to 5 with port 80 and speak plain HTTP.
      auto s = i < 3 ? std::make_unique<LoopbackServer>(cert.cert, cert.key) : std::make_unique<LoopbackServer>();
      s->server().Get(".*", [this](const httplib::Request&, httplib::Response& res) {
        if (stall) server(0).StallUntilReleased();
        res.set_content("ok", "text/plain");
      });
      s->Start();
      engine::HostRules::Pin(ProbeName(i), ConfiguredPort(i), s->port());
      servers_.push_back(std::move(s));
    }
    (void)h;
  }
  LoopbackServer& server(std::size_t i) { return *servers_.at(i); }
  std::atomic<bool> stall{false};

 private:
  std::vector<std::unique_ptr<LoopbackServer>> servers_;
};

// Counts the live objects that carry a running check; each comparison adds 0 or 1. One means a
// check is in progress, zero that it has cleaned up after itself.
int CheckerObjects() {
  int n = 0;
  for (auto* o : engine::Engine::Get().AllObjects()) n += o->name() == "INTERNET_CHECKER";
  return n;
}

// One certificate covers the product's server and the five probes, so the same pair serves the
// three HTTPS servers. Being self-signed, it is its own issuer and can also be set as the CA
// bundle.
Certificate TestCertificate(Harness& h) {
  std::vector<std::string> names{kServer};
  names.insert(names.end(), kProbes.begin(), kProbes.end());
  return MakeCertificate(h.userRoot() / "certs", names);
}

// Starts a check and steps frames until the status leaves CHECKING. If the time bound passes, the
// failure is recorded and CHECKING is returned, which then also fails the caller's comparison.
ConnectivityStatus RunCheck(Harness& h) {
  ConnectivityChecker::CheckInternet();
  EXPECT_TRUE(StepUntilReal(h, [] { return ConnectivityChecker::Status() != ConnectivityStatus::CHECKING; }));
  return ConnectivityChecker::Status();
}

// The rows fix the rule from both sides: the product's server is enough by itself, and without it
// three of the other five are needed, so two give NOT_CONNECTED.
TEST(ConnectivityChecker, FinalStatusFromWhichProbesAnswer) {
  struct Case {
    const char* name;
    std::vector<bool> up;  // product server, then the five others
    ConnectivityStatus expected;
  } cases[] = {
      {"only the product's server", {true, false, false, false, false, false}, ConnectivityStatus::CONNECTED},
      {"server down, 3 of 5 up", {false, true, false, true, false, true}, ConnectivityStatus::CONNECTED},
      {"server down, 2 of 5 up", {false, false, true, false, true, false}, ConnectivityStatus::NOT_CONNECTED},
      {"everything refused", {false, false, false, false, false, false}, ConnectivityStatus::NOT_CONNECTED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The exact log counts below need a harness made anew for each case.
    Harness h;
    const auto cert = TestCertificate(h);
    Probes probes(h, c.up, cert);
    EXPECT_EQ(RunCheck(h), c.expected);
    int failed = 0;
    for (std::size_t i = 0; i < 6; ++i) {
      // ProbeAddresses() runs in the same order as `up`, product's server first, and `first` is
      // the address as the failure log prints it.
      const auto url = ConnectivityChecker::ProbeAddresses()[i].first;
      const int logged = h.CountLogs("Test for " + url + " failed!");
      EXPECT_EQ(logged, c.up[i] ? 0 : 1) << url;
      failed += logged;
    }
    // Failures are logged even when the result is already decided: in the first row the product's
    // server answers, yet the five refused probes still give five lines.
    EXPECT_EQ(failed, static_cast<int>(std::count(c.up.begin(), c.up.end(), false)));
    h.Step(2);
    EXPECT_EQ(CheckerObjects(), 0);  // gone once the check is over
  }
}

TEST(ConnectivityChecker, CertificatesForAnotherNameOrFromAnUnknownAuthorityFailTheirProbe) {
  Harness h;
  const auto trusted = TestCertificate(h);
  // MakeCertificate writes fixed file names, so a second certificate needs its own directory or it
  // would replace the first.
  const auto other = MakeCertificate(h.userRoot() / "other", {"someone-else.revista.test"});
  NetworkConfig::Set(Config());
  // The product's server shows a trusted certificate for another name; probe 1 one from an unknown issuer.
  LoopbackServer wrongName(other.cert, other.key), unknownCa(other.cert, other.key);
  for (auto* s : {&wrongName, &unknownCa}) {
    s->server().Get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    s->Start();
  }
  engine::Certificates::SetCaBundle(trusted.cert);
  // The other four names stay unpinned and are refused, so no further probe can lift the result to
  // CONNECTED.
  engine::HostRules::Pin(kServer, 443, wrongName.port());
  engine::HostRules::Pin(ProbeName(1), 443, unknownCa.port());
  EXPECT_EQ(RunCheck(h), ConnectivityStatus::NOT_CONNECTED);
  EXPECT_EQ(h.CountLogs("Test for https://" + kServer + ":443/VERSIONS/CHECKER failed!"), 1);
  EXPECT_EQ(h.CountLogs("Test for https://" + ProbeName(1) + ":443/generate_204 failed!"), 1);
}

// Switching the check off changes its result, not its course: the probes still run and the status
// waits for them. At most one probe can answer here, which would otherwise mean NOT_CONNECTED, so
// CONNECTED can come just from the switch.
TEST(ConnectivityChecker, TheArgumentAndEachMarkerFileGiveConnectedOnceAllSixAnswered) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* marker;
  } cases[] = {{"argument", {"disable_connectivity"}, nullptr},
               {"marker file", {}, "kiv_disable_connectivity"},
               {"marker file .txt", {}, "kiv_disable_connectivity.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness::Options o;
    o.args = c.args;
    Harness h(o);
    if (c.marker) {
      std::filesystem::create_directories(engine::Paths::documentsPath());
      // The temporary stream closes at the end of the statement, leaving an empty file in place
      // before the check begins.
      std::ofstream(engine::Paths::documentsPath() / c.marker) << "";
    }
    NetworkConfig::Set(Config());
    LoopbackServer slow;  // one probe holds its answer: the result waits for it
    slow.server().Get(".*", [&](const httplib::Request&, httplib::Response& res) {
      slow.StallUntilReleased();
      res.set_content("ok", "text/plain");
    });
    slow.Start();
    engine::HostRules::Pin(ProbeName(5), 80, slow.port());
    ConnectivityChecker::CheckInternet();
    // Thirty frames leave time for the five refused probes to finish while the sixth still holds
    // the result back.
    h.Step(30);
    EXPECT_EQ(ConnectivityChecker::Status(), ConnectivityStatus::CHECKING);
    // Without the release the handler would keep stalling and the wait below would run into its
    // time bound.
    slow.Release();
    ASSERT_TRUE(StepUntilReal(h, [] { return ConnectivityChecker::Status() != ConnectivityStatus::CHECKING; }));
    EXPECT_EQ(ConnectivityChecker::Status(), ConnectivityStatus::CONNECTED);
    EXPECT_EQ(h.CountLogs("ConnectivityChecker is disabled, will give success!"), 1);
    EXPECT_EQ(h.CountLogs(c.marker ? "Disable connectivitiy verification (File)!"
                                   : "Disable connectivitiy verification (Arg)!"),
              1);
  }
}

TEST(ConnectivityChecker, ListenersHearCheckingThenTheResultOnTheMainThreadAndASecondCallDuringACheckDoesNothing) {
  Harness h;
  NetworkConfig::Set(Config());
  std::vector<ConnectivityStatus> heard;
  std::vector<std::thread::id> threads;
  // Added before the first call, because CHECKING is announced as the check starts.
  ConnectivityChecker::StateChanged().Add([&](ConnectivityStatus s) {
    heard.push_back(s);
    threads.push_back(std::this_thread::get_id());
  });
  ConnectivityChecker::CheckInternet();
  // A second check would show up as a second checker object, a repeated CHECKING in `heard` and a
  // second log line.
  ConnectivityChecker::CheckInternet();
  // Counted before a frame runs: probes that fail at once can end the check within the first frame.
  EXPECT_EQ(CheckerObjects(), 1);
  h.Step();
  ASSERT_TRUE(StepUntilReal(h, [] { return ConnectivityChecker::Status() != ConnectivityStatus::CHECKING; }));
  EXPECT_EQ(heard, (std::vector<ConnectivityStatus>{ConnectivityStatus::CHECKING, ConnectivityStatus::NOT_CONNECTED}));
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(h.CountLogs("ConnectivityChecker complete, status: CHECKING"), 1);
  // No name is pinned in this test, so the count of connected probes is zero.
  EXPECT_EQ(h.CountLogs("ConnectivityChecker final status: NOT_CONNECTED with 0 connected"), 1);
}

TEST(NetworkConfig, ShippedConfigurationNamesHostsNeverAddresses) {
  Harness h(Harness::ProductContent());
  const auto& c = NetworkConfig::Current();
  EXPECT_TRUE(NetworkConfig::IsHostEntry(c.webServer)) << c.webServer;
  ASSERT_EQ(c.probeHosts.size(), 5u);
  for (const auto& p : c.probeHosts) EXPECT_TRUE(NetworkConfig::IsHostEntry(p)) << p;
  EXPECT_EQ(c.apiBaseUrl.back(), '/');
  struct {
    const char* entry;
    bool ok;
  } entries[] = {{"server.example.org", true}, {"a-b.localhost:9", true},  {"127.0.0.1", false},
                 {"10.0.0.1:80", false},       {"[::1]:80", false},        {"host:0", false},
                 {"host:65536", false},        {"bad host", false},        {"", false},
                 {"..x", false},               {"host/path", false}};
  for (const auto& e : entries) EXPECT_EQ(NetworkConfig::IsHostEntry(e.entry), e.ok) << e.entry;
  std::string why;
  // A refused configuration has to give its reason through `why` as well as return false.
  EXPECT_FALSE(NetworkConfig::Parse(R"({"webServer":"1.2.3.4","apiBaseUrl":"https://a.b/","probeHosts":[]})", &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
