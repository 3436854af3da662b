#pragma once
// A read-back frame: RGBA bytes, top row first, addressed with y counted from the bottom as screen points are.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color32&) const = default;
};

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  // (x, y) from the bottom-left pixel; clear outside the picture.
  Color32 At(int x, int y) const;
  Color32 At(Vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
  // Writes a PNG; false (and an error logged) when it cannot.
  bool SavePng(const std::filesystem::path& file) const;
  // Reads a PNG (tests compare written files); empty when it cannot.
  static Image LoadPng(const std::filesystem::path& file);
};

}  // namespace engine
