#pragma once
// The main menu's spoken button names: registers its clips on the "VOICE" layer when it is created, so
// that every name sayer of the scene finds its clip (a clip's name is its button's name).
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/registry.h"

class SpokenNames : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> clips;

  void Awake() override;
  static void Describe(engine::Fields<SpokenNames>& f);
};
ENGINE_COMPONENT(SpokenNames, engine::Component)
