#pragma once
// The difficulty screen a chapter passes before some games: the medium or the large button records
// the choice and lets the chapter go on with its next action; the back button returns to the chapter
// interface with the game still current (the main interface when no chapter is selected). One press
// is taken.
#include <cstdint>

#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Interface {

class DificultyLevel {
 public:
  // 0 for medium, 1 for large; kept for the whole run.
  static inline std::int32_t SelectedDifficulty = 0;
};

class DificultySelector : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> medieButton;
  engine::Ref<engine::SceneObject> mareButton;
  engine::Ref<engine::SceneObject> backButton;
  bool clicked = false;

  void Start() override;
  void Select(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  void GoBack(engine::SceneObject* target, KivUtils::Events::MouseEventType type);

  static void Describe(engine::Fields<DificultySelector>& f) {
    f.Field("medieButton", &DificultySelector::medieButton)
        .Field("mareButton", &DificultySelector::mareButton)
        .Field("backButton", &DificultySelector::backButton);
  }
};
ENGINE_COMPONENT(DificultySelector, engine::Component)

}  // namespace KivUtils::Interface
