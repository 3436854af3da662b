/*
 * Finds out whether the machine is online by sending several HTTP probes at once and weighing
 * their answers. CheckInternet creates a scene object that outlives scene changes; its component
 * starts a thread for each probe. A probe stores its result and then raises its completion event,
 * which only raises a locked tally. Update polls that tally and, once all have answered, publishes
 * the final status and destroys the object. The status and its change event are shared by all
 * checks, and a registered reset waits for probe threads before clearing both.
 */
#include "framework/net/connectivity_checker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"
#include "engine/net/http_client.h"
#include "framework/net/network_config.h"

namespace KivUtils::Data::Connectivity {
namespace {

// Atomic, so the status can be read from any thread without a lock.
std::atomic<ConnectivityStatus> g_status{ConnectivityStatus::NOT_CHECKED};
engine::Event<ConnectivityStatus>& Changed() {
  static engine::Event<ConnectivityStatus> e;
  return e;
}

// Probe threads in flight. A reset (between tests, at the end of a run) waits for them: each ends within
// its own time-outs, and none may outlive what it reports into.
std::mutex g_threadsLock;
std::condition_variable g_threadsDone;
// Raised before a probe thread starts and lowered as its last step, both under g_threadsLock. Zero
// means no probe has work left, though its thread still has to be joined.
int g_threadsRunning = 0;
// The probe threads, joined once they have ended: none outlives a reset or the run half way through
// its exit (a thread still ending while the program ends upsets leak checking and tools alike).
std::vector<std::thread> g_threads;

// Does nothing while a probe is running. The list is swapped out under the lock and joined outside
// it, so a join never holds up code that needs the lock.
void JoinEnded() {
  std::vector<std::thread> threads;
  {
    std::lock_guard g(g_threadsLock);
    if (g_threadsRunning != 0) return;
    threads.swap(g_threads);
  }
  for (auto& t : threads)
    if (t.joinable()) t.join();
}

// Defined after the lock, the condition and the thread list, so it is destroyed before them and
// can still use them.
struct JoinAtExit {
  ~JoinAtExit() {
    std::unique_lock lock(g_threadsLock);
    // A quit during a check waits a moment for probes still out, then leaves them to the process's end.
    g_threadsDone.wait_for(lock, std::chrono::seconds(2), [] { return g_threadsRunning == 0; });
    const bool ended = g_threadsRunning == 0;
    auto threads = std::move(g_threads);
    lock.unlock();
    // A std::thread destroyed while joinable ends the program, so threads that are still running
    // must be detached.
    for (auto& t : threads)
      if (t.joinable()) ended ? t.join() : t.detach();
  }
} g_joinAtExit;
// Set by callers and read on the probe threads, hence atomic.
std::atomic<int> g_timeoutMs{HTTPConnectivityTester::TIMEOUT};

// The initialiser runs at program start just to register the reset.
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.ConnectivityChecker", [] {
    {
      std::unique_lock lock(g_threadsLock);
      // Waiting gives up the lock, so probes can lower the count meanwhile. With a time-out of
      // 1000 ms this lasts at most 3 seconds; if a probe is still out then, JoinEnded leaves the
      // list alone.
      g_threadsDone.wait_for(lock, std::chrono::milliseconds(3 * g_timeoutMs.load()),
                             [] { return g_threadsRunning == 0; });
    }
    JoinEnded();
    g_timeoutMs = HTTPConnectivityTester::TIMEOUT;
    g_status = ConnectivityStatus::NOT_CHECKED;
    Changed().RemoveAll();
  });
  return true;
}();

}  // namespace

const char* ConnectivityStatusName(ConnectivityStatus status) {
  switch (status) {
    case ConnectivityStatus::NOT_CHECKED: return "NOT_CHECKED";
    case ConnectivityStatus::CHECKING: return "CHECKING";
    case ConnectivityStatus::CONNECTED: return "CONNECTED";
    case ConnectivityStatus::NOT_CONNECTED: return "NOT_CONNECTED";
  }
  // Reached only by a value outside the enumeration.
  return "NOT_CHECKED";
}

// ---- probe ----

HTTPConnectivityTester::HTTPConnectivityTester(std::string url, bool IsAuthorititive)
    : url_(std::move(url)), _IsAuthorititive(IsAuthorititive) {}

