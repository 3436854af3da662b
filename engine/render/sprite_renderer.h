#pragma once
// Draws a sprite at its object's transform, tinted (RGBA multiplied), with an optional material.
#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  // The sprite's rectangle in the object's local units (x, y its bottom-left corner); empty without a sprite.
  Rect localBounds() const;
  // Keeps the tint's colour, changes its alpha (for events with a value, e.g. a slider).
  void SetAlpha(float a) { color.a = a; }
  Bounds bounds() const override;
  void Draw(DrawContext& ctx) override;

  static void Describe(Fields<SpriteRenderer>& f);
};
ENGINE_COMPONENT(SpriteRenderer, Renderer)

}  // namespace engine
