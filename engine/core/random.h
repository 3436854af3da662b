#pragma once
// The engine's random source. Never seeded by the program; tests may seed it.
#include <cstdint>

namespace engine {

class Random {
 public:
  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform in [min, max], both ends included.
  static float Range(float min, float max);
  // Uniform in [0, 1], both ends included.
  static float value();
  static void Seed(std::uint32_t seed);
};

}  // namespace engine
