/*
 * Lets a game be ended by clicking gataButton. Start subscribes OnGata to that button, a click
 * calls Die, and the override here passes the first accepted call on to CustomMainGameScript::Die.
 * Without a button only a warning is logged.
 */
#include "product/shell/placeholder_game.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "framework/interface/navigation/navigator.h"

using KivUtils::Events::MouseEventSystem;
using KivUtils::Events::MouseEventType;
using KivUtils::Interface::Navigation::Navigator;

void PlaceholderGame::Start() {
  if (!gataButton) {
    engine::Log::Warning("[PlaceholderGame]No gataButton set: the game cannot be ended.");
    return;
  }
  events_ = engine::Ref<MouseEventSystem>(gataButton->GetOrAddComponent<MouseEventSystem>());
  events_->MouseEvent.Add(this, &PlaceholderGame::OnGata);
}

void PlaceholderGame::OnDestroy() {
  if (events_) events_->MouseEvent.Remove(this, &PlaceholderGame::OnGata);
}

void PlaceholderGame::OnGata(engine::SceneObject*, MouseEventType type) {
  if (type == MouseEventType::CLICK) Die();
}

void PlaceholderGame::Die() {
  // A second press, or a press while another scene is coming, is not taken.
  if (ended || Navigator::getInstance()->isLoading()) return;
  // Set before the base call, which has no such check itself and would request "Outro" each time.
  ended = true;
  CustomMainGameScript::Die();
}
