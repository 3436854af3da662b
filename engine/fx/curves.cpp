/*
 * Draws values from number ranges, reads those ranges from JSON, and evaluates keyed curves. Both
 * Evaluate overloads share one template and differ in the member they take from a key and in how
 * it blends.
 */
#include "engine/fx/curves.h"

#include <algorithm>

#include "engine/core/random.h"

namespace engine {

// A constant returns without using up a random number, and limits given in reverse order are
// swapped.
float FloatRange::Sample() const { return min == max ? min : Random::Range(std::min(min, max), std::max(min, max)); }

void FieldCodec<FloatRange>::Read(const Json& j, FloatRange& v, LoadContext& ctx) {
  if (j.is_number()) {
    v = FloatRange(j.get<float>());
    return;
  }
  static const char* const names[] = {"min", "max"};
  float f[2] = {v.min, v.max};
  // v keeps its old value when ReadFloats fails.
  if (detail::ReadFloats(j, f, 2, 2, names, ctx)) v = FloatRange(f[0], f[1]);
}

namespace {
template <class Key, class T, class Get>
T EvaluateKeys(const std::vector<Key>& keys, float t, T empty, Get get) {
  if (keys.empty()) return empty;
  if (t <= keys.front().time) return get(keys.front());
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t > keys[i].time) continue;
    const float span = keys[i].time - keys[i - 1].time;
    // With keys 10 at 0 and 20 at 0.5, t = 0.25 gives u = 0.5 and the value 15.
    const float u = span > 0 ? (t - keys[i - 1].time) / span : 1;
    const T a = get(keys[i - 1]), b = get(keys[i]);
    if constexpr (std::is_same_v<T, Color>) return Color::Lerp(a, b, u);
    else return a + (b - a) * u;
  }
  return get(keys.back());
}
}  // namespace

Color Evaluate(const std::vector<ColorKey>& keys, float t, Color empty) {
  return EvaluateKeys(keys, t, empty, [](const ColorKey& k) { return k.color; });
}
float Evaluate(const std::vector<FloatKey>& keys, float t, float empty) {
  return EvaluateKeys(keys, t, empty, [](const FloatKey& k) { return k.value; });
}

}  // namespace engine
