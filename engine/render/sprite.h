#pragma once
// A sprite: a rectangle of a texture with a pivot, drawn at pixelsPerUnit texture pixels per world unit.
#include <memory>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class Sprite : public Asset {
 public:
  std::shared_ptr<Texture> texture;
  // In texture pixels, (0, 0) the bottom-left corner of the texture.
  Rect rect;
  // Within the rectangle, (0, 0) bottom-left, (1, 1) top-right.
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;

  // Throws ArgumentNullException without a texture and ArgumentException for a rectangle outside it.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100);
  // The whole texture, centred.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100);

  // The rectangle in world units around the pivot (x, y its bottom-left corner).
  Rect localRect() const;
  Vec2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

template <>
struct AssetTraits<Sprite> {
  static constexpr const char* folder = "resources";
  static std::vector<std::string> extensions() { return {".png", ".svg"}; }
  static std::shared_ptr<Sprite> Load(const std::filesystem::path& file);
};

}  // namespace engine
