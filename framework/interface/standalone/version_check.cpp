/*
 * Decides whether the running version is older than the server's and announces the result through
 * an event. The state and last response are shared by the whole process, while the event and the
 * done flag belong to one instance. Each outcome is stored before the event is raised, so a
 * handler can read State() and get the value it was passed.
 */
#include "framework/interface/standalone/version_check.h"

#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "framework/interface/product_config.h"

namespace KivUtils::Interface::Standalone {
namespace {

VersionCheckState g_state = VersionCheckState::NOT_CHECKED;
VersionCheck::ServerVersionResponse g_last;

// Initialising this constant registers the reset, which returns the shared state to its starting
// values; the value itself carries no meaning.
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.VersionCheck", [] {
    g_state = VersionCheckState::NOT_CHECKED;
    g_last = {};
  });
  return true;
}();

}  // namespace

VersionCheck::VersionCheck(std::string currentVersion) : currentStandaloneVersion(std::move(currentVersion)) {}

VersionCheckState VersionCheck::State() { return g_state; }
const VersionCheck::ServerVersionResponse& VersionCheck::LastResponse() { return g_last; }

bool VersionCheck::AvailableForVersionCheck() {
  const auto* config = ProductConfig::getInstance();
  return config && !config->PACKAGE_NAME.empty();
}

void VersionCheck::DoCheckVersion(engine::Component*) {
  g_state = VersionCheckState::OK;
  complete_.Raise(VersionCheckState::OK);
  // Set after the event, so a handler that asks IsDone() during this first call still gets false.
  // LastResponse() is left as it was.
  m_IsDone = true;
}

void VersionCheck::VersionRecived(const std::optional<ServerVersionResponse>& serverVersion) {
  if (!serverVersion) {
    engine::Log::Error("[UPDATE]Unexpected null response from server!");
    g_state = VersionCheckState::ERROR;
    g_last = {};
    // A made-up error response replaces the old one, so LastResponse() does not show data from an
    // earlier check. IsDone() is not set on this path.
    g_last.Status = Data::API::APIStatus::ERROR;
    g_last.Message = "Unexpected null response from server!";
    complete_.Raise(VersionCheckState::ERROR);
    return;
  }
  g_last = *serverVersion;
  if (serverVersion->Data && serverVersion->Data->Version) {
    const auto& server = *serverVersion->Data->Version;
    engine::Log::Info("[UPDATE]Valid response from server!");
    engine::Log::Info("[UPDATE]Current version: " + currentStandaloneVersion);
    engine::Log::Info("[UPDATE]Server version: " + server.ToString());
    const auto running = Data::API::Version::Parse(currentStandaloneVersion);
    // A running version that does not parse counts as older than any published one.
    const bool older = !running || Data::API::Version::Compare(*running, server) < 0;
    // A Compare result of -1 gives NEWER_ON_SERVER; 0 or 1 gives OK, so a running version ahead of
    // the server's is accepted.
    g_state = older ? VersionCheckState::NEWER_ON_SERVER : VersionCheckState::OK;
    complete_.Raise(g_state);
    m_IsDone = true;
    return;
  }
  // A response arrived but carries no version: it stays readable in LastResponse(), unlike the
  // null case, which builds its own.
  engine::Log::Info("[UPDATE]Invalid response from server!");
  g_state = VersionCheckState::ERROR;
  complete_.Raise(VersionCheckState::ERROR);
}

engine::Routine VersionCheck::DoVersionCheckError() {
  // The one-frame wait lets the code that starts this routine subscribe before the error is
  // raised.
  co_yield engine::wait::NextFrame{};
  g_state = VersionCheckState::ERROR;
  complete_.Raise(VersionCheckState::ERROR);
}

}  // namespace KivUtils::Interface::Standalone
