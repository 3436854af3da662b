#pragma once
// Stand-in for a scene that is not built yet: shows its title and moves on to the next scene after a
// delay, through the navigator, so that every road through the product can be followed.
#include <string>

#include "engine/core/registry.h"

class SceneForwarder : public engine::Component {
 public:
  std::string nextScene;
  float delay = 2;
  void Start() override;
  static void Describe(engine::Fields<SceneForwarder>& f) {
    f.Field("nextScene", &SceneForwarder::nextScene).Field("delay", &SceneForwarder::delay);
  }
};
ENGINE_COMPONENT(SceneForwarder, engine::Component)
