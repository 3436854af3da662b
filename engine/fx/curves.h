#pragma once
// Values the effects read from scene files: a number or a random range, and keyed colour and number
// curves over a 0..1 time.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

// A value drawn uniformly between min and max (equal for a constant). In scene files a number, [min, max]
// or {"min": .., "max": ..}.
struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
  float Sample() const;
  constexpr bool operator==(const FloatRange&) const = default;
};

template <>
struct FieldCodec<FloatRange> {
  static void Read(const Json& j, FloatRange& v, LoadContext& ctx);
  static void Clone(const FloatRange& s, FloatRange& d, CloneContext&) { d = s; }
};

struct ColorKey {
  float time = 0;
  Color color = Color::White();
  static void Describe(Fields<ColorKey>& f) { f.Field("time", &ColorKey::time).Field("color", &ColorKey::color); }
};

struct FloatKey {
  float time = 0;
  float value = 1;
  static void Describe(Fields<FloatKey>& f) { f.Field("time", &FloatKey::time).Field("value", &FloatKey::value); }
};

// Linear between keys sorted by time; before the first and after the last the end keys hold.
// An empty curve gives `empty`.
Color Evaluate(const std::vector<ColorKey>& keys, float t, Color empty = Color::White());
float Evaluate(const std::vector<FloatKey>& keys, float t, float empty = 1);

}  // namespace engine
