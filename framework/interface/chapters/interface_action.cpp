#include "framework/interface/chapters/interface_action.h"

#include "framework/interface/chapters/interface_action_name_parser.h"

namespace KivUtils::Interface::InterfacePlayList {

InterfaceAction::InterfaceAction() : _parser(std::make_shared<InterfaceActionNameParser>()) {}

InterfaceAction::InterfaceAction(ActionType t, std::string tg, ActionSubType st)
    : type(t), subType(st), target(std::move(tg)), _parser(std::make_shared<InterfaceActionNameParser>()) {}

std::string InterfaceAction::ToString() const {
  const char* t = engine::EnumName(type);
  const char* s = engine::EnumName(subType);
  return target + " - " + (t ? t : "?") + " - " + (s ? s : "?");
}

IInterfaceActionNameParser& InterfaceAction::parser() {
  if (!_parser) _parser = std::make_shared<InterfaceActionNameParser>();
  return *_parser;
}

std::unique_ptr<IElement> InterfaceAction::parseName() { return parser().parse(*this); }

}  // namespace KivUtils::Interface::InterfacePlayList
