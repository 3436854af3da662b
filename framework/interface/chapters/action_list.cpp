/*
 * Keeps each chapter's position in its list of actions and turns the current action into a film or
 * game start. The selected chapter is class-level state: film navigation, the chapter page and the
 * closing scenes of games all reach it through currentChapter. ProccessAction is the main path,
 * optionally marking and advancing, then handing the action to Proccess, which creates a film
 * record or dispatches a navigation event. ContinueAfterGame and LeaveGameForChapter return from a
 * game to the chapter page without starting anything. Played marks are kept apart from the
 * position, so rewinding does not lose them.
 */
#include "framework/interface/chapters/action_list.h"

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/singletons.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/video/fullscreen_player.h"
#include "framework/video/movie_config.h"

namespace KivUtils::Interface::InterfacePlayList {
namespace {
// The callback empties the list and deselects together, so no index is left pointing into a list
// that is gone.
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.ActionList", [] {
    ActionList::chapters.clear();
    ActionList::currentChapterIndex = -1;
  });
  return true;
}();

using Events::EventType;
using Events::NavigationEventParams;
using Events::NavigationEventSystem;
using Events::NavigationTargetType;
}  // namespace

ActionList* ActionList::currentChapter() {
  if (currentChapterIndex < 0 || currentChapterIndex >= static_cast<std::int32_t>(chapters.size())) return nullptr;
  return chapters[static_cast<std::size_t>(currentChapterIndex)].get();
}

// Chapters are held by shared pointer, so an ActionList* obtained earlier stays valid when this
// append makes the vector grow.
std::int32_t ActionList::AddCapitol(std::vector<InterfaceAction> tempActions) {
  chapters.push_back(std::make_shared<ActionList>(std::move(tempActions)));
  return static_cast<std::int32_t>(chapters.size()) - 1;
}

// Clamps instead of failing: with 5 actions, index 7 gives the last and -1 the first, while
// getActionAt gives null for both. The result points into actions, so adding or removing actions
// can invalidate it.
InterfaceAction* ActionList::CurrentAction() {
  if (actions.empty()) return nullptr;
  if (currentIndex < 0) return &actions.front();
  if (currentIndex >= static_cast<std::int32_t>(actions.size())) return &actions.back();
  return &actions[static_cast<std::size_t>(currentIndex)];
}

InterfaceAction* ActionList::getActionAt(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(actions.size())) return nullptr;
  return &actions[static_cast<std::size_t>(index)];
}

// Moves the position only: unlike ProccessAction(true), it marks nothing as played and can stop on
// a NONE action.
bool ActionList::NextAction() {
  if (currentIndex + 1 < static_cast<std::int32_t>(actions.size())) {
    ++currentIndex;
    return true;
  }
  return false;
}

// A null element ends in the same exception as an unmatched one, and actions whose name does not
// parse are passed over.
InterfaceAction& ActionList::getActionFromElement(const IElement* activeELement) {
  if (activeELement) {
    for (auto& action : actions) {
      auto parsed = action.parseName();
      if (parsed && parsed->isSameElementMetadata(activeELement)) return action;
    }
  }
  throw engine::InvalidOperationException("Could not find action with same definition as element!");
}

void ActionList::setCurrentActionFromElement(const IElement* activeELement) {
  InterfaceAction& action = getActionFromElement(activeELement);
  // The subtraction gives an index only because the reference points into the vector's own
  // storage; a copied action would break it. When the lookup throws, currentIndex keeps its old
  // value.
  currentIndex = static_cast<std::int32_t>(&action - actions.data());
}

void ActionList::ProccessAction(bool advanceBeforeProccess) {
  engine::Log::Info("Action list processing called!");
  const auto size = static_cast<std::int32_t>(actions.size());
  // With a film, a NONE and a game, advancing from index 0 marks the film, steps to 1, passes over
  // the NONE and runs the game at 2. getActionAt gives null for an index outside the list, so
  // nothing is marked then.
  if (advanceBeforeProccess) {
    // Moving on is the end of the current action (its film, its game); a difficulty choice leads into
    // its game instead.
    if (const auto* done = getActionAt(currentIndex); done && done->subType != ActionSubType::GAME_DIFICULTY)
      MarkPlayed(currentIndex);
    ++currentIndex;
    // Moving on never stops on an action that does nothing: the child would be left on a finished film.
    while (currentIndex < size && actions[static_cast<std::size_t>(currentIndex)].type == ActionType::NONE)
      ++currentIndex;
  }
  if (currentIndex < 0) currentIndex = 0;
  if (currentIndex >= size) {
    // Leaves the position on a real action instead of past the end: with 4 actions of which the
    // last is NONE, an index of 4 becomes 3, then 2. For an empty list last is -1 and the index
    // becomes 0.
    std::int32_t last = size - 1;
    while (last > 0 && actions[static_cast<std::size_t>(last)].type == ActionType::NONE) --last;
    currentIndex = last < 0 ? 0 : last;
    Navigation::Navigator::getInstance()->LoadLevel("Interface");
    return;
  }
  const InterfaceAction& current = actions[static_cast<std::size_t>(currentIndex)];
  // NONE can be met here only when the call did not advance; the position then stays and nothing
  // starts.
  if (current.type != ActionType::NONE) Proccess(current);
}

