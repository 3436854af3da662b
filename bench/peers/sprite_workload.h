#pragma once
// The sprite workload every peer draws: the same 64-pixel ball (a white disc with a dark band on its left
// so rotation shows) and the same N places, tints and spins from one fixed seed. love/main.lua repeats the
// generator in Lua.
#include <cmath>
#include <cstdint>
#include <vector>

namespace peer {

struct Spot {
  float x, y, angle, spin;
  unsigned char r, g, b, a;
};

inline std::vector<Spot> Spots(int n) {
  std::vector<Spot> s;
  std::uint32_t seed = 12345;
  auto rnd = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int i = 0; i < n; ++i) {
    Spot p{};
    p.x = rnd() * 1280, p.y = rnd() * 720, p.angle = rnd() * 360, p.spin = 30 + rnd() * 90;
    p.r = static_cast<unsigned char>(rnd() * 255), p.g = static_cast<unsigned char>(rnd() * 255);
    p.b = static_cast<unsigned char>(rnd() * 255), p.a = static_cast<unsigned char>((0.5f + rnd() * 0.5f) * 255);
    s.push_back(p);
  }
  return s;
}

inline std::vector<unsigned char> BallPixels() {
  std::vector<unsigned char> px(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float d = std::hypot(x - 31.5f, y - 31.5f);
      unsigned char* p = &px[(y * 64 + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = d < 30 ? 255 : d < 32 ? 128 : 0;
      if (x < 8) p[0] = 0;
    }
  return px;
}

}  // namespace peer
