#pragma once
// Says the name of its scene object when the pointer comes over it (the "VOICE" clip of the same name)
// and stops when the pointer leaves; sprite objects hear the pointer through their MouseEventSystem,
// canvas objects through their event trigger's enter and exit calls.
#include <memory>

#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"
#include "framework/sound/audible_sound.h"

namespace KivUtils::Sound {

class NameSayer : public engine::Component {
 public:
  void Start() override;
  void OnDestroy() override;
  void HandleMouseEvent(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  // The canvas event trigger's pointer enter and exit: the same as ENTER and EXIT.
  void OnPointerEnter();
  void OnPointerExit();
  const std::shared_ptr<AudibleSound>& playingSound() const { return playingSound_; }

  static void Describe(engine::Fields<NameSayer>& f);

 private:
  std::shared_ptr<AudibleSound> playingSound_;
  engine::Ref<KivUtils::Events::MouseEventSystem> events_;
};
ENGINE_COMPONENT(NameSayer, engine::Component)

}  // namespace KivUtils::Sound
