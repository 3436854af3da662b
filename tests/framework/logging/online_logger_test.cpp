// Online logging: the switch request against a loopback HTTPS server, the installation identifier, the
// back-end's guard, and the batch's wire form with the developers' own test keys (never the product's).
#include "framework/logging/online/online_logger.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "../net/net_fixture.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/io/base64.h"
#include "engine/io/crypto.h"
#include "engine/io/guid.h"
#include "engine/io/uri.h"
#include "framework/logging/kiv_logger.h"
#include "framework/logging/online/internal_online_logger.h"
#include "framework/logging/online/log_data.h"
#include "framework/logging/online/online_logger_crypto.h"

namespace {

using engine::testing::Harness;
using engine::testing::LoopbackServer;
using KivUtils::Common::Logging::LogLevel;
using KivUtils::Data::NetworkConfig;
using namespace KivUtils::Common::Logging::Online;
using namespace nettest;

// Test keys: 32, 16 and 63 ASCII characters.
const std::string kKey = "revista-test-key-0123456789abcde";
const std::string kIv = "revista-test-iv!";
const std::string kSecret = "revista-developers-own-test-signing-secret-never-the-product!!!";

// Each value is Base64 of the raw characters, so a test can store a key of any length, including a
// wrong one. The temporary stream closes at the end of its statement, so the file is complete on
// return. Call it before InitializeInternalLogger(), as the tests below do.
void WriteKeys(const std::string& key, const std::string& iv, const std::string& secret) {
  std::filesystem::create_directories(engine::Paths::applicationDataPath());
  std::ofstream(engine::Paths::applicationDataPath() / OnlineLoggerCrypto::SETTINGS_FILE)
      << nlohmann::json{{"key", engine::Base64::Encode(key)}, {"iv", engine::Base64::Encode(iv)},
                        {"secret", engine::Base64::Encode(secret)}}
             .dump();
}

// The product's web server on loopback: the switch resource and the log endpoint.
class WebServer {
 public:
  // The routes are registered before Start(), and the pin comes after it because it needs the
  // listening port. The certificate doubles as the CA bundle, so the client accepts this server
  // under the name kServer. Construct this before initialising the logger, which sends the switch
  // request.
  WebServer(Harness& h, std::function<void(httplib::Response&)> switchAnswer) {
    cert_ = MakeCertificate(h.userRoot() / "certs", {kServer});
    server_ = std::make_unique<LoopbackServer>(cert_.cert, cert_.key);
    // The handler runs on a server thread. It keeps a copy of switchAnswer, but whatever that
    // function captured by reference must outlive the server.
    server_->server().Get("/uploads/LOGGER", [this, switchAnswer](const httplib::Request&, httplib::Response& res) {
      ++switchHits;
      // The hit is counted before the stall, so a request whose answer is being held back already
      // shows in switchHits.
      if (stallSwitch) server_->StallUntilReleased();
      switchAnswer(res);
    });
    server_->server().Post("/Logging/WriteLog", [this](const httplib::Request& req, httplib::Response& res) {
      // httplib serves requests on its own threads, so bodies and contentType are written under
      // the lock, and a test has to take the same lock to read them.
      std::lock_guard g(lock);
      bodies.push_back(req.body);
      contentType = req.get_header_value("Content-Type");
      res.set_content("", "text/plain");
    });
    server_->Start();
    engine::Certificates::SetCaBundle(cert_.cert);
    engine::HostRules::Pin(kServer, 443, server_->port());
    NetworkConfig::Set(Config());
  }
  void Release() { server_->Release(); }
  // Atomic because the test thread and the handler both use these two without taking the lock.
  std::atomic<int> switchHits{0};
  std::atomic<bool> stallSwitch{false};
  std::mutex lock;
  std::vector<std::string> bodies;
  std::string contentType;

