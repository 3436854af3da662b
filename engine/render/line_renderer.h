#pragma once
// A line through points (world space, or the object's local space), with a width and a colour that go
// from the start to the end.
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  std::vector<Vec3> positions;
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  float widthMultiplier = 1;
  Color startColor = Color::White();
  Color endColor = Color::White();

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositions(std::vector<Vec3> p) { positions = std::move(p); }
  void SetPosition(int index, Vec3 p);
  Vec3 GetPosition(int index) const;
  // Sets both ends' colour.
  void SetColor(Color c) { startColor = endColor = c; }

  Bounds bounds() const override;
  void Draw(DrawContext& ctx) override;

  static void Describe(Fields<LineRenderer>& f);
};
ENGINE_COMPONENT(LineRenderer, Renderer)

}  // namespace engine
