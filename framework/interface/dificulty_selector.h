#pragma once
// The difficulty screen a chapter passes before some games: the medium or the large button records
// the choice and lets the chapter go on with its next action. One choice is taken.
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
  bool clicked = false;

  void Start() override;
  void Select(engine::SceneObject* target, KivUtils::Events::MouseEventType type);

  static void Describe(engine::Fields<DificultySelector>& f) {
    f.Field("medieButton", &DificultySelector::medieButton).Field("mareButton", &DificultySelector::mareButton);
  }
};
ENGINE_COMPONENT(DificultySelector, engine::Component)

}  // namespace KivUtils::Interface
