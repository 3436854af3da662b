#include "framework/interface/chapters/interface_action.h"

namespace KivUtils::Interface::InterfacePlayList {

std::string InterfaceAction::ToString() const {
  const char* t = engine::EnumName(type);
  const char* s = engine::EnumName(subType);
  return target + " - " + (t ? t : "?") + " - " + (s ? s : "?");
}

}  // namespace KivUtils::Interface::InterfacePlayList
