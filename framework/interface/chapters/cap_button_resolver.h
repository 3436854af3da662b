#pragma once
// Turns children named "1", "2", "3", ... into elements: in number order, lesson 1, game 1, lesson 2,
// game 2, ... Removes itself once done.
#include "engine/core/registry.h"

namespace KivUtils::Interface::CapitolInterface {

class CapButtonResolver : public engine::Component {
 public:
  void Awake() override;
};
ENGINE_COMPONENT(CapButtonResolver, engine::Component)

}  // namespace KivUtils::Interface::CapitolInterface
