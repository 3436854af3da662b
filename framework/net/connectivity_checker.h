#pragma once
// Whether the device can reach the internet, found out once per run by six plain HTTP probes on worker
// threads. An answer from the product's own server settles it; otherwise half of the probes must answer.
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace KivUtils::Data::Connectivity {

enum class ConnectivityStatus { NOT_CHECKED = 0, CHECKING = 1, CONNECTED = 2, NOT_CONNECTED = 3 };
const char* ConnectivityStatusName(ConnectivityStatus status);

// One probe. TestComplete is raised once, on the probe's worker thread.
class IConnectivityTest {
 public:
  using TestDelegate = engine::Event<IConnectivityTest*>;
  virtual ~IConnectivityTest() = default;
  virtual bool IsAuthorititive() const = 0;
  virtual TestDelegate& TestComplete() = 0;
  virtual ConnectivityStatus Result() const = 0;
  virtual engine::Routine DoTest() = 0;
};

// A GET of one address on a worker thread of its own, with keep-alive off and 10 s limits.
class HTTPConnectivityTester : public IConnectivityTest, public std::enable_shared_from_this<HTTPConnectivityTester> {
 public:
  static constexpr int TIMEOUT = 10000;
  // The limit probes use, TIMEOUT unless a test on a slow machine needs its stalled servers to outlast
  // many frames (reset between tests).
  static void SetTimeoutMs(int milliseconds);
  static int timeoutMs();
  HTTPConnectivityTester(std::string url, bool IsAuthorititive);

  bool IsAuthorititive() const override { return _IsAuthorititive; }
  TestDelegate& TestComplete() override { return testComplete_; }
  ConnectivityStatus Result() const override;
  void SetResult(ConnectivityStatus status);
  // Starts RunTest on a new worker thread, waits one frame and ends.
  engine::Routine DoTest() override;
  // The request itself (worker thread).
  void RunTest();
  void OnTestComplete(ConnectivityStatus isConnected);
  const std::string& url() const { return url_; }

 private:
  std::string url_;
  bool _IsAuthorititive;
  mutable std::mutex lock_;
  ConnectivityStatus result_ = ConnectivityStatus::NOT_CHECKED;
  TestDelegate testComplete_;
};

class ConnectivityChecker : public engine::Component {
 public:
  static constexpr int TIMEOUT = 10000;

  // ---- shared ----
  static ConnectivityStatus Status();
  // Sets the status and, when it changed, dispatches the change event.
  static void SetStatus(ConnectivityStatus status);
  static engine::Event<ConnectivityStatus>& StateChanged();
  // Starts a check unless one is running: the object "INTERNET_CHECKER" (kept across scene loads) with
  // a checker on it; the status becomes CHECKING.
  static void CheckInternet();
  // Logs "ConnectivityChecker complete, status: " + the status and raises StateChanged.
  static void DispatchChangeEvent();
  // The six probe addresses of this run's configuration, in order (product server first).
  static std::vector<std::pair<std::string, bool>> ProbeAddresses();

  // ---- one check ----
  std::vector<std::shared_ptr<IConnectivityTest>> Testers;
  bool IsComplete = false;
  int RecivedAnswers() const;
  // Replaces the probes before the checker's first frame (tests hand in their own).
  void SetTesters(std::vector<std::shared_ptr<IConnectivityTest>> testers);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // What the probes report into; it outlives the checker, so a probe that answers after the checker is
  // gone drops its answer.
  struct Tally {
    std::mutex Lock;
    int RecivedAnswers = 0;
    bool alive = true;
  };
  ConnectivityStatus FinalStatus() const;
  std::shared_ptr<Tally> tally_ = std::make_shared<Tally>();
  bool testersGiven_ = false;
};
ENGINE_COMPONENT(ConnectivityChecker, engine::Component)

}  // namespace KivUtils::Data::Connectivity

ENGINE_ENUM(KivUtils::Data::Connectivity::ConnectivityStatus,
            {"NOT_CHECKED", KivUtils::Data::Connectivity::ConnectivityStatus::NOT_CHECKED},
            {"CHECKING", KivUtils::Data::Connectivity::ConnectivityStatus::CHECKING},
            {"CONNECTED", KivUtils::Data::Connectivity::ConnectivityStatus::CONNECTED},
            {"NOT_CONNECTED", KivUtils::Data::Connectivity::ConnectivityStatus::NOT_CONNECTED})
