/*
 * Serves integers and floats from one process-wide Mersenne Twister, with each draw and reseed
 * made under the same lock.
 */
#include "engine/core/random.h"

#include <mutex>
#include <random>

namespace engine {
namespace {
std::mutex g_lock;
std::mt19937& Gen() {
  static std::mt19937 gen{std::random_device{}()};
  return gen;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::lock_guard g(g_lock);
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Gen());
}

// Takes no lock itself: value() takes it, and g_lock is not recursive.
float Random::Range(float min, float max) { return min + (max - min) * value(); }

float Random::value() {
  std::lock_guard g(g_lock);
  // The generator's maximum divides to exactly 1.
  return static_cast<float>(static_cast<double>(Gen()()) / static_cast<double>(std::mt19937::max()));
}

void Random::Seed(std::uint32_t seed) {
  std::lock_guard g(g_lock);
  Gen().seed(seed);
}

}  // namespace engine
