/*
 * Scans one main fruit's mixtures in order: the first match wins, and a missing pair throws.
 */
#include "product/games/fruit_juice_game/juice_fruit.h"

#include "engine/core/exceptions.h"

engine::Color MixedColorDefinition::GetJuiceColorByFruitCombination(JuiceFruitType secondJuiceType) const {
  for (const FruitColorDefinition& d : ColorsDefinitions)
    if (d.SecondFruit == secondJuiceType) return d.ResultColor;
  throw engine::InvalidOperationException(kNoColor);
}