 private:
  Certificate cert_;
  // Declared last and so destroyed first: the handlers use the lock, the bodies and the counters
  // above, which have to outlive the server.
  std::unique_ptr<LoopbackServer> server_;
};

// True once either outcome of the switch request has been logged. The answer crosses a real
// socket, so a fixed number of simulated frames would not be a reliable wait. Callers assert the
// result before they look at the outcome.
bool SwitchAnswered(Harness& h) {
  return StepUntilReal(h, [&] {
    return h.CountLogs("Start online logging") + h.CountLogs("Online logging is disabled") > 0;
  });
}

// Only a successful answer whose trimmed body is 1 turns sending on: " 1\n" does, while "0",
// "true" and a 1 that comes with status 500 do not. A request that gets no answer counts as off
// too.
TEST(OnlineLogging, SwitchAnswersTurnSendingOnOnlyForOne) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    bool serverUp;
    bool on;
  } cases[] = {{"one with blanks", 200, " 1\n", true, true},   {"zero", 200, "0", true, false},
               {"true", 200, "true", true, false},             {"server error", 500, "1", true, false},
               {"refused", 200, "1", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case needs its own harness, because a second initialisation within one harness only
    // logs a warning and would not ask the switch again. Being declared before the server, it also
    // outlives it.
    Harness h;
    std::unique_ptr<WebServer> server;
    if (c.serverUp)
      server = std::make_unique<WebServer>(h, [&](httplib::Response& res) {
        res.status = c.status;
        res.set_content(c.body, "text/plain");
      });
    else
      NetworkConfig::Set(Config());
    OnlineLogger::InitializeInternalLogger();
    ASSERT_TRUE(SwitchAnswered(h));
    // Both counts are checked, so each case must log exactly one of the two messages and CanSend
    // must agree with it.
    EXPECT_EQ(h.CountLogs("Start online logging"), c.on ? 1 : 0);
    EXPECT_EQ(h.CountLogs("Online logging is disabled"), c.on ? 0 : 1);
    EXPECT_EQ(InternalOnlineLogger::Instance()->CanSend, c.on);
  }
}

TEST(OnlineLogging, TheMarkerFileStopsEveryRequest) {
  Harness h;
  // The server would answer 1, so the marker file is the only thing here that can keep the logger
  // quiet.
  WebServer server(h, [](httplib::Response& res) { res.set_content("1", "text/plain"); });
  std::filesystem::create_directories(engine::Paths::applicationDataPath());
  // The file is empty: its presence alone counts. It must exist before initialisation, which is
  // when the switch would be requested.
  std::ofstream(engine::Paths::applicationDataPath() / "KIV_DISABLE_LOGGING") << "";
  OnlineLogger::InitializeInternalLogger();
  h.Step(60);
  EXPECT_EQ(server.switchHits.load(), 0);
  // Neither message appears, which tells this state apart from a switch that answered no: there
  // the disabled message is logged.
  EXPECT_EQ(h.CountLogs("Online logging is disabled") + h.CountLogs("Start online logging"), 0);
}

// The stored text is split at commas and the second element is taken. "a,b,c" gives "b"; "abc" has
// no second element, "x," has an empty one and "x, ,y" a blank one, so these three give a new
// GUID.
TEST(OnlineLogging, InstallationIdentifierIsANonBlankSecondElementOrANewGuid) {
  Harness h;
  struct {
    const char* stored;
    const char* expected;  // nullptr: a new GUID
  } cases[] = {{"abc", nullptr}, {"x,id", "id"}, {"x,", nullptr}, {"x, ,y", nullptr}, {"a,b,c", "b"}};
  for (const auto& c : cases) {
    engine::Prefs::SetString("OnlineLogger", c.stored);
    const std::string id = InternalOnlineLogger::InstallationId();
    if (c.expected) EXPECT_EQ(id, c.expected) << c.stored;
    else EXPECT_TRUE(engine::Guid::IsWellFormed(id) && id.size() == 36) << c.stored << " gave " << id;
  }
  engine::Prefs::DeleteKey("OnlineLogger");
  // With nothing stored, two calls give two different GUIDs, so InstallationId() does not save the
  // one it makes. A caller that needs a stable value must keep the result.
  EXPECT_NE(InternalOnlineLogger::InstallationId(), InternalOnlineLogger::InstallationId());
}

