// The HTTP loader and the curl download helper against loopback servers; the system's curl runs as
// "Tools/curl.exe", and a stand-in script replays recorded progress lines and exit codes.
#include "framework/net/http_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/net/limits.h"
#include "framework/net/curl_helper.h"
#include "net_fixture.h"

namespace {

// A component that only runs routines.
class LoaderHost : public engine::Component {};

}  // namespace
ENGINE_COMPONENT(LoaderHost, engine::Component)

namespace {

using engine::testing::Harness;
using engine::testing::LoopbackServer;
using KivUtils::Data::HTTPLoader;
using KivUtils::Data::HTTPResult;
using KivUtils::Data::Curl::CurlHelper;
using KivUtils::Data::Curl::CurlState;
using namespace nettest;
namespace fs = std::filesystem;

// A server with one file to fetch and one form to post. The POST handler stores the decoded fields
// in `form` before it answers, so a test may read them once its load has completed. The handlers
// use this object, which must outlive the requests.
class Files {
 public:
  Files() {
    server.server().Get("/file.bin", [](const httplib::Request&, httplib::Response& res) {
      // The tests compare this size of 100000 bytes with the loader's content and with the file
      // that curl writes.
      res.set_content(std::string(100000, 'k'), "application/octet-stream");
    });
    server.server().Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
      form = req.get_param_value("name") + "|" + req.get_param_value("note");
      res.set_content("posted", "text/plain");
    });
    server.Start();
    engine::HostRules::Pin("files.revista.test", 80, server.port());
  }
  // No port is written, so the address means port 80, the one pinned to the real loopback port in
  // the constructor.
  std::string Url(const std::string& path) const { return "http://files.revista.test" + path; }
  LoopbackServer server;
  std::string form;
};

// Runs a loader's routine on a fresh object and returns what its completion event delivered. The
// listener goes on before the routine starts, since a loader without listeners warns and does not
// dispatch. On a timeout the result is empty, so callers assert it before reading. The loader is
// borrowed and has to live until the routine ends.
std::optional<HTTPResult> Load(Harness& h, HTTPLoader& loader) {
  std::optional<HTTPResult> got;
  loader.LoadComplete().Add([&](HTTPLoader*, const HTTPResult& r) { got = r; });
  auto* host = engine::SceneObject::Create("loader");
  host->AddComponent<LoaderHost>()->StartRoutine(loader.load());
  EXPECT_TRUE(StepUntilReal(h, [&] { return got.has_value(); }));
  return got;
}

TEST(HTTPLoader, CacheBreakerJoinsTheAddressByItsQuery) {
  Harness h;
  HTTPLoader::forceNoCache = true;
  const std::string plain = HTTPLoader("http://a.test/x").address();
  const std::string query = HTTPLoader("http://a.test/x?y=1").address();
  // The flag is static, so it is switched back before the last check, which expects the address
  // unchanged, and before later tests run.
  HTTPLoader::forceNoCache = false;
  // rfind with position 0 matches at the very start alone, which makes it a prefix test. An
  // address without a query gets "?r=", one that has a query gets "&r=".
  EXPECT_EQ(plain.rfind("http://a.test/x?r=", 0), 0u) << plain;
  EXPECT_EQ(query.rfind("http://a.test/x?y=1&r=", 0), 0u) << query;
  const int r = std::stoi(plain.substr(plain.find("r=") + 2));
  EXPECT_TRUE(r >= 1 && r <= 9999);
  EXPECT_EQ(HTTPLoader("http://a.test/x").address(), "http://a.test/x");
}

TEST(HTTPLoader, BodyErrorAndForm) {
  Harness h;
  Files files;
  HTTPLoader ok(files.Url("/file.bin"));
  auto got = Load(h, ok);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->content.size(), 100000u);
  EXPECT_TRUE(got->error.empty());
  ASSERT_TRUE(got->bytes);
  EXPECT_EQ(ok.loadedBytes(), 100000);

  // The server has no handler for this path and answers 404. The status line becomes the error,
  // and the content stays empty.
  HTTPLoader missing(files.Url("/nothing"));
  got = Load(h, missing);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->content, "");
  EXPECT_EQ(got->error, "HTTP/1.1 404 Not Found");

  // The space, the ampersand and the non-ASCII letters need form encoding. Sent raw, the "&" would
  // split the note into two fields and the handler would see a shorter value.
  HTTPLoader post(files.Url("/form"), {{"name", "Ana Maria"}, {"note", "ă&ș"}});
  got = Load(h, post);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->content, "posted");
  EXPECT_EQ(files.form, "Ana Maria|ă&ș");
}

