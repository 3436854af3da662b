/*
 * Puts the shared text layout into the world: it supplies the rectangle, transform and tint for
 * drawing, computes world bounds, and maps screen points back to local space to find links.
 */
#include "engine/render/text_mesh.h"

#include "engine/render/camera.h"

namespace engine {

Bounds TextMesh::bounds() const {
  Rect r = localRect();
  // Without a full rectangle the text itself is measured and placed by its alignment, as DrawText
  // does. With rectSize (0, 0), centred text of 4 x 1 units gives {-2, -0.5, 4, 1}.
  if (r.width <= 0 || r.height <= 0) {
    const Vec2 s = PreferredSize(wrap && rectSize.x > 0 ? rectSize.x : -1, kUnitsPerPoint);
    const Vec2 pv = AlignmentPivot(alignment);
    r = {r.x + (r.width - s.x) * pv.x, r.y + (r.height - s.y) * pv.y, s.x, s.y};
  }
  const Affine2D m = transform().LocalToWorld();
  const float z = transform().position().z;
  Bounds b(Vec3(m.Apply({r.x, r.y}), z), {});
  b.Encapsulate(Vec3(m.Apply({r.xMax(), r.y}), z));
  b.Encapsulate(Vec3(m.Apply({r.xMax(), r.yMax()}), z));
  b.Encapsulate(Vec3(m.Apply({r.x, r.yMax()}), z));
  return b;
}

std::string TextMesh::LinkAt(Vec2 screen, const Camera* camera) const {
  if (!camera) camera = Camera::main();
  if (!camera) return {};
  const Vec2 world = camera->ScreenToWorld(screen);
  return LinkAtLocal(transform().WorldToLocal().Apply(world));
}

void TextMesh::Draw(DrawContext& ctx) {
  if (color.a <= 0 && (outlineWidth <= 0 || outlineColor.a <= 0)) return;
  Color c = color;
  // DrawText takes no material, so the material's colour is multiplied into the tint here.
  if (sharedMaterial) c = {c.r * sharedMaterial->color.r, c.g * sharedMaterial->color.g, c.b * sharedMaterial->color.b,
                           c.a * sharedMaterial->color.a};
  DrawText(ctx, localRect(), transform().LocalToWorld(), kUnitsPerPoint, c);
}

void TextMesh::Describe(Fields<TextMesh>& f) {
  TextStyle::DescribeText(f);
  f.Method("SetText", &TextStyle::SetText).Field("color", &TextMesh::color).Field("rectSize", &TextMesh::rectSize).Field("pivot", &TextMesh::pivot);
}

}  // namespace engine
