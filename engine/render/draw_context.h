#pragma once
// What a drawable gets to draw with: textured triangles, quads, sprites, filled rectangles, lines and
// clipping, in the units of the pass (world units under a camera, canvas units in a canvas), mapped to
// target pixels by `view`. Materials apply here (tint colour, grayscale amount).
//
// Particle systems, film surfaces and other modules draw through these calls from their Draw override:
//   void Draw(engine::DrawContext& ctx) override {
//     ctx.DrawTriangles(texture.get(), vertices, indices, sharedMaterial.get());   // world positions
//   }
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class Camera;
struct DrawList;
class Material;
class Sprite;
class Texture;

// A corner of a triangle: position in pass units, a colour multiplied into the texture, and texture
// coordinates with (0, 0) the bottom-left and (1, 1) the top-right of the texture.
struct Vertex {
  Vec2 position;
  Color color = Color::White();
  Vec2 uv;
};

class DrawContext {
 public:
  // Records into `list`, which the render system plays into the target afterwards.
  DrawContext(SDL_Renderer* renderer, DrawList& list, int targetWidth, int targetHeight);
  ~DrawContext();
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  // Pass units to target pixels (SDL's top-left, y-down pixels).
  Affine2D view;
  // The camera of this pass; null for screen overlays.
  const Camera* camera = nullptr;

  SDL_Renderer* renderer() const { return renderer_; }
  int targetWidth() const { return width_; }
  int targetHeight() const { return height_; }
  // Target pixels per pass unit under `model` (for rasterising text at the size it is shown).
  float PixelScale(const Affine2D& model = {}) const;

  // Triangles with positions in pass units (after `model` when one is given); null texture = plain colour.
  void DrawTriangles(Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                     const Material* material = nullptr, const Affine2D* model = nullptr);
  // A part of a texture (uv in 0..1, bottom-left origin) onto a rectangle in local units under `model`.
  void DrawQuad(Texture* texture, Rect uv, Rect local, const Affine2D& model, Color tint, const Material* material = nullptr);
  // A sprite at its pivot under `model` (local units are world units of the sprite).
  void DrawSprite(const Sprite& sprite, const Affine2D& model, Color tint, const Material* material = nullptr,
                  bool flipX = false, bool flipY = false);
  void FillRect(Rect local, const Affine2D& model, Color color);
  // A polyline of the given width (pass units), colour from start to end.
  void DrawPolyline(std::span<const Vec2> points, float startWidth, float endWidth, Color startColor, Color endColor,
                    bool loop, const Affine2D& model = {}, const Material* material = nullptr);
  // Raw SDL texture (text rasters): same as DrawQuad.
  void DrawRaw(SDL_Texture* texture, Rect uv, Rect local, const Affine2D& model, Color tint);

  // Limits drawing to the target-pixel bounding box of a local rectangle (intersected with the current one).
  void PushClip(Rect local, const Affine2D& model);
  void PopClip();
  // Replaces the clip stack's base (the camera viewport), in target pixels.
  void SetBaseClip(int x, int y, int w, int h);
  void ClearBaseClip();

  // Replaces the pixels of a target-pixel rectangle (under the current clip) with a colour, no blending.
  void Fill(int x, int y, int w, int h, Color color);

  // Counts since the context was made (tests and benchmarks): triangles, and draw calls after runs of
  // one texture are joined.
  int triangles() const;
  int batches() const;

 private:
  void Submit(SDL_Texture* tex, std::span<const Vertex> v, std::span<const int> idx, const Affine2D& m, Color mul);
  void Quad(SDL_Texture* tex, Rect uv, Rect local, const Affine2D& m, Color c);
  // The command that the next vertices of `tex` join (a new one unless the last one has the same
  // texture and clip); returns the index of its first new vertex, relative to the command.
  int Open(SDL_Texture* tex, int vertexCount);
  void ApplyClip();
  struct ClipRect {
    int x, y, w, h;
  };
  SDL_Renderer* renderer_;
  DrawList& list_;
  int width_, height_;
  std::vector<ClipRect> clips_;
  bool hasBase_ = false;
  ClipRect base_{};
  int clip_ = -1;
};

}  // namespace engine