TEST(OnlineLogging, BackEndBeforeInitialisationHandlesNothingAndASecondInitialisationWarns) {
  Harness h;
  NetworkConfig::Set(Config());
  // The constructor itself logs the complaint: the count is already 1 before any other call on
  // this object.
  auto early = std::make_shared<OnlineLogger>();
  EXPECT_EQ(h.CountLogs("InternalLogger not initialized, call OnlineLogger.InitializeInternalLogger() first"), 1);
  EXPECT_TRUE(early->HandledTags().empty());
  EXPECT_FALSE(early->CanHandle({"SAVE_FILE"}, false));
  early->Log({"SAVE_FILE"}, "dropped");
  EXPECT_EQ(h.CountLogs("InternalLogger not initialized"), 1);  // once only
  OnlineLogger::InitializeInternalLogger();
  OnlineLogger::InitializeInternalLogger();
  EXPECT_EQ(h.CountLogs("Internal logger already initialized"), 1);
  // A back-end constructed after initialisation accepts the SAVE_FILE tag and still refuses a tag
  // it does not handle.
  OnlineLogger late;
  EXPECT_TRUE(late.CanHandle({"SAVE_FILE"}, false));
  EXPECT_FALSE(late.CanHandle({"OTHER"}, false));
}

// Pins each stage in turn: the record becomes JSON J, J is encrypted to the Base64 text E, and S
// is the signature of E. The body is E percent-escaped, a semicolon, then S. A receiver depends on
// these exact bytes, so a change in member order or spacing must fail here.
TEST(OnlineLogging, BatchWireFormKnownAnswer) {
  // J written by hand from the record format; E and S made once with the openssl tool from the same keys.
  LogData r;
  r.uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
  r.message = "Saved settings";
  r.tags = {"SAVE_FILE"};
  r.level = static_cast<int>(LogLevel::INFO);
  r.PID = 4242;
  r.timestamp = 1767225600;
  r.NOnce = "12345";
  // Member order is part of the expected text. The test sets neither productID nor Version, yet
  // both appear, and LogLevel::INFO is written as the number 6.
  const std::string J =
      R"({"logs":[{"uuid":"0f8fad5b-d9cb-469f-a165-70867728950e","productID":"","message":"Saved settings",)"
      R"("tags":["SAVE_FILE"],"level":6,"stackTrace":"","PID":4242,"timestamp":1767225600,"NOnce":"12345",)"
      R"("Version":"1.0.0"}]})";
  EXPECT_EQ(LogDataContainer{{r}}.ToJson(), J);
  const std::string E =
      "VJAsnh9V0wtGfhb1j7OYrtLieUb8eb4TznABYmEwiPM/c24uKjAUaCCmrsv9bBit7v6QzbBryXNrWA3OY2ibDUzKNHodKRsqRCJkiadOXzde/"
      "2FEVVZ1OgMWuebo6wJLJ/JX04JvaJln1a2oyBzaeWrC3xdLXKSdqdOEQVOaHusJdRz6q1F7rNGnCnUtaKJzUogTUBH6qpsj71SlpZN3Whv8eSje"
      "Ke1Mu0qu/a544lrPMBVuTC9flK3cLPSb2vpMgTP74BoiLs16JPwtyn3nWfy4QU3Rw/J4qTZbtU40N5g=";
  const std::string S = "164eadbc68a2e0224effec4da6f8158ea4ad6bb33422a7203ac8c6c2beff9d8c";
  std::string bad;
  auto crypto = OnlineLoggerCrypto::FromBase64(engine::Base64::Encode(kKey), engine::Base64::Encode(kIv),
                                               engine::Base64::Encode(kSecret), &bad);
  ASSERT_TRUE(crypto) << bad;
  EXPECT_EQ(crypto->Encrypt(J), E);
  EXPECT_EQ(crypto->Sign(E), S);
  const std::string body = crypto->Body(J);
  EXPECT_EQ(body, engine::Uri::EscapeDataString(E) + ";" + S);
  // Escaping turns the three Base64 characters that are special in a URI into %2B, %2F and %3D.
  // Base64 has no semicolon, so the first one in the body always separates text from signature.
  EXPECT_EQ(body.find_first_of("+/="), std::string::npos);
  // Invalid UTF-8 in a text is replaced, never sent as is.
  r.message = std::string("bad \xC3 byte");
  EXPECT_NE(LogDataContainer{{r}}.ToJson().find("bad \xEF\xBF\xBD byte"), std::string::npos);
}

