#include "product/shell/custom_game_close_button.h"

#include "engine/core/scene_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/navigation/navigator.h"

using KivUtils::Events::MouseEventType;
using KivUtils::Interface::InterfacePlayList::ActionList;
using KivUtils::Interface::Navigation::Navigator;

void CustomGameCloseButton::Start() {
  KivUtils::Events::ListenToPointer(*this, &sceneObject(), &CustomGameCloseButton::OnPointer);
}

void CustomGameCloseButton::Update() {
  if (engine::Input::backKeyDown()) DoExit();
}

void CustomGameCloseButton::OnPointer(engine::SceneObject*, MouseEventType type) {
  if (type == MouseEventType::CLICK) DoExit();
}

void CustomGameCloseButton::DoExit() {
  Navigator* nav = Navigator::getInstance();
  if (!canExit || nav->isLoading()) return;
  canExit = false;
  // A game started from a chapter goes back to the chapter's page; one started from a menu button, to
  // the menu.
  if (!ActionList::LeaveGameForChapter(engine::SceneManager::activeSceneName())) nav->LoadLevel("Interface");
}
