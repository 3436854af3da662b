#include "framework/interface/chapters/interface_action_name_parser.h"

#include <charconv>
#include <limits>

namespace KivUtils::Interface::InterfacePlayList {

std::int32_t InterfaceActionNameParser::TrailingNumber(std::string_view name) {
  // Ever longer endings while they still read as a (non-negative) integer; the longest one wins.
  std::size_t digits = 0;
  while (digits < name.size() && name[name.size() - 1 - digits] >= '0' && name[name.size() - 1 - digits] <= '9')
    ++digits;
  if (digits == 0) return -1;
  std::string_view tail = name.substr(name.size() - digits);
  // An ending too long for an int32 is read from its shortest end that still fits.
  while (!tail.empty()) {
    std::int32_t value = 0;
    auto [ptr, ec] = std::from_chars(tail.data(), tail.data() + tail.size(), value);
    if (ec == std::errc() && ptr == tail.data() + tail.size()) return value;
    tail.remove_prefix(1);
  }
  return -1;
}

std::unique_ptr<IElement> InterfaceActionNameParser::parse(const InterfaceAction& action) const {
  if (action.type == ActionType::NONE || action.subType == ActionSubType::NON_VISUAL) return nullptr;
  const std::int32_t number = TrailingNumber(action.target);
  const CapElementType type = action.type == ActionType::MOVIE && action.subType == ActionSubType::PART
                                  ? CapElementType::LESSON
                                  : CapElementType::GAME;
  return std::make_unique<VirtualElement>(type, number);
}

}  // namespace KivUtils::Interface::InterfacePlayList
