#pragma once
// A chapter button: "cap" + N opens chapter N in the chapter interface, "intro" plays the
// introductory film. A sprite button (with a collider) or a canvas button.
#include <optional>
#include <string>

#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Interface {

class CapButton : public engine::Component {
 public:
  engine::Ref<KivUtils::Events::MouseEventSystem> mouseEventSystem;
  // Copied from the main interface when it is created.
  static inline bool isIntroOffline = false;

  void Start() override;
  void OnDestroy() override;
  void HandleMouseEvent(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  void openCap();
  // The chapter number a name gives ("cap3" gives 3); none when it gives none.
  static std::optional<int> ChapterOf(const std::string& name);

 private:
  engine::Event<>::Token clickToken_ = 0;
};
ENGINE_COMPONENT(CapButton, engine::Component)

}  // namespace KivUtils::Interface
