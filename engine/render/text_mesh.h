#pragma once
// Text in the world: drawn by cameras in its sorting layer and order. Sizes are points where ten points
// make one world unit (a size of 11 is 1.1 units from line to line, give or take the font's spacing);
// the rectangle (world units, centred on the pivot) wraps and aligns the text; zero width means no wrapping.
#include "engine/render/renderer.h"
#include "engine/render/text_style.h"

namespace engine {

class TextMesh : public Renderer, public TextStyle {
 public:
  static constexpr float kUnitsPerPoint = 0.1f;
  TextMesh() { fontSize = 10; }

  Color color = Color::White();
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }

  // Width x height in world units.
  Vec2 rectSize{0, 0};
  // Of the rectangle: (0.5, 0.5) centres it on the object.
  Vec2 pivot{0.5f, 0.5f};

  Rect localRect() const { return {-rectSize.x * pivot.x, -rectSize.y * pivot.y, rectSize.x, rectSize.y}; }
  Bounds bounds() const override;
  // The link under a screen point through a camera (the main one when null); empty when none.
  std::string LinkAt(Vec2 screen, const Camera* camera = nullptr) const;
  void Draw(DrawContext& ctx) override;

  static void Describe(Fields<TextMesh>& f);
};
ENGINE_COMPONENT(TextMesh, Renderer)

}  // namespace engine
