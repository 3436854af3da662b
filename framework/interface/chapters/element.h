#pragma once
// An element of the chapter interface: a lesson or a game on the chapter's path, tied to its action by
// type and number. With tryToResolve it reads both from its object's name ("lesson2", "joc3").
#include <cstdint>

#include "engine/core/registry.h"
#include "framework/interface/chapters/i_element.h"

namespace KivUtils::Interface::InterfacePlayList {

class Element : public engine::Component, public IElement {
 public:
  CapElementType type = CapElementType::LESSON;
  std::int32_t ElementID = 0;
  bool tryToResolve = false;

  CapElementType getElementType() const override { return type; }
  std::int32_t getElementID() const override { return ElementID; }
  bool isSameElementMetadata(const IElement* b) const override {
    return b && b->getElementID() == ElementID && b->getElementType() == type;
  }
  // Reads type and number from the object's name and adds the matching collider (box for a lesson,
  // circle for a game), sized to the object's sprite; clears tryToResolve.
  void Resolve();
  void Update() override;

  static void Describe(engine::Fields<Element>& f) {
    f.Field("type", &Element::type).Field("ElementID", &Element::ElementID).Field("tryToResolve", &Element::tryToResolve);
  }
};
ENGINE_COMPONENT(Element, engine::Component)

}  // namespace KivUtils::Interface::InterfacePlayList
