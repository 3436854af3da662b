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

  void Start() override;
  void OnGata(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  // A child who is done taps "Gata".
  AutoPlayStep NextAutoPlayStep() const override;

  static void Describe(engine::Fields<PlaceholderGame>& f) { f.Field("gataButton", &PlaceholderGame::gataButton); }
};
ENGINE_COMPONENT(PlaceholderGame, CustomMainGameScript)
