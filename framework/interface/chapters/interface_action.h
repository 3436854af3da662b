#pragma once
// One action of a chapter (a film or a game), as the product configuration stores it.
#include <string>
#include <vector>

#include "engine/core/registry.h"

namespace KivUtils::Interface::InterfacePlayList {

enum class ActionType { GAME = 0, MOVIE = 1, JUMPER = 2, NONE = 3 };
enum class ActionSubType { NONE = 0, PART = 1, GAME_INTRO = 2, GAME_DIFICULTY = 3, NON_VISUAL = 4, NONE_BLOCKING_OUTRO = 5 };

struct InterfaceAction {
  ActionType type = ActionType::NONE;
  ActionSubType subType = ActionSubType::NONE;
  std::string target;

  InterfaceAction() = default;
  InterfaceAction(ActionType t, std::string tg, ActionSubType st) : type(t), subType(st), target(std::move(tg)) {}
  std::string ToString() const;

  static void Describe(engine::Fields<InterfaceAction>& f) {
    f.Field("type", &InterfaceAction::type).Field("subType", &InterfaceAction::subType).Field("target", &InterfaceAction::target);
  }
};

// One chapter of the product configuration.
struct CapitolList {
  std::vector<InterfaceAction> elements;
  CapitolList() = default;
  explicit CapitolList(std::size_t size) : elements(size) {}
  CapitolList Clone() const { return *this; }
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
