#pragma once
// A canvas: the root of user-interface elements and how they reach the screen.
//   ScreenSpaceOverlay  over everything, in screen pixels divided by the scale factor; sortingOrder orders overlays
//   ScreenSpaceCamera   through a camera's view, drawn in that camera's pass at sortingLayerName/sortingOrder,
//                       interleaved with sprites; without a camera it behaves as an overlay
//   WorldSpace          a rectangle in the world (its RectTransform's size times the object's scale), drawn
//                       by cameras at its layer and order; events come through worldCamera (else the main camera)
// A CanvasScaler on the same object sets the scale factor.
#include <vector>

#include "engine/core/registry.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace engine::ui {

class RectTransform;
class Graphic;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component, public Drawable {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  // Screen pixels per canvas unit (set by a CanvasScaler when there is one).
  float scaleFactor = 1;

  void Awake() override;

  // Whether no canvas above it exists (nested canvases are drawn by their root).
  bool isRootCanvas() const;
  // The camera that draws it and maps screen points (null for overlays).
  Camera* eventCamera() const;
  // Screen modes: the screen rectangle it lays out in (pixels, bottom-left origin).
  Rect screenArea() const;
  // The root canvas's rectangle in canvas units (origin at its centre for screen modes).
  Rect rootRect() const;
  // Canvas units to pass units (screen pixels for overlays, world units otherwise).
  Affine2D CanvasToPass() const;
  // Canvas units to screen points.
  Affine2D CanvasToScreen() const;
  // Lays out every element below it (layout groups, fitters, safe areas, anchors).
  void Layout();
  // Graphics in drawing order, as last laid out.
  void CollectGraphics(std::vector<Graphic*>& out) const;

  // Drawable
  bool drawEnabled() const override;
  Pass drawPass() const override;
  bool DrawsFor(const Camera& cam) const override;
  int drawLayer() const override;
  int drawOrder() const override { return sortingOrder; }
  float drawDepth() const override;
  void Draw(DrawContext& ctx) override;

  static std::vector<Canvas*> allRootCanvases();
  static void Describe(Fields<Canvas>& f);
};
ENGINE_COMPONENT(Canvas, Component)

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  Vec2 referenceResolution{800, 600};
  // 0 matches the width, 1 the height, between blends them (logarithmically).
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;
  float minScale = 0.01f;

  // The scale for a screen of this size.
  float ScaleFor(float screenWidth, float screenHeight) const;
  void Apply(Canvas& c) const;
  static void Describe(Fields<CanvasScaler>& f);
};
ENGINE_COMPONENT(CanvasScaler, Component)

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::RenderMode, {"ScreenSpaceOverlay", engine::ui::RenderMode::ScreenSpaceOverlay},
            {"ScreenSpaceCamera", engine::ui::RenderMode::ScreenSpaceCamera},
            {"WorldSpace", engine::ui::RenderMode::WorldSpace}, {"Overlay", engine::ui::RenderMode::ScreenSpaceOverlay},
            {"Camera", engine::ui::RenderMode::ScreenSpaceCamera}, {"World", engine::ui::RenderMode::WorldSpace})
ENGINE_ENUM(engine::ui::ScaleMode, {"ConstantPixelSize", engine::ui::ScaleMode::ConstantPixelSize},
            {"ScaleWithScreenSize", engine::ui::ScaleMode::ScaleWithScreenSize})