TEST(HTTPLoader, WithoutListenersItWarns) {
  Harness h;
  Files files;
  HTTPLoader loader(files.Url("/file.bin"));
  engine::SceneObject::Create("loader")->AddComponent<LoaderHost>()->StartRoutine(loader.load());
  // No completion event can be awaited here, so the warning itself is the signal that the load has
  // finished. The text is matched exactly as the loader logs it.
  ASSERT_TRUE(StepUntilReal(h, [&] { return h.CountLogs("HTTPLoeader will not dispatch event, no listeners!") > 0; }));
}

// ---- curl ----

class CurlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tools_ = h_.userRoot() / "bin" / "Tools";
    fs::create_directories(tools_);
    CurlHelper::CurlBin = tools_ / "curl.exe";
  }
  // CurlBin is static and would otherwise keep naming a file of this test's harness.
  void TearDown() override { CurlHelper::CurlBin.clear(); }
  void UseSystemCurl() {
    auto curl = engine::Process::FindProgram("curl");
    ASSERT_TRUE(curl) << "the curl program is needed";
    fs::create_symlink(*curl, CurlHelper::CurlBin);
  }
  // A stand-in that prints the given lines on its error stream, optionally writes the target, and exits.
  void UseStandIn(const std::string& lines, int exitCode, bool writeTargetAndWait = false) {
    std::ofstream s(CurlHelper::CurlBin);
    s << "#!/bin/sh\n";
    // The text stands between single quotes, so it must not contain one itself. Printing it
    // through '%s' keeps its percent signs literal, and no newline is added, so the recorded
    // carriage returns arrive unchanged.
    s << "printf '%s' '" << lines << "' >&2\n";
    // The loop leaves the last argument in `last`, which relies on the helper passing the target
    // at the end. exec replaces the shell with sleep, so killing the process leaves no sleeping
    // child behind, and the exit line is not reached.
    if (writeTargetAndWait) s << "for a; do last=$a; done\necho partial > \"$last\"\nexec sleep 60\n";
    s << "exit " << exitCode << "\n";
    // Closed before it is run, as Linux refuses to execute a file that is still open for writing.
    s.close();
    fs::permissions(CurlHelper::CurlBin, fs::perms::owner_all);
  }
  // Steps frames until the state leaves WORKING. A download refused at the start is already past
  // that, so the call returns at once.
  CurlState Run(CurlHelper& c, const std::string& url, const fs::path& target) {
    c.Download(url, target, true);
    EXPECT_TRUE(StepUntilReal(h_, [&] { return c.State() != CurlState::WORKING; }));
    return c.State();
  }
  Harness h_;
  fs::path tools_;
};

TEST_F(CurlTest, SystemCurlFetchesFromALoopbackServerByALocalhostName) {
  UseSystemCurl();
  Files files;
  // The address carries the server's real port, so this download does not depend on the pin that
  // Files made.
  const std::string base = "http://files.localhost:" + std::to_string(files.server.port());
  const fs::path target = h_.userRoot() / "downloads" / "file.bin";
  CurlHelper ok;
  std::vector<CurlState> states;
  ok.StateChanged().Add([&](CurlHelper* c) { states.push_back(c->State()); });
  EXPECT_EQ(Run(ok, base + "/file.bin", target), CurlState::COMPLETED);
  EXPECT_EQ(fs::file_size(target), 100000u);
  EXPECT_EQ(states, (std::vector<CurlState>{CurlState::WORKING, CurlState::COMPLETED}));
  EXPECT_EQ(h_.CountLogs("[UPDATE]Running curl with arguments: -C - -L --retry 3 --retry-delay 0 --fail"), 1);
  CurlHelper missing;
  // With --fail, curl turns the 404 into a failing exit code, which the helper reports as
  // CURL_ERROR.
  EXPECT_EQ(Run(missing, base + "/nothing", h_.userRoot() / "downloads" / "none.bin"), CurlState::CURL_ERROR);
}

