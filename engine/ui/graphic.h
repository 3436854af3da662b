#pragma once
// Things a canvas draws: the Graphic base (colour, pointer-target flag, material, a tint from controls),
// Image (a sprite, or a plain rectangle without one), RawImage (a texture such as a film surface, with a
// uv rectangle) and Text. Each draws into its RectTransform's rectangle.
#include <memory>

#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/render/draw_context.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/text_style.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Canvas;

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Whether the pointer can hit it (and so reach the controls above it).
  bool raycastTarget = true;
  std::shared_ptr<Material> material;

  void Awake() override;
  RectTransform* rectTransform() const;
  // Multiplied into the colour by controls (normal, highlighted, pressed, disabled colours).
  Color stateTint() const { return stateTint_; }
  void SetStateTint(Color c) { stateTint_ = c; }
  // Whether a point in the element's own space hits it.
  virtual bool HitTest(Vec2 local) const;
  // Draws with `model` = the element's space to pass units, colour multiplied by `alpha` (canvas groups).
  virtual void DrawGraphic(DrawContext& ctx, const Affine2D& model, float alpha) = 0;
  // Size it would like to be (canvas units); -1 when it has no opinion.
  virtual Vec2 preferredSize(float /*width*/) const { return {-1, -1}; }

  Color DrawColor(float alpha) const {
    return {color.r * stateTint_.r, color.g * stateTint_.g, color.b * stateTint_.b, color.a * stateTint_.a * alpha};
  }
  static void Describe(Fields<Graphic>& f);

 private:
  Color stateTint_ = Color::White();
};
ENGINE_COMPONENT(Graphic, Component)

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  bool preserveAspect = false;
  // Pixels of the sprite per canvas unit at scale 1 (sprites of 100 ppu show at their pixel size).
  static constexpr float kReferencePixelsPerUnit = 100;

  void DrawGraphic(DrawContext& ctx, const Affine2D& model, float alpha) override;
  Vec2 preferredSize(float width) const override;
  // Sizes the rectangle to the sprite's own size.
  void SetNativeSize();
  static void Describe(Fields<Image>& f);
};
ENGINE_COMPONENT(Image, Graphic)

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  // Part of the texture shown, 0..1, bottom-left origin.
  Rect uvRect{0, 0, 1, 1};

  void DrawGraphic(DrawContext& ctx, const Affine2D& model, float alpha) override;
  static void Describe(Fields<RawImage>& f);
};
ENGINE_COMPONENT(RawImage, Graphic)

// Canvas text; sizes are canvas units (a size of 22 is about 22 units from line to line).
class Text : public Graphic, public TextStyle {
 public:
  Text() { fontSize = 14; }
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  bool HitTest(Vec2 local) const override;
  void DrawGraphic(DrawContext& ctx, const Affine2D& model, float alpha) override;
  Vec2 preferredSize(float width) const override;
  // The link under a screen point, as last drawn; empty when none.
  std::string LinkAt(Vec2 screen) const;
  static void Describe(Fields<Text>& f);
};
ENGINE_COMPONENT(Text, Graphic)

}  // namespace engine::ui
