/*
 * Reads single pixels from an RGBA picture and converts it to and from PNG files through SDL
 * surfaces. The bytes stay top row first throughout; only At turns y over.
 */
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/log.h"

namespace engine {

Color32 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  // With a height of 4, y = 0 reads stored row 3, the last one, and y = 3 reads row 0.
  const size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool Image::SavePng(const std::filesystem::path& file) const {
  if (empty()) return false;
  // The surface borrows the vector's bytes instead of copying them, so rgba must stay unchanged
  // until the surface is freed; freeing it leaves the vector intact.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error(std::string("Cannot make a screenshot surface: ") + SDL_GetError());
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
  if (!ok) Log::Error("Cannot write " + file.string() + ": " + IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

Image Image::LoadPng(const std::filesystem::path& file) {
  Image img;
  SDL_Surface* raw = IMG_Load(file.string().c_str());
  if (!raw) return img;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return img;
  img.width = s->w;
  img.height = s->h;
  img.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
  // Rows are copied one at a time because the surface's pitch may be larger than w * 4, while rgba
  // is tightly packed.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(img.rgba.data() + static_cast<size_t>(y) * s->w * 4, static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return img;
}

}  // namespace engine
