/*
 * Gives a line's points checked access, computes their bounds and hands them to
 * DrawContext::DrawPolyline. Bounds and drawing pick the same transform, identity for world-space
 * points and the object's matrix otherwise, so they must change together.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/exceptions.h"

namespace engine {

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index < 0 || index >= positionCount()) throw ArgumentOutOfRangeException("index");
  positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) throw ArgumentOutOfRangeException("index");
  return positions[static_cast<size_t>(index)];
}

// Covers the points themselves, without the line's width; z is passed through untransformed.
Bounds LineRenderer::bounds() const {
  if (positions.empty()) return Renderer::bounds();
  const Affine2D m = useWorldSpace ? Affine2D{} : transform().LocalToWorld();
  // The box starts at the first point with no size. Starting from a default box could pull in a
  // place the line never touches.
  Bounds b(Vec3(m.Apply(positions[0].xy()), positions[0].z), {});
  for (const Vec3& p : positions) b.Encapsulate(Vec3(m.Apply(p.xy()), p.z));
  return b;
}

void LineRenderer::Draw(DrawContext& ctx) {
  // A single point has no segment, so nothing is drawn, though bounds still reports that point.
  if (positions.size() < 2) return;
  std::vector<Vec2> pts;
  pts.reserve(positions.size());
  for (const Vec3& p : positions) pts.push_back(p.xy());
  const Affine2D m = useWorldSpace ? Affine2D{} : transform().LocalToWorld();
  ctx.DrawPolyline(pts, startWidth * widthMultiplier, endWidth * widthMultiplier, startColor, endColor, loop, m,
                   sharedMaterial.get());
}

void LineRenderer::Describe(Fields<LineRenderer>& f) {
  f.Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("widthMultiplier", &LineRenderer::widthMultiplier)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor);
}

}  // namespace engine
