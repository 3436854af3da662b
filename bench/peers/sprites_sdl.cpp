// The sprite workload in plain SDL, in a window: N tinted, rotated 64-pixel sprites (the same ball, the
// same places, tints and spins as the other peers), linear filtering, one SDL_RenderCopyEx a sprite,
// presented every frame without vsync (the software rasteriser finishes the frame at the present).
// usage: floor_sprites_sdl N FRAMES; prints "peer sdl N <median ms a frame>".
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sprite_workload.h"

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 120;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("peer", 0, 0, 1280, 720, SDL_WINDOW_SHOWN);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!r) return 1;
  std::vector<unsigned char> px = peer::BallPixels();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), 64, 64, 32, 64 * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_Texture* tex = SDL_CreateTextureFromSurface(r, s);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  const auto spots = peer::Spots(n);
  std::vector<double> ms;
  for (int f = 0; f < frames; ++f) {
    const auto t0 = std::chrono::steady_clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    const float t = f / 60.0f;
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const peer::Spot& p : spots) {
      SDL_SetTextureColorMod(tex, p.r, p.g, p.b);
      SDL_SetTextureAlphaMod(tex, p.a);
      const SDL_FRect dst{p.x - 32, p.y - 32, 64, 64};
      SDL_RenderCopyExF(r, tex, nullptr, &dst, p.angle + p.spin * t, nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderPresent(r);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin() + 10, ms.end());  // the first frames warm up
  std::printf("peer sdl %d %.3f\n", n, ms[10 + (ms.size() - 10) / 2]);
  SDL_Quit();
  return 0;
}
