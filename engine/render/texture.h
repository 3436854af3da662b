#pragma once
// A picture that can be drawn: a GPU texture made on first use by the renderer that draws it, and the
// pixels on the CPU. SVG pictures are uploaded at the size they are drawn at (the render system's picture
// scale: the window against the content's reference size) when that is smaller than their own. A picture read from a file lets its CPU copy go once it is uploaded and reads the file
// (or the picture cache) again when someone asks for pixels, a grey copy or a new upload; one that has been
// read from keeps its copy. Film textures hold YUV planes instead.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

enum class FilterMode { Point, Bilinear };

class Texture : public Asset {
 public:
  Texture();
  ~Texture() override;

  int width() const { return width_; }
  int height() const { return height_; }
  FilterMode filterMode() const { return filter_; }
  void SetFilterMode(FilterMode f);
  // True for textures fed by a film decoder (YUV planes, no CPU copy).
  bool isVideo() const { return video_; }

  // From RGBA bytes, row 0 at the top.
  static std::shared_ptr<Texture> FromPixels(int width, int height, const std::uint8_t* rgba, std::string name = {});
  // A copy of an SDL surface of any format.
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name = {});
  static std::shared_ptr<Texture> Solid(Color c, int width = 1, int height = 1);
  // Reads a PNG or SVG file (SVG at its own size). Files already loaded are shared while someone holds them.
  static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file);
  // Rasterises an SVG picture into the picture cache if it is not there yet (any thread), at its own size
  // and, with a scale below 1, at that scale of it (the size it is drawn at); true when it made an entry.
  // Later loads of the picture read the cache instead of rasterising. `entries`, when given, receives the
  // cache files the picture has (made now or before).
  static bool WarmPictureCache(const std::filesystem::path& file, std::vector<std::filesystem::path>* entries = nullptr,
                               float scale = 1);
  // Removes the picture cache's entries other than `kept` (what the content makes today); returns how many.
  static int PrunePictureCache(const std::vector<std::filesystem::path>& kept);
  // A texture for film frames: YUV 4:2:0 with the chroma interleaved (NV12: the Y plane, then U and V in
  // pairs), so that drawing it samples two planes instead of three.
  static std::shared_ptr<Texture> CreateVideo(int width, int height);
  // Uploads one film frame; false when no renderer exists or the texture is no film texture.
  bool UpdateNV12(const std::uint8_t* y, int yPitch, const std::uint8_t* uv, int uvPitch);
  // The same from separate U and V planes (IYUV), interleaved first.
  bool UpdateYUV(const std::uint8_t* y, int yPitch, const std::uint8_t* u, int uPitch, const std::uint8_t* v, int vPitch);

  // RGBA of a pixel, (0, 0) the bottom-left one; clear for film textures or outside the picture.
  Color GetPixel(int x, int y) const;
  // The CPU copy (RGBA32), read again from the file if it was let go; null for film textures. Once asked
  // for, it is kept.
  SDL_Surface* surface() const;
  // True while the CPU copy is in memory.
  bool hasCpuCopy() const { return surface_ != nullptr; }
  // True while a GPU copy is made.
  bool hasGpuCopy() const { return tex_ != nullptr; }

  // The GPU texture for the current renderer, made on first use; null when nothing draws.
  SDL_Texture* Handle();
  // The grey version (luminance, same alpha), made on first use; falls back to Handle() for film textures.
  SDL_Texture* GreyHandle();
  // Drops the GPU copies (the next draw makes them again).
  void ReleaseGpu();
  // Lets go of the GPU copies of file pictures not drawn since the render frame `sinceFrame` (they are
  // made again from the file or the picture cache when next drawn); returns how many went.
  static int ReleaseUndrawn(std::uint64_t sinceFrame);

 private:
  SDL_Texture* MakeTexture(SDL_Surface* s);
  void DestroyGpu();
  // The CPU copy, read again from source_ when it was let go; null when it cannot be had.
  SDL_Surface* Pixels() const;
  // Lets the CPU copy go when it can be read again and nobody has read from it.
  void DropCpuCopy();
  mutable SDL_Surface* surface_ = nullptr;
  std::string source_;  // the file the pixels came from; empty for pictures made at run time
  mutable bool pixelsRead_ = false;
  SDL_Texture* tex_ = nullptr;
  SDL_Texture* grey_ = nullptr;
  std::uint64_t generation_ = 0;
  std::uint64_t drawnFrame_ = 0;
  int width_ = 0, height_ = 0;
  FilterMode filter_ = FilterMode::Bilinear;
  bool video_ = false;
};

template <>
struct AssetTraits<Texture> {
  static constexpr const char* folder = "resources";
  static std::vector<std::string> extensions() { return {".png", ".svg"}; }
  static std::shared_ptr<Texture> Load(const std::filesystem::path& file) { return Texture::LoadFile(file); }
};

}  // namespace engine
