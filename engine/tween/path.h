#pragma once
// A path through points, sampled into a polyline and walked at an even speed by its arc length.
#include <vector>

#include "engine/core/math.h"

namespace engine {

class SampledPath {
 public:
  SampledPath() = default;
  // A Catmull-Rom curve passes through every point; `resolution` samples per span between two points.
  SampledPath(const std::vector<Vec3>& points, bool catmullRom, int resolution);

  // The point at a fraction of the whole length (clamped to 0..1).
  Vec3 At(float fraction) const;
  float length() const { return cumulative_.empty() ? 0 : cumulative_.back(); }
  const std::vector<Vec3>& samples() const { return samples_; }

  // Uniform Catmull-Rom between p1 and p2 at t in 0..1.
  static Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t);

 private:
  std::vector<Vec3> samples_;
  std::vector<float> cumulative_;
};

}  // namespace engine
