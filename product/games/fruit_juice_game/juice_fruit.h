#pragma once
// The fruit kinds of the juice game, the kind a fruit picture shows, and the colour table of mixtures.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"

enum class JuiceFruitType : std::int32_t {
  PRUNE = 0,
  BANANA = 1,
  PERE = 2,
  LAMAIE = 3,
  CAPSUNE = 4,
  STRUGURI = 5,
  MERE = 6,
  ANANAS = 7,
};
ENGINE_ENUM(JuiceFruitType, {"PRUNE", JuiceFruitType::PRUNE}, {"BANANA", JuiceFruitType::BANANA},
            {"PERE", JuiceFruitType::PERE}, {"LAMAIE", JuiceFruitType::LAMAIE}, {"CAPSUNE", JuiceFruitType::CAPSUNE},
            {"STRUGURI", JuiceFruitType::STRUGURI}, {"MERE", JuiceFruitType::MERE}, {"ANANAS", JuiceFruitType::ANANAS})

// On each fruit picture: the kind it shows. Scene files name the field "fruitType" (a component's
// "type" key is its type name).
class JuiceFruit : public engine::Component {
 public:
  JuiceFruitType type = JuiceFruitType::PRUNE;

  static void Describe(engine::Fields<JuiceFruit>& f) { f.Field("fruitType", &JuiceFruit::type); }
};
ENGINE_COMPONENT(JuiceFruit, engine::Component)

// The colour of a mixture whose second fruit is SecondFruit.
struct FruitColorDefinition {
  JuiceFruitType SecondFruit = JuiceFruitType::PRUNE;
  engine::Color ResultColor;

  static void Describe(engine::Fields<FruitColorDefinition>& f) {
    f.Field("SecondFruit", &FruitColorDefinition::SecondFruit).Field("ResultColor", &FruitColorDefinition::ResultColor);
  }
};

// The mixtures whose main (first clicked) fruit is MainFruit.
struct MixedColorDefinition {
  static constexpr const char* kNoColor = "No color definition found";

  JuiceFruitType MainFruit = JuiceFruitType::PRUNE;
  std::vector<FruitColorDefinition> ColorsDefinitions;

  // The colour of the first entry for that second fruit; an invalid-operation error when there is none.
  engine::Color GetJuiceColorByFruitCombination(JuiceFruitType secondJuiceType) const;

  static void Describe(engine::Fields<MixedColorDefinition>& f) {
    f.Field("MainFruit", &MixedColorDefinition::MainFruit).Field("ColorsDefinitions", &MixedColorDefinition::ColorsDefinitions);
  }
};
