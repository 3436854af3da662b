/*
 * Reads number groups and colours from JSON for the field codecs. ReadFloats fills a caller's
 * buffer through ReadFloat and reports problems to the context; the codec assigns the field only
 * when it returns true, so a bad value leaves the field unchanged.
 */
#include "engine/core/serialization.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {
namespace detail {
namespace {
bool ReadFloat(const Json& j, float& out, LoadContext& ctx) {
  if (!j.is_number()) {
    ctx.WrongType("expected numbers");
    return false;
  }
  const double d = j.get<double>();
  // Tested before the cast, since converting a double beyond float's range is undefined.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    ctx.Problem("number out of range");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}
}  // namespace

// On failure, out may be partly overwritten, so callers pass a copy. In object form, absent
// members keep what out already held, and minCount is not applied; names needs maxCount entries.
bool ReadFloats(const Json& j, float* out, int minCount, int maxCount, const char* const* names, LoadContext& ctx) {
  if (j.is_array()) {
    const int n = static_cast<int>(j.size());
    if (n < minCount || n > maxCount) {
      ctx.Problem("expected " + std::to_string(minCount) + (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) +
                  " numbers");
      return false;
    }
    for (int i = 0; i < n; ++i)
      if (!ReadFloat(j[static_cast<size_t>(i)], out[i], ctx)) return false;
    return true;
  }
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      int idx = -1;
      for (int i = 0; i < maxCount; ++i)
        if (key == names[i]) idx = i;
      if (idx < 0) {
        ctx.Problem("unexpected member \"" + key + "\"");
        return false;
      }
      if (!ReadFloat(value, out[idx], ctx)) return false;
    }
    return true;
  }
  ctx.WrongType("expected a list of numbers");
  return false;
}

}  // namespace detail

void FieldCodec<Color>::Read(const Json& j, Color& v, LoadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      unsigned value = 0;
      auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), value, 16);
      // Parsing must reach the end of the text, which rejects "#12345G".
      if (ec == std::errc() && p == s.data() + s.size()) {
        // Six digits get full alpha: "#FF8000" becomes 0xFF8000FF, which is red 1, green 128/255,
        // blue 0, alpha 1.
        if (s.size() == 7) value = (value << 8) | 0xFF;
        v = Color(((value >> 24) & 0xFF) / 255.0f, ((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
                  (value & 0xFF) / 255.0f);
        return;
      }
    }
    ctx.Problem("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return;
  }
  static const char* const names[] = {"r", "g", "b", "a"};
  float f[4] = {v.r, v.g, v.b, v.a};
  // A three-number list means opaque, while an object without "a" keeps the current alpha.
  if (j.is_array() && j.size() == 3) f[3] = 1;
  if (detail::ReadFloats(j, f, 3, 4, names, ctx)) v = Color(f[0], f[1], f[2], f[3]);
}

}  // namespace engine
