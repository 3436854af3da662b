#pragma once
// Compares the server's newest version of the product with the running one. This product does not ask
// the server at start-up: DoCheckVersion reports the running version as current.
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "framework/net/api_client.h"
#include "framework/net/version_check_state.h"

namespace engine {
class Component;
}

namespace KivUtils::Interface::Standalone {

class VersionCheck {
 public:
  using ServerVersionResponse = Data::API::APIResponse<Data::API::Responses::ServerVersion>;

  explicit VersionCheck(std::string currentVersion);

  engine::Event<VersionCheckState>& VersionCheckComplete() { return complete_; }
  bool IsDone() const { return m_IsDone; }
  static VersionCheckState State();
  static const ServerVersionResponse& LastResponse();

  // True when the product has a package name to ask about.
  static bool AvailableForVersionCheck();
  void DoCheckVersion(engine::Component* parent);
  // Evaluates a version response; none is "no response at all".
  void VersionRecived(const std::optional<ServerVersionResponse>& serverVersion);
  engine::Routine DoVersionCheckError();

  std::string currentStandaloneVersion;

 private:
  engine::Event<VersionCheckState> complete_;
  bool m_IsDone = false;
};

}  // namespace KivUtils::Interface::Standalone
