#pragma once
// The controller of a game that is not made yet: its "Gata" button ends the game the way every game
// ends, through Die(), so the closing scene speaks of this game and "Din nou" replays it. One press is
// taken.
#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"
#include "product/shell/custom_main_game_script.h"

class PlaceholderGame : public CustomMainGameScript {
 public:
  engine::Ref<engine::SceneObject> gataButton;
  bool ended = false;

  void Start() override;
  void OnDestroy() override;
  void OnGata(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  void Die() override;

  static void Describe(engine::Fields<PlaceholderGame>& f) { f.Field("gataButton", &PlaceholderGame::gataButton); }

 private:
  engine::Ref<KivUtils::Events::MouseEventSystem> events_;
};
ENGINE_COMPONENT(PlaceholderGame, CustomMainGameScript)
