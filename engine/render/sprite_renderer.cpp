/*
 * Places a sprite in the world through its object's transform, for drawing and for a world-space
 * box around it.
 */
#include "engine/render/sprite_renderer.h"

namespace engine {

Rect SpriteRenderer::localBounds() const { return sprite ? sprite->localRect() : Rect{}; }

Bounds SpriteRenderer::bounds() const {
  const Vec3 p = transform().position();
  if (!sprite) return Bounds(p, {});
  const Rect r = sprite->localRect();
  const Affine2D m = transform().LocalToWorld();
  // Grows from one corner to all four, since under rotation any corner can be the extreme: a 2 x 1
  // sprite turned by 90 degrees gets a box 1 wide and 2 high.
  Bounds b(Vec3(m.Apply({r.x, r.y}), p.z), {});
  b.Encapsulate(Vec3(m.Apply({r.xMax(), r.y}), p.z));
  b.Encapsulate(Vec3(m.Apply({r.xMax(), r.yMax()}), p.z));
  b.Encapsulate(Vec3(m.Apply({r.x, r.yMax()}), p.z));
  return b;
}

void SpriteRenderer::Draw(DrawContext& ctx) {
  if (!sprite || color.a <= 0) return;
  ctx.DrawSprite(*sprite, transform().LocalToWorld(), color, sharedMaterial.get(), flipX, flipY);
}

void SpriteRenderer::Describe(Fields<SpriteRenderer>& f) {
  f.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .Method("SetAlpha", &SpriteRenderer::SetAlpha);
}

}  // namespace engine
