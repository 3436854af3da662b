// The memory floor of a screen of pictures: plain SDL and SDL_image opening the app's 1280 x 720 window
// with an accelerated renderer, rasterising the listed pictures at the listed sizes (the sizes the app
// puts them on the GPU at), keeping only their textures and drawing them all every frame for a while.
// Prints "floor_memory <peak kB> <resident kB at the end>" on standard output.
// usage: floor_pictures_sdl LIST SECONDS   (LIST: one "WIDTH HEIGHT PATH" a line; may be empty)
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "proc_status.h"

namespace {

SDL_Surface* Load(const std::string& path, int w, int h) {
  const bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
  SDL_Surface* raw = nullptr;
  if (svg) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (rw) {
      raw = IMG_LoadSizedSVG_RW(rw, w, h);
      SDL_RWclose(rw);
    }
  } else {
    raw = IMG_Load(path.c_str());
  }
  if (!raw) return nullptr;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: floor_pictures_sdl LIST SECONDS\n");
    return 2;
  }
  const double seconds = std::atof(argv[2]);
  struct Item {
    int w, h;
    std::string path;
  };
  std::vector<Item> items;
  {
    std::ifstream in(argv[1]);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream l(line);
      Item it{};
      if (!(l >> it.w >> it.h)) continue;
      std::getline(l >> std::ws, it.path);
      if (it.w > 0 && it.h > 0 && !it.path.empty()) items.push_back(it);
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  IMG_Init(IMG_INIT_PNG);
  SDL_Window* win = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, SDL_WINDOW_SHOWN);
  SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r) return 1;
  struct Shown {
    SDL_Texture* tex;
    SDL_Rect at;
  };
  std::vector<Shown> shown;
  int x = 0, y = 0;
  for (const Item& it : items) {
    SDL_Surface* s = Load(it.path, it.w, it.h);
    if (!s) {
      std::fprintf(stderr, "cannot load %s\n", it.path.c_str());
      continue;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (!t) continue;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    shown.push_back({t, {x, y, it.w, it.h}});
    x = (x + 97) % 1280;
    y = (y + 61) % 720;
  }
  const Uint64 start = SDL_GetTicks64();
  bool quit = false;
  while (!quit && (SDL_GetTicks64() - start) < static_cast<Uint64>(seconds * 1000)) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    SDL_RenderClear(r);
    for (const Shown& s : shown) SDL_RenderCopy(r, s.tex, nullptr, &s.at);
    SDL_RenderPresent(r);
    SDL_Delay(16);
  }
  std::printf("floor_memory %ld %ld\n", StatusKb("VmHWM"), StatusKb("VmRSS"));
  std::fflush(stdout);
  for (const Shown& s : shown) SDL_DestroyTexture(s.tex);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  IMG_Quit();
  SDL_Quit();
  return 0;
}
