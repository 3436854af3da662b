#pragma once
// Says its object's name through the "VOICE" layer when the object is tapped: the clip whose name is
// the object's name, from a folder of name clips.
#include <memory>
#include <string>

#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"
#include "framework/sound/sound_layer.h"

class NameOnTap : public engine::Component {
 public:
  std::string clipFolder = "Sounds/Names";
  void Awake() override;
  void Start() override;
  void OnPointer(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  static void Describe(engine::Fields<NameOnTap>& f) { f.Field("clipFolder", &NameOnTap::clipFolder); }

 private:
  std::shared_ptr<KivUtils::Sound::SoundClip> clip_;
};
ENGINE_COMPONENT(NameOnTap, engine::Component)
