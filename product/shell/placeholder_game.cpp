/*
 * Connects one button to the inherited Die() and has the auto-player tap that same button, or wait
 * once the game has ended or when no button is set.
 */
#include "product/shell/placeholder_game.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

using KivUtils::Events::MouseEventType;

void PlaceholderGame::Start() {
  if (!gataButton) {
    engine::Log::Warning("[PlaceholderGame]No gataButton set: the game cannot be ended.");
    return;
  }
  KivUtils::Events::ListenToPointer(*this, gataButton.get(), &PlaceholderGame::OnGata);
}

void PlaceholderGame::OnGata(engine::SceneObject*, MouseEventType type) {
  // Repeated clicks need no test here, since Die() checks ended_ itself.
  if (type == MouseEventType::CLICK) Die();
}

AutoPlayStep PlaceholderGame::NextAutoPlayStep() const {
  if (ended() || !gataButton) return AutoPlayStep::Wait(ended() ? "the game has ended" : "no Gata button");
  return AutoPlayStep::TapOn(*gataButton);
}
