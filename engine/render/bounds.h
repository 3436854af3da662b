/*
 * Stores a box as centre and half-extents and derives size and corners from them, so corners 1 and
 * 5 on an axis become centre 3 and extent 2.
 */
#pragma once
// An axis-aligned box in world space: a centre and half-extents (z is kept for depth).
#include "engine/core/math.h"

namespace engine {

struct Bounds {
  Vec3 center{};
  Vec3 extents{};

  constexpr Bounds() = default;
  constexpr Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}
  static constexpr Bounds FromMinMax(Vec3 mn, Vec3 mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

  constexpr Vec3 size() const { return extents * 2.0f; }
  constexpr Vec3 min() const { return center - extents; }
  constexpr Vec3 max() const { return center + extents; }
  constexpr bool Contains(Vec2 p) const {
    return p.x >= center.x - extents.x && p.x <= center.x + extents.x && p.y >= center.y - extents.y &&
           p.y <= center.y + extents.y;
  }
  // A default box is a point at the origin, so growing one keeps the origin inside; to avoid that,
  // start from the first point.
  void Encapsulate(Vec3 p) {
    Vec3 mn = min(), mx = max();
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
    *this = FromMinMax(mn, mx);
  }
  constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace engine
