#pragma once
// One basket layout of the vegetable game: the places in the basket (at world x = 0) and beside it.
#include <vector>

#include "engine/core/registry.h"

class VegetableLevel : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> InsideBoxTransforms;
  std::vector<engine::Ref<engine::SceneObject>> OutsideBoxTransforms;

  static void Describe(engine::Fields<VegetableLevel>& f) {
    f.Field("InsideBoxTransforms", &VegetableLevel::InsideBoxTransforms)
        .Field("OutsideBoxTransforms", &VegetableLevel::OutsideBoxTransforms);
  }
};
ENGINE_COMPONENT(VegetableLevel, engine::Component)
