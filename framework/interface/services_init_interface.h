#pragma once
// What start-up needs of the product's services start-up component (added by type name, so that the
// framework does not depend on the product).
#include "engine/core/event.h"

namespace KivUtils::Interface {

class IServicesInit {
 public:
  virtual ~IServicesInit() = default;
  // Raised once: true when the engine's online-services core reached its initialised state.
  virtual engine::Event<bool>& InitComplete() = 0;
};

}  // namespace KivUtils::Interface
