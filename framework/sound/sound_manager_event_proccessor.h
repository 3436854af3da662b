#pragma once
// The component on every object a sound plays on: it runs the sounds' routines, and its going
// (with its scene) discards the sound manager.
#include "engine/core/registry.h"

namespace KivUtils::Sound {

// Runs the routines of the sounds played on its object; when it goes (with its scene), the manager is
// discarded.
class SoundManagerEventProccessor : public engine::Component {
 public:
  void OnDestroy() override;
};
ENGINE_COMPONENT(SoundManagerEventProccessor, engine::Component)

}  // namespace KivUtils::Sound
