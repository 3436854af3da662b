#pragma once
// A cell position in a grid: x the row (0 at the top), y the column (0 at the left).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace KivUtils::GameUtil {

struct GridPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  static GridPoint Zero() { return {0, 0}; }
  GridPoint operator+(GridPoint o) const { return {x + o.x, y + o.y}; }
  GridPoint operator-(GridPoint o) const { return {x - o.x, y - o.y}; }
  bool operator==(const GridPoint&) const = default;
  engine::Vec2 ToVector() const { return {static_cast<float>(x), static_cast<float>(y)}; }
  // "(2,5)"; raw: "2,5".
  std::string ToString(bool raw = false) const;
  // "4,7" -> (4,7); anything else fails with a format error.
  static GridPoint parseRaw(std::string_view text);
};

}  // namespace KivUtils::GameUtil
