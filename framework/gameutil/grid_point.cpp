/*
 * Converts grid positions to text and back, with parseRaw reading the raw form that ToString(true)
 * writes.
 */
#include "framework/gameutil/grid_point.h"

#include <charconv>

#include "engine/core/exceptions.h"

namespace KivUtils::GameUtil {
namespace {
// The whole text must be one 32-bit integer: empty text, spaces, a plus sign, overflow or leftover
// characters throw. So "4,7,1" fails, because the second part is "7,1".
std::int32_t Number(std::string_view t) {
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size())
    throw engine::FormatException("Input string was not in a correct format.");
  return v;
}
}  // namespace

std::string GridPoint::ToString(bool raw) const {
  const std::string inner = std::to_string(x) + "," + std::to_string(y);
  return raw ? inner : "(" + inner + ")";
}

GridPoint GridPoint::parseRaw(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) throw engine::FormatException("Input string was not in a correct format.");
  return {Number(text.substr(0, comma)), Number(text.substr(comma + 1))};
}

}  // namespace KivUtils::GameUtil
