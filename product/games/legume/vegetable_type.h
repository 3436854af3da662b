#pragma once
// Marks the one vegetable of a question that answers it.
#include "engine/core/registry.h"

class VegetableType : public engine::Component {
 public:
  bool isGoodPosition = false;

  static void Describe(engine::Fields<VegetableType>& f) { f.Field("isGoodPosition", &VegetableType::isGoodPosition); }
};
ENGINE_COMPONENT(VegetableType, engine::Component)
