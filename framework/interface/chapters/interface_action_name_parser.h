#pragma once
// The standard reading of an action's target: the number at its end and, from the action's kind,
// whether it belongs to a lesson or a game element.
#include <cstdint>
#include <string_view>

#include "framework/interface/chapters/interface_action.h"

namespace KivUtils::Interface::InterfacePlayList {

class InterfaceActionNameParser : public IInterfaceActionNameParser {
 public:
  std::unique_ptr<IElement> parse(const InterfaceAction& action) const override;
  // The integer made of the longest run of digits at the end of name; -1 when it does not end in one.
  static std::int32_t TrailingNumber(std::string_view name);
};

}  // namespace KivUtils::Interface::InterfacePlayList