// Each case spoils one setting and leaves the other two right: a key of 31 characters, an IV of 17
// and a secret of 5. The log must therefore name exactly that setting.
TEST(OnlineLogging, KeysOfTheWrongSizeAreNamedOnceAndStopBatchesButNotTheSwitch) {
  struct {
    std::string key, iv, secret;
    const char* named;
  } cases[] = {{kKey.substr(1), kIv, kSecret, "key"}, {kKey, kIv + "x", kSecret, "iv"}, {kKey, kIv, "short", "secret"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    Harness h;
    WebServer server(h, [](httplib::Response& res) { res.set_content("1", "text/plain"); });
    WriteKeys(c.key, c.iv, c.secret);
    OnlineLogger::InitializeInternalLogger();
    EXPECT_EQ(h.CountLogs(std::string("the setting \"") + c.named + "\""), 1);
    ASSERT_TRUE(SwitchAnswered(h));
    // The switch has already answered 1 at this point, so only the rejected keys can keep this
    // record from being sent.
    InternalOnlineLogger::Instance()->WriteLog("record", {"SAVE_FILE"}, LogLevel::INFO, "");
    h.Advance(2.5);
    EXPECT_EQ(server.switchHits.load(), 1);
    // The guard is declared after the server, so it is released before the server and its mutex
    // are destroyed.
    std::lock_guard g(server.lock);
    EXPECT_TRUE(server.bodies.empty());
  }
}

TEST(OnlineLogging, RecordsFromSeveralThreadsLeaveAsOneSignedBatch) {
  Harness h;
  WebServer server(h, [](httplib::Response& res) { res.set_content("1", "text/plain"); });
  // Holding the switch answer back keeps every record in the queue until all threads are done.
  // Otherwise sending could begin midway and split the records over several batches.
  server.stallSwitch = true;
  WriteKeys(kKey, kIv, kSecret);
  OnlineLogger::InitializeInternalLogger();
  auto* logger = InternalOnlineLogger::Instance();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([logger, t] {
      for (int i = 0; i < 25; ++i)
        logger->WriteLog("thread " + std::to_string(t) + " record " + std::to_string(i), {"SAVE_FILE"}, LogLevel::INFO,
                         "");
    });
  // All writers must have finished before the count is exact: 4 threads with 25 records each make
  // 100.
  for (auto& t : threads) t.join();
  EXPECT_EQ(logger->UnsentCount(), 100u);
  server.Release();
  ASSERT_TRUE(StepUntilReal(h, [&] {
    std::lock_guard g(server.lock);
    return !server.bodies.empty();
  }));
  std::string body;
  {
    std::lock_guard g(server.lock);
    ASSERT_EQ(server.bodies.size(), 1u);
    body = server.bodies.front();
    EXPECT_EQ(server.contentType, "text/plain");
  }
  EXPECT_EQ(logger->UnsentCount(), 0u);
  const auto semicolon = body.find(';');
  ASSERT_NE(semicolon, std::string::npos);
  EXPECT_EQ(body.find_first_of("+/="), std::string::npos);
  // The signature is an HMAC-SHA256 in lower-case hex: 32 bytes, so 64 digits.
  const std::string signature = body.substr(semicolon + 1);
  ASSERT_EQ(signature.size(), 64u);
  EXPECT_EQ(signature.find_first_not_of("0123456789abcdef"), std::string::npos);
  const auto e = engine::Uri::UnescapeDataString(body.substr(0, semicolon));
  ASSERT_TRUE(e);
  // The signature covers the Base64 text after unescaping, not the escaped form and not the plain
  // JSON. The checks undo the sending steps in reverse: unescape, verify, decode, decrypt, parse.
  EXPECT_EQ(engine::Crypto::HmacSha256Hex(engine::AsBytes(kSecret), engine::AsBytes(*e)), signature);
  const auto plain = engine::Crypto::AesCbcDecrypt(engine::AsBytes(kKey), engine::AsBytes(kIv),
                                                   engine::Base64::DecodeOrThrow(*e));
  ASSERT_TRUE(plain);
  const auto doc = nlohmann::json::parse(engine::ToString(*plain));
  EXPECT_EQ(doc["logs"].size(), 100u);
  EXPECT_EQ(doc["logs"][0]["Version"], "1.0.0");
  // No key text in any log line.
  for (const auto& secret : {kKey, kIv, kSecret, engine::Base64::Encode(kKey), engine::Base64::Encode(kSecret)})
    EXPECT_EQ(h.CountLogs(secret), 0);
}

// While nothing can be sent (the switch has not answered), the queue keeps at most MAX_UNSENT records:
// the oldest go, they are counted, and that is said once.
TEST(OnlineLogging, TheQueueOfUnsentRecordsIsCappedOldestFirst) {
  Harness h;
  WebServer server(h, [](httplib::Response& res) { res.set_content("1", "text/plain"); });
  server.stallSwitch = true;
  WriteKeys(kKey, kIv, kSecret);
  OnlineLogger::InitializeInternalLogger();
  auto* logger = InternalOnlineLogger::Instance();
  // Three times the cap and 7 more, so the queue overflows repeatedly and the total is no multiple
  // of the cap.
  const std::size_t total = InternalOnlineLogger::MAX_UNSENT * 3 + 7;
  for (std::size_t i = 0; i < total; ++i) logger->WriteLog("record " + std::to_string(i), {"SAVE_FILE"}, LogLevel::INFO, "");
  // The bounds leave open how many records go at a time, as long as at least half the cap remains.
  // The sum below shows that each record is either kept or counted as dropped.
  EXPECT_LE(logger->UnsentCount(), InternalOnlineLogger::MAX_UNSENT);
  EXPECT_GE(logger->UnsentCount(), InternalOnlineLogger::MAX_UNSENT / 2);
  EXPECT_EQ(logger->UnsentCount() + logger->DroppedCount(), total);
  EXPECT_EQ(h.CountLogs("records are waiting to be sent; the oldest are dropped", static_cast<int>(engine::LogType::Warning)), 1);
  server.Release();
  // What is kept is the newest, and it leaves in one batch.
  ASSERT_TRUE(StepUntilReal(h, [&] {
    std::lock_guard g(server.lock);
    return !server.bodies.empty();
  }));
  std::lock_guard g(server.lock);
  const std::string body = server.bodies.front();
  const auto e = engine::Uri::UnescapeDataString(body.substr(0, body.find(';')));
  ASSERT_TRUE(e);
  const auto plain =
      engine::Crypto::AesCbcDecrypt(engine::AsBytes(kKey), engine::AsBytes(kIv), engine::Base64::DecodeOrThrow(*e));
  ASSERT_TRUE(plain);
  const auto doc = nlohmann::json::parse(engine::ToString(*plain));
  bool newest = false, oldest = false;
  for (const auto& r : doc["logs"]) {
    // Numbering starts at 0, so the last record written is total - 1.
    newest = newest || r["message"] == "record " + std::to_string(total - 1);
    oldest = oldest || r["message"] == "record 0";
  }
  EXPECT_TRUE(newest);
  EXPECT_FALSE(oldest);
}

// The second argument is the number of leading lines to remove. A count of zero or less changes
// nothing, and neither does one that would leave no line: "a\nb" with 2 stays whole, while
// "a\nb\nc" with 2 gives "c".
TEST(OnlineLogging, FilteredStackTrace) {
  struct {
    const char* trace;
    int ignore;
    const char* expected;
  } cases[] = {{"a\nb\nc", 1, "b\nc"}, {"a\nb\nc", 0, "a\nb\nc"}, {"a\nb\nc", -2, "a\nb\nc"},
               {"one line", 1, "one line"}, {"a\nb", 2, "a\nb"}, {"a\nb\nc", 2, "c"}};
  for (const auto& c : cases) EXPECT_EQ(InternalOnlineLogger::FilterStackTrace(c.trace, c.ignore), c.expected) << c.trace;
}

}  // namespace
