/*
 * Turns one click on the difficulty screen into a stored choice and the chapter's next step. Start
 * binds both size buttons to Select and the back button to GoBack. The two handlers share the
 * clicked flag, so the first accepted press shuts out the other handler too, and nothing here sets
 * the flag back.
 */
#include "framework/interface/dificulty_selector.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/interface/navigation/navigator.h"

namespace KivUtils::Interface {

namespace {
// The constant exists only to run this registration during static initialisation; the registered
// reset puts the choice back to 0.
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.DificultyLevel", [] { DificultyLevel::SelectedDifficulty = 0; });
  return true;
}();
}  // namespace

void DificultySelector::Start() {
  for (const auto& button : {medieButton, mareButton}) KivUtils::Events::ListenToPointer(*this, button.get(), &DificultySelector::Select);
  KivUtils::Events::ListenToPointer(*this, backButton.get(), &DificultySelector::GoBack);
}

void DificultySelector::Select(engine::SceneObject* target, KivUtils::Events::MouseEventType type) {
  // A press during a load is dropped without setting clicked, so a later one still counts.
  if (type != KivUtils::Events::MouseEventType::CLICK || clicked || Navigation::Navigator::getInstance()->isLoading()) return;
  auto* chapter = InterfacePlayList::ActionList::currentChapter();
  // Returning before clicked is set keeps the back button usable when no chapter is selected.
  if (!chapter) {
    engine::Log::Warning("No chapter is selected: the difficulty has nothing to go on with.");
    return;
  }
  clicked = true;
  // Testing mareButton first keeps an unset button from matching a null target. The choice is
  // stored before ProccessAction, so the action started there can already read it.
  DificultyLevel::SelectedDifficulty = (mareButton && target == mareButton.get()) ? 1 : 0;
  chapter->ProccessAction(true);
}

void DificultySelector::GoBack(engine::SceneObject*, KivUtils::Events::MouseEventType type) {
  if (type != KivUtils::Events::MouseEventType::CLICK || clicked || Navigation::Navigator::getInstance()->isLoading()) return;
  clicked = true;
  if (!InterfacePlayList::ActionList::currentChapter()) {
    Navigation::Navigator::getInstance()->LoadLevel("Interface");
    return;
  }
  Events::NavigationEventSystem::getInstance()->dispatchNavivigationStartEvent(
      Events::NavigationEventParams::Create(Events::EventType::START, Events::NavigationTargetType::CAPITOL, ""));
}

}  // namespace KivUtils::Interface
