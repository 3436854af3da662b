/*
 * Builds chapter actions, prints them, resolves them to the element they belong to, and reads them
 * from JSON. Resolving goes from parseName through parser(), which fills in a missing parser, so
 * an action whose _parser is null still resolves. Reading fills the members first and runs the
 * content checks afterwards, because those need the final type and target together.
 */
#include "framework/interface/chapters/interface_action.h"

#include "engine/core/scene_manager.h"
#include "framework/interface/chapters/interface_action_name_parser.h"
#include "framework/video/film_check.h"

namespace KivUtils::Interface::InterfacePlayList {

InterfaceAction::InterfaceAction() : _parser(std::make_shared<InterfaceActionNameParser>()) {}

// CapitolList::Clone comes through here, so each cloned action gets a new standard parser, whereas
// a plain copy shares its source's parser.
InterfaceAction::InterfaceAction(ActionType t, std::string tg, ActionSubType st)
    : type(t), subType(st), target(std::move(tg)), _parser(std::make_shared<InterfaceActionNameParser>()) {}

// A MOVIE action of subtype PART with target "lesson2" gives "lesson2 - MOVIE - PART"; a value
// without a registered name shows as "?".
std::string InterfaceAction::ToString() const {
  const char* t = engine::EnumName(type);
  const char* s = engine::EnumName(subType);
  return target + " - " + (t ? t : "?") + " - " + (s ? s : "?");
}

IInterfaceActionNameParser& InterfaceAction::parser() {
  if (!_parser) _parser = std::make_shared<InterfaceActionNameParser>();
  return *_parser;
}

// The standard parser returns null for type NONE and for subtype NON_VISUAL, so callers must test
// the result.
std::unique_ptr<IElement> InterfaceAction::parseName() { return parser().parse(*this); }

}  // namespace KivUtils::Interface::InterfacePlayList

void engine::FieldCodec<KivUtils::Interface::InterfacePlayList::InterfaceAction>::Read(
    const engine::Json& j, KivUtils::Interface::InterfacePlayList::InterfaceAction& v, engine::LoadContext& ctx) {
  using namespace KivUtils::Interface::InterfacePlayList;
  // Anything but an object is reported and leaves v as it was.
  if (!j.is_object()) {
    ctx.WrongType("expected an action {\"type\", \"subType\", \"target\"}");
    return;
  }
  // Members may come in any order, and one that is absent keeps the value v already had.
  for (const auto& [key, value] : j.items()) {
    if (key == "type") engine::FieldCodec<ActionType>::Read(value, v.type, ctx);
    else if (key == "subType") engine::FieldCodec<ActionSubType>::Read(value, v.subType, ctx);
    else if (key == "target") engine::FieldCodec<std::string>::Read(value, v.target, ctx);
    else ctx.Problem("unexpected member \"" + key + "\"");
  }
  // The film the action list plays for it (target + ".mp4").
  if (ctx.checkOnly() && !ctx.typesOnly() && v.type == ActionType::MOVIE)
    if (const std::string problem = KivUtils::Video::CheckContentFilm(v.target + ".mp4"); !problem.empty()) ctx.Problem(problem);
  // The game scene a game action opens.
  if (ctx.checkOnly() && !ctx.typesOnly() && (v.type == ActionType::GAME || v.type == ActionType::JUMPER) &&
      !engine::SceneManager::SceneExists(v.target))
    ctx.Problem("no scene named \"" + v.target + "\" for the game action");
}
