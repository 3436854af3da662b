/*
 * Turns points into a polyline with a running total of its length, then finds positions by
 * distance along it. The constructor fills samples_ and cumulative_ in step, one total per sample,
 * and At relies on that match when it searches the totals and blends the two samples around the
 * distance. Equal steps of the fraction therefore cover equal lengths, however unevenly the points
 * are spaced.
 */
#include "engine/tween/path.h"

#include <algorithm>

namespace engine {

Vec3 SampledPath::CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

SampledPath::SampledPath(const std::vector<Vec3>& points, bool catmullRom, int resolution) {
  if (points.empty()) return;
  resolution = std::max(1, resolution);
  samples_.push_back(points.front());
  const size_t n = points.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    const Vec3 p1 = points[i], p2 = points[i + 1];
    if (!catmullRom) {
      samples_.push_back(p2);
      continue;
    }
    // The ends continue straight out of the first and last span.
    const Vec3 p0 = i > 0 ? points[i - 1] : p1 * 2 - p2;
    const Vec3 p3 = i + 2 < n ? points[i + 2] : p2 * 2 - p1;
    // k starts at 1 because the span's first point is already stored, and the last sample is p2
    // itself, so no rounding creeps in where spans meet.
    for (int k = 1; k <= resolution; ++k)
      samples_.push_back(k == resolution ? p2 : CatmullRom(p0, p1, p2, p3, static_cast<float>(k) / resolution));
  }
  cumulative_.reserve(samples_.size());
  cumulative_.push_back(0);
  for (size_t i = 1; i < samples_.size(); ++i)
    cumulative_.push_back(cumulative_.back() + Vec3::Distance(samples_[i - 1], samples_[i]));
}

Vec3 SampledPath::At(float fraction) const {
  if (samples_.empty()) return {};
  if (samples_.size() == 1 || length() <= 0) return fraction < 1 ? samples_.front() : samples_.back();
  const float f = std::clamp(fraction, 0.0f, 1.0f);
  if (f >= 1) return samples_.back();
  const float s = f * length();
  // Finds the first total beyond s, so the sample before it starts the segment. With totals 0, 2,
  // 6 and a fraction of 0.5, s is 3, i is 2, a is 1 and t is (3 - 2) / 4 = 0.25.
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), s);
  const size_t i = static_cast<size_t>(it - cumulative_.begin());
  const size_t a = i == 0 ? 0 : i - 1;
  const size_t b = std::min(a + 1, samples_.size() - 1);
  const float span = cumulative_[b] - cumulative_[a];
  const float t = span > 0 ? (s - cumulative_[a]) / span : 0;
  return Vec3::Lerp(samples_[a], samples_[b], t);
}

}  // namespace engine
