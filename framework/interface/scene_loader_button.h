#pragma once
// A sprite button that loads a scene through the navigator: sceneToLoad, or its object's name when
// that is blank.
#include <string>

#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Interface {

class SceneLoaderButton : public engine::Component {
 public:
  std::string sceneToLoad;

  void Start() override;
  void OnDestroy() override;
  void HandleMouseEvent(engine::SceneObject* target, KivUtils::Events::MouseEventType type);

  static void Describe(engine::Fields<SceneLoaderButton>& f) {
    f.Field("sceneToLoad", &SceneLoaderButton::sceneToLoad).Method("Load", &SceneLoaderButton::Load);
  }
  // Loads the scene now (also bound from canvas buttons in scene files).
  void Load();

 private:
  engine::Ref<KivUtils::Events::MouseEventSystem> events_;
};
ENGINE_COMPONENT(SceneLoaderButton, engine::Component)

}  // namespace KivUtils::Interface