TEST_F(CurlTest, StandInExitCodeAndRecordedProgress) {
  // The first update ends in a bare carriage return, as curl rewrites its line in place, so the
  // reader has to split there as well as at newlines. In the first update field 1 is 12 and field
  // 11, the time left, is 0:00:18; the header lines must raise nothing.
  UseStandIn("  % Total    % Received % Xferd  Average Speed   Time    Time     Time  Current\n"
             " 12  100M   12 12.0M    0     0  5000k      0  0:00:20  0:00:02  0:00:18 5000k\r"
             " 57  100M   57 57.0M    0     0  5000k      0  0:00:20  0:00:11  0:00:09 5000k\r\n",
             6);
  CurlHelper c;
  std::vector<int> progress;
  std::vector<std::string> eta;
  // Guards both lists in case the events are raised on a thread other than the test's.
  std::mutex lock;
  c.Progress().Add([&](CurlHelper*, int p) {
    std::lock_guard g(lock);
    progress.push_back(p);
  });
  c.ETAChanged().Add([&](CurlHelper*, const std::string& t) {
    std::lock_guard g(lock);
    eta.push_back(t);
  });
  EXPECT_EQ(Run(c, "https://downloads.revista.test/big.zip", h_.userRoot() / "big.zip"), CurlState::NETWORK_ERROR);
  std::lock_guard g(lock);
  EXPECT_EQ(progress, (std::vector<int>{12, 57}));
  EXPECT_EQ(eta, (std::vector<std::string>{"0:00:18", "0:00:09"}));
}

TEST_F(CurlTest, ProgressLineParser) {
  UseStandIn("", 0);
  // Percentage and time left are read independently: field 1 gives the progress, field 11 the
  // time. "7x" spoils the first and still yields 10:00:00, while a malformed time still yields
  // progress 5.
  struct {
    const char* line;
    std::vector<int> progress;
    std::vector<std::string> eta;
  } cases[] = {
      {" 45  10M  45 4.5M 0 0 1000k 0 0:00:10 0:00:04 0:00:06 1000k", {45}, {"0:00:06"}},
      {"45 10M 45 4.5M", {45}, {}},                      // fewer than 11 fields: progress only
      {"  % Total    % Received", {}, {}},              // headers raise nothing
      {"Dload  Upload   Total", {}, {}},
      {"0 10M 0 0 0 0 0 0 --:--:-- --:--:-- --:--:-- 0", {}, {}},  // 0 % and no time yet
      {"7x 1 2 3 4 5 6 7 8 9 10:00:00 1", {}, {"10:00:00"}},  // the percentage does not parse
      {"5 1 2 3 4 5 6 7 8 9 100:00:00 1", {5}, {}},  // the time left: one or two digits of hours,
      {"5 1 2 3 4 5 6 7 8 9 1:0:00 1", {5}, {}},     // two of minutes and of seconds
      {"5 1 2 3 4 5 6 7 8 9 1:00:0x 1", {5}, {}},
      {"5 1 2 3 4 5 6 7 8 9 1-00:00 1", {5}, {}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    // A new helper for each row keeps the values of one line from influencing the events of the
    // next.
    CurlHelper helper;
    std::vector<int> progress;
    std::vector<std::string> eta;
    helper.Progress().Add([&](CurlHelper*, int p) { progress.push_back(p); });
    helper.ETAChanged().Add([&](CurlHelper*, const std::string& t) { eta.push_back(t); });
    helper.ReadProgressLine(c.line);
    EXPECT_EQ(progress, c.progress) << c.line;
    EXPECT_EQ(eta, c.eta) << c.line;
  }
}

TEST_F(CurlTest, AddressesAndTargetsThatCouldBecomeOptionsAreRefusedUnspawned) {
  // The program exists, so the refusals below come from the address or target and not from a
  // missing curl, which logs a different message.
  UseStandIn("", 0);
  // An argument that begins with a dash would be read by curl as an option. Targets are judged as
  // written: "a/../x" would end up inside the folder and is refused all the same.
  struct {
    const char* url;
    fs::path target;
  } cases[] = {{"-o/etc/passwd", h_.userRoot() / "x"},
               {"--config=/tmp/x", h_.userRoot() / "x"},
               {"ftp://files.test/x", h_.userRoot() / "x"},
               {"http://files.test/a b", h_.userRoot() / "x"},
               {"http://files.test/\nx", h_.userRoot() / "x"},
               {"http://files.test/x", "relative/x"},
               {"http://files.test/x", h_.userRoot() / "a" / ".." / "x"}};
  for (const auto& c : cases) {
    h_.ClearLogs();
    CurlHelper helper;
    helper.Download(c.url, c.target, false);
    // Read straight after Download, without stepping a frame: a refusal has to be reported before
    // the call returns.
    EXPECT_EQ(helper.State(), CurlState::LOCAL_ERROR) << c.url;
    EXPECT_EQ(h_.CountLogs("[UPDATE]Curl process failed to start"), 1) << c.url;
  }
}

// curl runs under the engine's limits: a server that stops answering or drips ends the download
// (the windows shortened), and a download that starts on https may not be sent on to plain http.
TEST_F(CurlTest, ASilentOrDrippingServerEndsTheDownloadAndHttpsStaysHttps) {
  UseSystemCurl();
  engine::NetLimits limits;
  limits.lowSpeedSeconds = 1;
  engine::NetDefaults::SetLimits(limits);
  engine::testing::LoopbackServer silent;
  silent.server().Get("/file.bin", [&](const httplib::Request&, httplib::Response& res) {
    silent.StallUntilReleased();
    res.set_content("late", "application/octet-stream");
  });
  silent.Start();
  engine::testing::DripServer drip(10);
  for (const std::string& url : {silent.Url("/file.bin", "files.localhost"), drip.Url("/file.bin")}) {
    SCOPED_TRACE(url);
    CurlHelper c;
    EXPECT_EQ(Run(c, url, h_.userRoot() / "downloads" / "slow.bin"), CurlState::CURL_ERROR);
  }
  // Released after both downloads have ended, so the late answer cannot be what ended the first
  // one, and the waiting handler can finish.
  silent.Release();
  // The limits are shared by the whole process, so the defaults return before the arguments are
  // inspected and before other tests run.
  engine::NetDefaults::SetLimits(engine::NetLimits{});
  // Tells whether the first occurrence of an option is followed by the given value. Stopping one
  // short of the end keeps args[i + 1] in range; a missing option gives false.
  auto has = [](const std::vector<std::string>& args, const std::string& option, const std::string& value) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == option) return args[i + 1] == value;
    return false;
  };
  const auto https = CurlHelper::Arguments("https://downloads.revista.test/a.zip", "/tmp/a.zip");
  EXPECT_TRUE(has(https, "--proto-redir", "=https"));
  EXPECT_TRUE(has(https, "--max-time", "3600"));
  EXPECT_TRUE(has(CurlHelper::Arguments("http://downloads.revista.test/a.zip", "/tmp/a.zip"), "--proto-redir", "=http,https"));
}

