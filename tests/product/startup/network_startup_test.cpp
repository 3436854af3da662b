// Start-up and the network: the connectivity check holds the main interface back until it has its
// answer, films stored offline skip it, and the shipped configuration reaches the menu offline.
#include <gtest/gtest.h>

#include "../../framework/net/net_fixture.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/net/limits.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/net/connectivity_checker.h"
#include "product/startup/services_init.h"

namespace {

using engine::SceneManager;
using engine::testing::Harness;
using engine::testing::LoopbackServer;
using KivUtils::Data::NetworkConfig;
using KivUtils::Data::Connectivity::ConnectivityChecker;
using KivUtils::Data::Connectivity::ConnectivityStatus;
using KivUtils::Interface::Navigation::Navigator;
using namespace nettest;

Harness::Options Product(std::function<void()> before = {}) {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  o.beforeBoot = [before] {
    AndroidInit::DisableAnalytcs();
    if (before) before();
  };
  return o;
}

bool InInterface() { return SceneManager::activeSceneName() == "Interface"; }

TEST(NetworkStartup, TheMainInterfaceWaitsForTheConnectivityAnswer) {
  LoopbackServer slow;
  slow.server().Get(".*", [&](const httplib::Request&, httplib::Response& res) {
    slow.StallUntilReleased(300);
    res.set_content("ok", "text/plain");
  });
  slow.Start();
  Harness h(Product([&] {
    // Many frames pass while the server holds its answer; on a slow machine that outlasts 10 s, and the
    // engine's low-speed window too.
    KivUtils::Data::Connectivity::HTTPConnectivityTester::SetTimeoutMs(300000);
    engine::NetLimits limits;
    limits.lowSpeedSeconds = 300;
    limits.overallTimeoutSeconds = 300;
    engine::NetDefaults::SetLimits(limits);
    NetworkConfig::Set(Config());
    engine::HostRules::Pin(ProbeName(5), 80, slow.port());
  }));
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 240));
  // Far past the logo film and the fades: the loading screen stays up while the check runs.
  h.Advance(8);
  EXPECT_EQ(ConnectivityChecker::Status(), ConnectivityStatus::CHECKING);
  EXPECT_FALSE(InInterface());
  EXPECT_TRUE(Navigator::getInstance()->isLoading());
  slow.Release();
  ASSERT_TRUE(StepUntilReal(h, InInterface));
  EXPECT_EQ(ConnectivityChecker::Status(), ConnectivityStatus::NOT_CONNECTED);  // 1 of 6 answered
  engine::NetDefaults::SetLimits(engine::NetLimits{});
}

TEST(NetworkStartup, FilmsStoredOfflineStartNoCheckAndNothingWaits) {
  Harness h(Product());
  ASSERT_TRUE(h.StepUntil([] { return KivUtils::Data::SettingsFactory::Settings() != nullptr; }, 60));
  KivUtils::Data::SettingsFactory::Settings()->OfflineVideoStorage(true);
  h.Restart();
  h.ClearLogs();
  std::vector<ConnectivityStatus> heard;
  ConnectivityChecker::StateChanged().Add([&](ConnectivityStatus s) { heard.push_back(s); });
  ASSERT_TRUE(h.StepUntil(InInterface, 900));
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(ConnectivityChecker::Status(), ConnectivityStatus::NOT_CHECKED);
  EXPECT_EQ(h.CountLogs("ConnectivityChecker complete"), 0);
}

TEST(NetworkStartup, ShippedConfigurationReachesTheMenuOffline) {
  Harness h(Product());
  ASSERT_TRUE(StepUntilReal(h, InInterface, 60));
  ASSERT_TRUE(StepUntilReal(h, [&] { return h.CountLogs("Online logging is disabled") > 0; }, 30));
  EXPECT_EQ(ConnectivityChecker::Status(), ConnectivityStatus::NOT_CONNECTED);
  EXPECT_EQ(h.CountLogs("ConnectivityChecker final status: NOT_CONNECTED with 0 connected"), 1);
}

}  // namespace
