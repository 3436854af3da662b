#include "framework/logging/online/internal_online_logger.h"

#include <unistd.h>

#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"
#include "engine/io/guid.h"
#include "engine/net/web_request.h"
#include "framework/net/cert_handler_manager.h"
#include "framework/net/network_config.h"

namespace KivUtils::Common::Logging::Online {
namespace {

engine::Ref<InternalOnlineLogger> g_instance;
engine::Ref<engine::SceneObject> g_host;

// The initialiser runs during static initialisation and registers a callback that empties both
// references. After a reset, Init no longer returns early and can build a new host.
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.InternalOnlineLogger", [] {
    g_instance = {};
    g_host = {};
  });
  return true;
}();

// Text made only of blanks gives an empty string. For " 1\r\n" the first and last kept positions
// are both 1, so the length is 1 and the result is "1".
std::string TrimBlanks(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

void InternalOnlineLogger::Init() {
  if (g_instance) return;
  auto* host = engine::SceneObject::Create("OnlineLogger");
  engine::DontDestroyOnLoad(host);
  g_host = host;
  g_instance = host->AddComponent<InternalOnlineLogger>();
}

InternalOnlineLogger* InternalOnlineLogger::Instance() {
  // The error is only logged; without Init the caller still gets a null pointer.
  if (!g_instance) engine::Log::Error("Call Init first!");
  return g_instance.get();
}

engine::SceneObject* InternalOnlineLogger::Host() { return g_host.get(); }

void InternalOnlineLogger::Log(const std::string&, const std::vector<std::string>&, LogLevel, const std::string&) {
  // This product keeps no online records: the entry point accepts and drops them.
}

void InternalOnlineLogger::LogException(const std::exception& ex, const std::vector<std::string>* tags, LogLevel level) {
  // A null tags pointer stands for an empty tag list.
  Log(ex.what(), tags ? *tags : std::vector<std::string>{}, level, GetFilteredStackTrace(0));
}

void InternalOnlineLogger::WriteLog(const std::string& message, const std::vector<std::string>& tags, LogLevel level,
                                    const std::string& stackTrace) {
  LogData r;
  r.uuid = UUID;
  r.productID = ProductID;
  r.message = message;
  r.tags = tags;
  r.level = static_cast<std::int32_t>(level);
  r.stackTrace = stackTrace;
  r.PID = static_cast<std::int32_t>(::getpid());
  r.timestamp = LogData::TimestampNow();
  r.NOnce = std::to_string(engine::Random::Range(0, 2147483647));
  bool first = false;
  std::size_t drop = 0;
  {
    std::lock_guard g(unsentLock_);
    if (Unsent.size() >= MAX_UNSENT) {
      // The oldest quarter goes at once, so a full queue costs no more per record than a short one.
      drop = Unsent.size() - MAX_UNSENT + MAX_UNSENT / 4;
      Unsent.erase(Unsent.begin(), Unsent.begin() + static_cast<std::ptrdiff_t>(drop));
      first = dropped_ == 0;
      dropped_ += drop;
    }
    Unsent.push_back(std::move(r));
  }
  // Said outside the lock: the platform log may come back here.
  if (first)
    engine::Log::Warning("Online log: more than " + std::to_string(MAX_UNSENT) +
                         " records are waiting to be sent; the oldest are dropped from now on");
}

std::size_t InternalOnlineLogger::UnsentCount() const {
  std::lock_guard g(unsentLock_);
  return Unsent.size();
}

std::uint64_t InternalOnlineLogger::DroppedCount() const {
  std::lock_guard g(unsentLock_);
  return dropped_;
}

// Lines are cut only if some text remains. For "a\nb\nc" and 2, the position moves to 2 and then
// 4, and "c" is returned. With 3, the third search finds no line end and the whole trace comes
// back, as it does for "a\n" with 1, where the cut would leave nothing.
std::string InternalOnlineLogger::FilterStackTrace(const std::string& trace, int linesToIgnore) {
  if (linesToIgnore <= 0 || trace.find('\n') == std::string::npos) return trace;
  std::size_t pos = 0;
  for (int i = 0; i < linesToIgnore; ++i) {
    const auto nl = trace.find('\n', pos);
    if (nl == std::string::npos) return trace;
    pos = nl + 1;
  }
  return pos >= trace.size() ? trace : trace.substr(pos);
}

std::string InternalOnlineLogger::GetFilteredStackTrace(int linesToIgnore) {
  // The platform gives no symbolised trace of the caller here; the empty trace is filtered as any other.
  return FilterStackTrace(std::string(), linesToIgnore);
}

// For the entry "a,b,c" the commas are at 1 and 3, so one character from position 2, "b", is
// returned. Without a second comma the rest of the entry counts. Trimming serves only the blank
// test; the returned text keeps its spaces. A new GUID is not stored here, so another call without
// a usable entry gives a different one.
std::string InternalOnlineLogger::InstallationId() {
  if (engine::Prefs::HasKey("OnlineLogger")) {
    const std::string entry = engine::Prefs::GetString("OnlineLogger");
    const auto comma = entry.find(',');
    if (comma != std::string::npos) {
      const auto next = entry.find(',', comma + 1);
      const std::string second =
          entry.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
      if (!TrimBlanks(second).empty()) return second;
    }
  }
  return engine::Guid::NewV4();
}

void InternalOnlineLogger::Awake() {
  UUID = InstallationId();
  std::error_code ec;
  // A file or folder of this name stops the set-up before keys are read, the quit event is
  // subscribed or the server is asked. The error code form does not throw for a file system error
  // and counts it as not present.
  if (std::filesystem::exists(engine::Paths::applicationDataPath() / "KIV_DISABLE_LOGGING", ec)) return;
  // The batch keys are checked once; without them no batch is built this run (the switch still runs).
  std::string bad;
  Crypto = OnlineLoggerCrypto::FromSettingsFile(engine::Paths::applicationDataPath() / OnlineLoggerCrypto::SETTINGS_FILE,
                                                &bad);
  if (!Crypto)
    engine::Log::Warning(std::string("Online log batches are off for this run: the setting \"") + bad + "\" of " +
                         OnlineLoggerCrypto::SETTINGS_FILE + " is missing or unusable.");
  // The callback holds a plain pointer to this component, so OnDestroy must remove it by its
  // token.
  quitToken_ = engine::Application::quitting().Add([this] { OnQuit(); });
  subscribedQuit_ = true;
  StartRoutine(SwitchRequest());
}

void InternalOnlineLogger::OnDestroy() {
  // Awake can return before it subscribes, so the token means something only when the flag is set.
  if (subscribedQuit_) engine::Application::quitting().Remove(quitToken_);
}

void InternalOnlineLogger::OnQuit() { IsQuitting = true; }

engine::Routine InternalOnlineLogger::SwitchRequest() {
  auto request = engine::WebRequest::Get("https://" + Data::NetworkConfig::Current().webServer + "/uploads/LOGGER");
  Data::CertHandler::CertHandlerManager::ApplyCertHandler(*request);
  co_yield request->Send();
  // A failed request or any text other than "1" after trimming counts as off. The text is read
  // before the request is disposed of.
  const bool on = request->result() == engine::WebResult::Success && TrimBlanks(request->text()) == "1";
  request->Dispose();
  if (!on) {
    engine::Log::Info("Online logging is disabled");
    co_return;
  }
  engine::Log::Info("Start online logging");
  CanSend = true;
  StartRoutine(SendingLoop());
}

engine::Routine InternalOnlineLogger::SendingLoop() {
  while (!IsQuitting) {
    if (!CanSend) co_yield engine::wait::NextFrame{};
    LogDataContainer batch;
    {
      std::lock_guard g(unsentLock_);
      batch.logs.swap(Unsent);
    }
    if (!batch.logs.empty() && Crypto) {
      const std::string url = Data::NetworkConfig::Origin(Data::NetworkConfig::Current().apiBaseUrl) + "/Logging/WriteLog";
      auto request = engine::WebRequest::Post(url, Crypto->Body(batch.ToJson()), "text/plain");
      request->SetTimeout(POST_TIMEOUT_SECONDS);
      Data::CertHandler::CertHandlerManager::ApplyCertHandler(*request);
      co_yield request->Send();
      // The answer is not examined; the records sent are not queued again.
      request->Dispose();
    }
    co_yield engine::wait::Seconds{1.0f};
  }
}

}  // namespace KivUtils::Common::Logging::Online
