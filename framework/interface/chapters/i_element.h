#pragma once
// What ties a chapter-interface element to an action: an element type and an element number.
#include <cstdint>

#include "engine/core/registry.h"

namespace KivUtils::Interface::InterfacePlayList {

enum class CapElementType { LESSON = 0, GAME = 1 };

class IElement {
 public:
  virtual ~IElement() = default;
  virtual CapElementType getElementType() const = 0;
  virtual std::int32_t getElementID() const = 0;
  virtual bool isSameElementMetadata(const IElement* b) const = 0;
};

// An element that exists only as a name's meaning (what an action's target says).
class VirtualElement : public IElement {
 public:
  CapElementType type = CapElementType::LESSON;
  std::int32_t ID = -1;
  VirtualElement(CapElementType t, std::int32_t id) : type(t), ID(id) {}
  CapElementType getElementType() const override { return type; }
  std::int32_t getElementID() const override { return ID; }
  bool isSameElementMetadata(const IElement* b) const override {
    return b && b->getElementID() == ID && b->getElementType() == type;
  }
};

}  // namespace KivUtils::Interface::InterfacePlayList

ENGINE_ENUM(KivUtils::Interface::InterfacePlayList::CapElementType,
            {"LESSON", KivUtils::Interface::InterfacePlayList::CapElementType::LESSON},
            {"GAME", KivUtils::Interface::InterfacePlayList::CapElementType::GAME})