// Zero or a negative value restores the default. Requests already under way keep the limit they
// started with.
void HTTPConnectivityTester::SetTimeoutMs(int milliseconds) { g_timeoutMs = milliseconds > 0 ? milliseconds : TIMEOUT; }
int HTTPConnectivityTester::timeoutMs() { return g_timeoutMs; }

// Locked because the probe thread writes the result while the checker reads it from its own.
ConnectivityStatus HTTPConnectivityTester::Result() const {
  std::lock_guard g(lock_);
  return result_;
}

void HTTPConnectivityTester::SetResult(ConnectivityStatus status) {
  std::lock_guard g(lock_);
  result_ = status;
}

// Starts the request and waits one frame, not for the answer; that arrives through TestComplete.
// The probe must be owned by a shared_ptr, or shared_from_this throws.
engine::Routine HTTPConnectivityTester::DoTest() {
  {
    std::lock_guard g(g_threadsLock);
    // Counted before the thread exists, so a waiter cannot see zero while a probe is about to
    // start.
    ++g_threadsRunning;
  }
  // The thread holds the probe, so the probe lives as long as its request.
  std::thread probe([self = shared_from_this()] {
    self->RunTest();
    // Taken only after RunTest has returned, so a count of zero also means that all results have
    // been reported.
    std::lock_guard g(g_threadsLock);
    if (--g_threadsRunning == 0) g_threadsDone.notify_all();
  });
  {
    // Scoped: a lock held across the suspension below would stay held until the next frame.
    std::lock_guard g(g_threadsLock);
    g_threads.push_back(std::move(probe));
  }
  co_yield engine::wait::NextFrame{};
}

// Blocks its thread until the request ends. Success is simply that SendOrThrow returns; the body
// is not looked at. Both outcomes report exactly once, which the tally relies on.
void HTTPConnectivityTester::RunTest() {
  engine::HttpOptions options;
  options.timeoutMs = timeoutMs();
  options.connectTimeoutMs = timeoutMs();
  options.keepAlive = false;
  options.followRedirects = true;
  try {
    engine::HttpClient::SendOrThrow(url_, options);
  } catch (const std::exception& e) {
    engine::Log::Error("Test for " + url_ + " failed!\n" + e.what());
    OnTestComplete(ConnectivityStatus::NOT_CONNECTED);
    return;
  }
  OnTestComplete(ConnectivityStatus::CONNECTED);
}

void HTTPConnectivityTester::OnTestComplete(ConnectivityStatus isConnected) {
  // The result is written before anyone is told.
  SetResult(isConnected);
  // Handlers run on the probe's thread, so they must lock whatever they share.
  testComplete_.Raise(this);
}

// ---- shared status ----

ConnectivityStatus ConnectivityChecker::Status() { return g_status.load(); }

void ConnectivityChecker::SetStatus(ConnectivityStatus status) {
  // The exchange swaps and compares in one step, so setting the same status twice raises the event
  // once.
  if (g_status.exchange(status) != status) DispatchChangeEvent();
}

engine::Event<ConnectivityStatus>& ConnectivityChecker::StateChanged() { return Changed(); }

void ConnectivityChecker::DispatchChangeEvent() {
  engine::Log::Info(std::string("ConnectivityChecker complete, status: ") + ConnectivityStatusName(Status()));
  Changed().Raise(Status());
}

void ConnectivityChecker::CheckInternet() {
  // One check at a time: a call during a running check is dropped, and a finished one may be
  // repeated.
  if (Status() == ConnectivityStatus::CHECKING) return;
  auto* host = engine::SceneObject::Create("INTERNET_CHECKER");
  engine::DontDestroyOnLoad(host);
  host->AddComponent<ConnectivityChecker>();
  // Needs no comparison as in SetStatus, since the guard above has ruled out that the status was
  // already CHECKING.
  g_status = ConnectivityStatus::CHECKING;
  DispatchChangeEvent();
}

