#include "framework/net/connectivity_checker.h"

#include <atomic>

#include "engine/core/singletons.h"

namespace KivUtils::Data::Connectivity {
namespace {
std::atomic<ConnectivityStatus> g_status{ConnectivityStatus::NOT_CHECKED};
engine::Event<ConnectivityStatus>& Changed() {
  static engine::Event<ConnectivityStatus> e;
  return e;
}
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.ConnectivityChecker", [] {
    g_status = ConnectivityStatus::NOT_CHECKED;
    Changed().RemoveAll();
  });
  return true;
}();
}  // namespace

ConnectivityStatus ConnectivityChecker::Status() { return g_status.load(); }

void ConnectivityChecker::SetStatus(ConnectivityStatus status) {
  if (g_status.exchange(status) != status) Changed().Raise(status);
}

engine::Event<ConnectivityStatus>& ConnectivityChecker::StateChanged() { return Changed(); }

}  // namespace KivUtils::Data::Connectivity
