/*
 * Builds sprites from a texture and a pixel rectangle and converts that rectangle to world units.
 * Loading a picture goes through FromTexture to Create, which does the range checks before filling
 * in the fields.
 */
#include "engine/render/sprite.h"

#include "engine/core/exceptions.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit) {
  if (!texture) throw ArgumentNullException("texture");
  // The 0.001 slack admits a rectangle whose float edges round just past the texture.
  if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.xMax() > texture->width() + 0.001f ||
      rect.yMax() > texture->height() + 0.001f)
    throw ArgumentException("Could not create sprite: the rectangle lies outside the texture", "rect");
  // Written as a negation so that NaN is refused as well.
  if (!(pixelsPerUnit > 0)) throw ArgumentOutOfRangeException("pixelsPerUnit");
  auto s = std::make_shared<Sprite>();
  s->name = texture->name;
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit;
  return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
  if (!texture) throw ArgumentNullException("texture");
  // Measured first, because the next line moves the texture away.
  const Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return Create(std::move(texture), r, {0.5f, 0.5f}, pixelsPerUnit);
}

Rect Sprite::localRect() const {
  const float w = rect.width / pixelsPerUnit, h = rect.height / pixelsPerUnit;
  // A 128 x 64 rectangle at 100 pixels per unit with a centred pivot gives {-0.64, -0.32, 1.28,
  // 0.64}.
  return {-pivot.x * w, -pivot.y * h, w, h};
}

std::shared_ptr<Sprite> AssetTraits<Sprite>::Load(const std::filesystem::path& file) {
  auto tex = Texture::LoadFile(file);
  if (!tex) return nullptr;
  return Sprite::FromTexture(std::move(tex));
}

}  // namespace engine
