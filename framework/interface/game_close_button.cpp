/*
 * Brings a game's exit, by tap or by back key, together in doExit, which moves the chapter's
 * currentIndex back and then asks for the chapter interface through the navigation start event.
 * The index is written before the event is dispatched, so listeners find the chapter at its new
 * position.
 */
#include "framework/interface/game_close_button.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/interface/navigation/navigator.h"

namespace KivUtils::Interface {

using InterfacePlayList::ActionList;
using InterfacePlayList::ActionType;

void GameCloseButton::Start() { KivUtils::Events::ListenToPointer(*this, &sceneObject(), &GameCloseButton::OnPointer); }

void GameCloseButton::Update() {
  if (engine::Input::backKeyDown()) doExit();
}

void GameCloseButton::OnPointer(engine::SceneObject*, KivUtils::Events::MouseEventType type) {
  if (type == KivUtils::Events::MouseEventType::CLICK) doExit();
}

void GameCloseButton::doExit() {
  // Requests refused here or for want of a chapter leave canExit true; it is cleared only once the
  // exit really goes ahead.
  if (!canExit || Navigation::Navigator::getInstance()->isLoading()) return;
  ActionList* chapter = ActionList::currentChapter();
  if (!chapter) {
    engine::Log::Warning("No chapter is selected: the close button has no chapter to go back to.");
    return;
  }
  canExit = false;
  // Back by one (from the end when the index lies past it), and further back over actions of type
  // NONE; never before the first action.
  const auto size = static_cast<std::int32_t>(chapter->actions.size());
  // With 5 actions and currentIndex 7 this gives min(7, 5) - 1 = 4; if actions 4 and 3 are NONE,
  // the loop ends at 2.
  std::int32_t index = std::min(chapter->currentIndex, size) - 1;
  // Action 0 is not examined, so the walk stops there even if it is NONE.
  while (index > 0) {
    const auto* action = chapter->getActionAt(index);
    if (!action || action->type != ActionType::NONE) break;
    --index;
  }
  // A currentIndex of 0, or an empty list, gives -1 above; it is raised to 0 here.
  chapter->currentIndex = std::max<std::int32_t>(index, 0);
  Events::NavigationEventSystem::getInstance()->dispatchNavivigationStartEvent(
      Events::NavigationEventParams::Create(Events::EventType::START, Events::NavigationTargetType::CAPITOL, ""));
}

}  // namespace KivUtils::Interface
