#pragma once
// Whether the device can reach the internet, as far as this run knows; shared by the whole program.
// (The probes that find out are added with the connectivity check itself.)
#include "engine/core/event.h"
#include "engine/core/registry.h"

namespace KivUtils::Data::Connectivity {

enum class ConnectivityStatus { NOT_CHECKED = 0, CHECKING = 1, CONNECTED = 2, NOT_CONNECTED = 3 };

class ConnectivityChecker : public engine::Component {
 public:
  static ConnectivityStatus Status();
  // Raises StateChanged when the status changes.
  static void SetStatus(ConnectivityStatus status);
  static engine::Event<ConnectivityStatus>& StateChanged();
};

}  // namespace KivUtils::Data::Connectivity

ENGINE_ENUM(KivUtils::Data::Connectivity::ConnectivityStatus,
            {"NOT_CHECKED", KivUtils::Data::Connectivity::ConnectivityStatus::NOT_CHECKED},
            {"CHECKING", KivUtils::Data::Connectivity::ConnectivityStatus::CHECKING},
            {"CONNECTED", KivUtils::Data::Connectivity::ConnectivityStatus::CONNECTED},
            {"NOT_CONNECTED", KivUtils::Data::Connectivity::ConnectivityStatus::NOT_CONNECTED})