void ActionList::MarkPlayed(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(actions.size())) return;
  // The marks start empty and grow to the size of actions on the first mark; isPlayed reads a
  // missing entry as not played.
  if (played_.size() < actions.size()) played_.resize(actions.size(), false);
  played_[static_cast<std::size_t>(index)] = true;
}

bool ActionList::isPlayed(std::int32_t index) const {
  return index >= 0 && index < static_cast<std::int32_t>(played_.size()) && played_[static_cast<std::size_t>(index)];
}

// Several actions may share one element, so the search goes on past unplayed matches until a
// played one is found.
bool ActionList::isElementPlayed(const IElement* element) {
  if (!element) return false;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (!isPlayed(static_cast<std::int32_t>(i))) continue;
    auto parsed = actions[i].parseName();
    if (parsed && parsed->isSameElementMetadata(element)) return true;
  }
  return false;
}

namespace {
// The selected chapter when its current action is this game (the game was started from it).
ActionList* ChapterOfGame(const std::string& gameScene) {
  ActionList* chapter = ActionList::currentChapter();
  if (!chapter) return nullptr;
  // getActionAt is used instead of the clamping CurrentAction, so a position outside the list
  // matches no game.
  const InterfaceAction* action = chapter->getActionAt(chapter->currentIndex);
  // The test is on type and target, not subType, so a game reached through difficulty selection
  // matches as well.
  if (!action || (action->type != ActionType::GAME && action->type != ActionType::JUMPER) ||
      action->target != gameScene)
    return nullptr;
  return chapter;
}
}  // namespace

// Neither the position nor the marks change, so the chapter page highlights the same game again.
bool ActionList::LeaveGameForChapter(const std::string& gameScene) {
  if (!ChapterOfGame(gameScene)) return false;
  NavigationEventSystem::getInstance()->dispatchNavivigationStartEvent(
      NavigationEventParams::Create(EventType::START, NavigationTargetType::CAPITOL, ""));
  return true;
}

bool ActionList::ContinueAfterGame(const std::string& gameScene) {
  ActionList* chapter = ChapterOfGame(gameScene);
  if (!chapter) return false;
  chapter->MarkPlayed(chapter->currentIndex);
  const auto size = static_cast<std::int32_t>(chapter->actions.size());
  // The search runs on a local copy, so a chapter with nothing left keeps its position: at index 2
  // of 4 with a NONE at 3, next reaches 4 and currentIndex stays 2. When an action is found it
  // becomes current but is not run; the child starts it from the chapter page.
  std::int32_t next = chapter->currentIndex + 1;
  while (next < size && chapter->actions[static_cast<std::size_t>(next)].type == ActionType::NONE) ++next;
  if (next >= size) {
    // The chapter is done: the main interface, with the chapter left on its last action.
    Navigation::Navigator::getInstance()->LoadLevel("Interface");
    return true;
  }
  chapter->currentIndex = next;
  NavigationEventSystem::getInstance()->dispatchNavivigationStartEvent(
      NavigationEventParams::Create(EventType::START, NavigationTargetType::CAPITOL, ""));
  return true;
}

void ActionList::CreateMovieConfig(const InterfaceAction& action) {
  Video::MovieConfig::Create(action.target + ".mp4", "", "", true, true, action.subType == ActionSubType::PART, false,
                             true, Video::MovieType::NORMAL, false);
}

void ActionList::Proccess(const InterfaceAction& targetAction) {
  engine::Log::Info("Processing:" + targetAction.ToString());
  switch (targetAction.type) {
    case ActionType::GAME:
    case ActionType::JUMPER: {
      // The target is the game scene either way; only the kind of navigation tells whether a
      // difficulty is chosen first.
      const auto targetType = targetAction.subType == ActionSubType::GAME_DIFICULTY
                                  ? NavigationTargetType::GAME_DIFICULTY
                                  : NavigationTargetType::GAME;
      NavigationEventSystem::getInstance()->dispatchNavivigationStartEvent(
          NavigationEventParams::Create(EventType::START, targetType, targetAction.target));
      break;
    }
    case ActionType::MOVIE: {
      // The record has to be created before the branch, since the player on screen is told to
      // fetch its config right after.
      CreateMovieConfig(targetAction);
      const std::string scene = engine::SceneManager::activeSceneName();
      auto* player = Video::FullscreenPlayer::Instance();
      // The player must exist as well as its scene being active; otherwise the film starts through
      // a navigation event.
      if ((scene == "VideoPlayer" || scene == "AndroidVideoPlayer") && player) {
        // The film player on screen plays the next film in place, without a scene change.
        player->GetConfig();
      } else {
        NavigationEventSystem::getInstance()->dispatchNavivigationStartEvent(
            NavigationEventParams::Create(EventType::START, NavigationTargetType::MOVIE, ""));
      }
      break;
    }
    case ActionType::NONE: break;
  }
}

}  // namespace KivUtils::Interface::InterfacePlayList