// Pairs an address with whether its success alone decides the check, which holds only for the
// product's own server. There are six entries however many probe hosts are configured.
std::vector<std::pair<std::string, bool>> ConnectivityChecker::ProbeAddresses() {
  const auto& c = NetworkConfig::Current();
  auto probe = [&](std::size_t i) { return i < c.probeHosts.size() ? c.probeHosts[i] : std::string(); };
  return {{"https://" + c.webServer + "/VERSIONS/CHECKER", true},
          {"https://" + probe(0) + "/generate_204", false},
          {"https://" + probe(1) + "/hotspot-detect.html", false},
          {"http://" + probe(2) + "/cdn-cgi/trace", false},
          {"http://" + probe(3) + "/ncsi.txt", false},
          {"http://" + probe(4) + "/", false}};
}

// ---- one check ----

int ConnectivityChecker::RecivedAnswers() const {
  std::lock_guard g(tally_->Lock);
  return tally_->RecivedAnswers;
}

// Must be called before Start, which otherwise fills in the default probes.
void ConnectivityChecker::SetTesters(std::vector<std::shared_ptr<IConnectivityTest>> testers) {
  Testers = std::move(testers);
  testersGiven_ = true;
}

void ConnectivityChecker::Start() {
  if (!testersGiven_) {
    for (const auto& [url, authoritative] : ProbeAddresses())
      Testers.push_back(std::make_shared<HTTPConnectivityTester>(url, authoritative));
  }
  // TestResult: counts an answer under the lock (worker thread).
  std::weak_ptr<Tally> weak = tally_;
  // All handlers are added before the first probe starts, so a quick answer cannot be missed. They
  // hold the tally weakly, because a probe may outlive this component.
  for (auto& t : Testers) {
    t->TestComplete().Add([weak](IConnectivityTest*) {
      if (auto tally = weak.lock()) {
        std::lock_guard g(tally->Lock);
        if (tally->alive) ++tally->RecivedAnswers;
      }
    });
  }
  for (auto& t : Testers) StartRoutine(t->DoTest());
}

void ConnectivityChecker::Update() {
  // IsComplete keeps the result from being published twice should another update come before the
  // object is gone.
  if (IsComplete || Testers.empty() || RecivedAnswers() < static_cast<int>(Testers.size())) return;
  IsComplete = true;
  g_status = FinalStatus();
  DispatchChangeEvent();
  engine::Destroy(&sceneObject());
}

// A probe that has already got hold of the tally sees this flag under the same lock and no longer
// counts.
void ConnectivityChecker::OnDestroy() {
  std::lock_guard g(tally_->Lock);
  tally_->alive = false;
}

// Decides in order: an override by argument or file, an authoritative probe that connected, then
// the share of connected probes.
ConnectivityStatus ConnectivityChecker::FinalStatus() const {
  const auto& args = engine::Application::commandLineArgs();
  const bool byArg = std::find(args.begin(), args.end(), "disable_connectivity") != args.end();
  bool byFile = false;
  if (!byArg) {
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    const auto docs = engine::Paths::documentsPath();
    byFile = std::filesystem::exists(docs / "kiv_disable_connectivity", ec) ||
             std::filesystem::exists(docs / "kiv_disable_connectivity.txt", ec);
  }
  if (byArg || byFile) {
    engine::Log::Info(byArg ? "Disable connectivitiy verification (Arg)!" : "Disable connectivitiy verification (File)!");
    engine::Log::Info("ConnectivityChecker is disabled, will give success!");
    return ConnectivityStatus::CONNECTED;
  }
  int count = 0;
  for (const auto& t : Testers) {
    if (t->Result() != ConnectivityStatus::CONNECTED) continue;
    ++count;
    if (t->IsAuthorititive()) {
      engine::Log::Info("Conectivity checker found authorititive connection");
      return ConnectivityStatus::CONNECTED;
    }
  }
  // Half is enough, and multiplying as double keeps odd totals exact: five probes need 3, since 2
  // is below 2.5. A failed authoritative probe stays in the total, so of the default six, three of
  // the other five must connect.
  const auto status = count >= static_cast<double>(Testers.size()) * 0.5 ? ConnectivityStatus::CONNECTED
                                                                         : ConnectivityStatus::NOT_CONNECTED;
  engine::Log::Info(std::string("ConnectivityChecker final status: ") + ConnectivityStatusName(status) + " with " +
                    std::to_string(count) + " connected");
  return status;
}

}  // namespace KivUtils::Data::Connectivity
