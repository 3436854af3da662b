/*
 * Draws and measures the canvas graphics. The drawing methods share a pattern: stop without a
 * RectTransform, combine colour, state tint and group alpha through DrawColor, stop when the
 * result is fully transparent, then draw into the rectangle. Hit tests use that same rectangle, so
 * transparent graphics can still be hit.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/render/texture.h"

namespace engine::ui {

void Graphic::Awake() { sceneObject().GetOrAddComponent<RectTransform>(); }

RectTransform* Graphic::rectTransform() const { return sceneObject().GetComponent<RectTransform>(); }

bool Graphic::HitTest(Vec2 local) const {
  const RectTransform* rt = rectTransform();
  return rt && rt->rect().Contains(local);
}

void Graphic::Describe(Fields<Graphic>& f) {
  f.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget).Field("material", &Graphic::material);
}

void Image::DrawGraphic(DrawContext& ctx, const Affine2D& model, float alpha) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Color c = DrawColor(alpha);
  if (c.a <= 0) return;
  Rect r = rt->rect();
  if (!sprite || !sprite->texture) {
    if (material) ctx.DrawQuad(nullptr, {0, 0, 1, 1}, r, model, c, material.get());
    else ctx.FillRect(r, model, c);
    return;
  }
  if (preserveAspect && sprite->rect.height > 0 && r.height > 0) {
    // Shrinks the longer side and shares out the spare room by the pivot. A square sprite in a 200
    // by 100 rectangle becomes 100 wide, moved right by 50 at pivot 0.5.
    const float want = sprite->rect.width / sprite->rect.height;
    if (r.width / r.height > want) {
      const float w = r.height * want;
      r = {r.x + (r.width - w) * rt->pivot.x, r.y, w, r.height};
    } else {
      const float h = r.width / want;
      r = {r.x, r.y + (r.height - h) * rt->pivot.y, r.width, h};
    }
  }
  const float tw = static_cast<float>(sprite->texture->width()), th = static_cast<float>(sprite->texture->height());
  // The sprite's rectangle is in texture pixels, while DrawQuad is given fractions of the texture
  // size.
  const Rect uv{sprite->rect.x / tw, sprite->rect.y / th, sprite->rect.width / tw, sprite->rect.height / th};
  ctx.DrawQuad(sprite->texture.get(), uv, r, model, c, material.get());
}

Vec2 Image::preferredSize(float) const {
  if (!sprite) return {0, 0};
  // A sprite 64 pixels wide with 50 pixels per unit gives k = 2 and a width of 128.
  const float k = kReferencePixelsPerUnit / sprite->pixelsPerUnit;
  return {sprite->rect.width * k, sprite->rect.height * k};
}

void Image::SetNativeSize() {
  if (RectTransform* rt = rectTransform()) {
    const Vec2 s = preferredSize(-1);
    // The anchors are joined so that the size no longer depends on the parent's. Without a sprite
    // the size becomes zero.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = s;
  }
}

void Image::Describe(Fields<Image>& f) {
  f.Field("sprite", &Image::sprite).Field("preserveAspect", &Image::preserveAspect);
}

void RawImage::DrawGraphic(DrawContext& ctx, const Affine2D& model, float alpha) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Color c = DrawColor(alpha);
  if (c.a <= 0) return;
  if (!texture) {
    ctx.FillRect(rt->rect(), model, c);
    return;
  }
  ctx.DrawQuad(texture.get(), uvRect, rt->rect(), model, c, material.get());
}

void RawImage::Describe(Fields<RawImage>& f) { f.Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect); }

bool Text::HitTest(Vec2 local) const { return Graphic::HitTest(local); }

void Text::DrawGraphic(DrawContext& ctx, const Affine2D& model, float alpha) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  Color c = DrawColor(alpha);
  // Text takes just the colour from its material, and does so before the alpha test, so a
  // transparent material also skips drawing.
  if (material) c = {c.r * material->color.r, c.g * material->color.g, c.b * material->color.b, c.a * material->color.a};
  if (c.a <= 0) return;
  DrawText(ctx, rt->rect(), model, 1.0f, c);
}

std::string Text::LinkAt(Vec2 screen) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return {};
  return LinkAtLocal(rt->ToScreen().Inverse().Apply(screen));
}

// Without wrapping, the offered width is replaced by -1 and has no effect on the result.
Vec2 Text::preferredSize(float width) const { return PreferredSize(wrap ? width : -1, 1.0f); }

void Text::Describe(Fields<Text>& f) {
  TextStyle::DescribeText(f);
  f.Method("SetText", &TextStyle::SetText);
}

}  // namespace engine::ui
