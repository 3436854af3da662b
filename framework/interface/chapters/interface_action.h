#pragma once
// One action of a chapter (a film or a game), as the product configuration stores it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "framework/interface/chapters/i_element.h"

namespace KivUtils::Interface::InterfacePlayList {

enum class ActionType { GAME = 0, MOVIE = 1, JUMPER = 2, NONE = 3 };
enum class ActionSubType { NONE = 0, PART = 1, GAME_INTRO = 2, GAME_DIFICULTY = 3, NON_VISUAL = 4, NONE_BLOCKING_OUTRO = 5 };

struct InterfaceAction;

// Finds the chapter-interface element an action belongs to (none for an action without one).
class IInterfaceActionNameParser {
 public:
  virtual ~IInterfaceActionNameParser() = default;
  virtual std::unique_ptr<IElement> parse(const InterfaceAction& action) const = 0;
};

struct InterfaceAction {
  ActionType type = ActionType::NONE;
  ActionSubType subType = ActionSubType::NONE;
  std::string target;
  // Shared between copies; the standard parser when none was given.
  std::shared_ptr<IInterfaceActionNameParser> _parser;

  InterfaceAction();
  InterfaceAction(ActionType t, std::string tg, ActionSubType st);
  std::string ToString() const;
  // The parser, created on first use when missing.
  IInterfaceActionNameParser& parser();
  std::unique_ptr<IElement> parseName();

  static void Describe(engine::Fields<InterfaceAction>& f) {
    f.Field("type", &InterfaceAction::type).Field("subType", &InterfaceAction::subType).Field("target", &InterfaceAction::target);
  }
};

// One chapter of the product configuration.
struct CapitolList {
  std::vector<InterfaceAction> elements;
  CapitolList() = default;
  explicit CapitolList(std::size_t size) : elements(size) {}
  // New records with the same type, target and subtype.
  CapitolList Clone() const {
    CapitolList c;
    for (const auto& a : elements) c.elements.emplace_back(a.type, a.target, a.subType);
    return c;
  }
  static void Describe(engine::Fields<CapitolList>& f) { f.Field("elements", &CapitolList::elements); }
};

}  // namespace KivUtils::Interface::InterfacePlayList

ENGINE_ENUM(KivUtils::Interface::InterfacePlayList::ActionType,
            {"GAME", KivUtils::Interface::InterfacePlayList::ActionType::GAME},
            {"MOVIE", KivUtils::Interface::InterfacePlayList::ActionType::MOVIE},
            {"JUMPER", KivUtils::Interface::InterfacePlayList::ActionType::JUMPER},
            {"NONE", KivUtils::Interface::InterfacePlayList::ActionType::NONE})
ENGINE_ENUM(KivUtils::Interface::InterfacePlayList::ActionSubType,
            {"NONE", KivUtils::Interface::InterfacePlayList::ActionSubType::NONE},
            {"PART", KivUtils::Interface::InterfacePlayList::ActionSubType::PART},
            {"GAME_INTRO", KivUtils::Interface::InterfacePlayList::ActionSubType::GAME_INTRO},
            {"GAME_DIFICULTY", KivUtils::Interface::InterfacePlayList::ActionSubType::GAME_DIFICULTY},
            {"NON_VISUAL", KivUtils::Interface::InterfacePlayList::ActionSubType::NON_VISUAL},
            {"NONE_BLOCKING_OUTRO", KivUtils::Interface::InterfacePlayList::ActionSubType::NONE_BLOCKING_OUTRO})

// An action read from content; a content check also opens the film a film action names.
template <>
struct engine::FieldCodec<KivUtils::Interface::InterfacePlayList::InterfaceAction> {
  static void Read(const engine::Json& j, KivUtils::Interface::InterfacePlayList::InterfaceAction& v, engine::LoadContext& ctx);
  static void Clone(const KivUtils::Interface::InterfacePlayList::InterfaceAction& s,
                    KivUtils::Interface::InterfacePlayList::InterfaceAction& d, engine::CloneContext&) {
    d = s;
  }
};
