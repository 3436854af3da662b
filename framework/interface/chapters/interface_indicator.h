#pragma once
// The marker of the chapter interface: moved onto the highlighted element, it shows the lesson marker
// for a lesson and the game marker for a game.
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace KivUtils::Interface::InterfacePlayList {
class Element;
}

namespace KivUtils::Interface::CapitolInterface {

class Indicator : public engine::Component {
 public:
  virtual void UpdateIndicator(InterfacePlayList::Element* interfaceElement) = 0;
};
ENGINE_COMPONENT(Indicator, engine::Component)

class InterfaceIndicator : public Indicator {
 public:
  // The lesson marker first, the game marker second.
  std::vector<engine::Ref<engine::SceneObject>> indicators;
  void UpdateIndicator(InterfacePlayList::Element* interfaceElement) override;
  static void Describe(engine::Fields<InterfaceIndicator>& f) { f.Field("indicators", &InterfaceIndicator::indicators); }
};
ENGINE_COMPONENT(InterfaceIndicator, Indicator)

}  // namespace KivUtils::Interface::CapitolInterface