TEST_F(CurlTest, CancelKillsCurlAndDeletesThePartFile) {
  UseStandIn("", 0, true);
  const fs::path target = h_.userRoot() / "part.zip";
  CurlHelper c;
  c.Download("https://downloads.revista.test/big.zip", target, false);
  // The file's appearance shows that the script is running and has written its partial output, so
  // there is something to kill and delete.
  ASSERT_TRUE(StepUntilReal(h_, [&] { return fs::exists(target); }));
  c.Cancel();
  EXPECT_EQ(h_.CountLogs("[UPDATE]Killing curl process"), 1);
  EXPECT_EQ(h_.CountLogs("[UPDATE]Cleaning up file after canceling download: " + target.string()), 1);
  EXPECT_FALSE(fs::exists(target));
  // The file is gone as soon as Cancel returns, but the state may need further frames to leave
  // WORKING. A cancelled download ends as CURL_ERROR.
  ASSERT_TRUE(StepUntilReal(h_, [&] { return c.State() != CurlState::WORKING; }));
  EXPECT_EQ(c.State(), CurlState::CURL_ERROR);
}

TEST_F(CurlTest, MissingCurlIsLoggedAndCannotStart) {
  CurlHelper c;
  c.Download("https://downloads.revista.test/big.zip", h_.userRoot() / "x.zip", false);
  EXPECT_EQ(h_.CountLogs("[UPDATE]Curl not found"), 1);
  EXPECT_EQ(c.State(), CurlState::LOCAL_ERROR);
}

}  // namespace
