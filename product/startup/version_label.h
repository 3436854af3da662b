#pragma once
// Shows the version label when the product configuration asks for it (the main menu's job, done by
// this component in scenes that stand in for it).
#include "engine/core/registry.h"

class VersionLabel : public engine::Component {
 public:
  void Start() override;
};
ENGINE_COMPONENT(VersionLabel, engine::Component)
