#pragma once
// An orthographic camera: it sees halfHeight world units above and below its position, over the part of
// the screen its viewport rectangle names. Screen points are drawable pixels, origin bottom-left, y up.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Nothing };

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  // World units from the centre of the view to its top edge.
  float halfHeight = 5.4f;
  // The part of the screen drawn into, in fractions of the screen (x, y bottom-left; 0..1).
  Rect rect{0, 0, 1, 1};
  Color backgroundColor{0, 0, 0, 1};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  // Cameras draw in ascending depth.
  float depth = 0;
  // Marks the main camera when no enabled camera is tagged "MainCamera".
  bool mainCamera = false;

  // The enabled camera tagged "MainCamera" (else one flagged mainCamera); null when there is none.
  static Camera* main();
  // Every enabled camera on an active object, in drawing order.
  static std::vector<Camera*> allCameras();

  // The viewport in drawable pixels (bottom-left origin) on the current screen.
  Rect pixelRect() const;
  float aspect() const;
  float halfWidth() const { return halfHeight * aspect(); }
  // Screen pixels per world unit.
  float pixelsPerUnit() const;
  // The world rectangle the camera sees.
  Rect worldRect() const;

  // x, y in screen pixels; z is kept as the distance from the camera.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // z of the result is the camera's z plus the given z.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec2 ScreenToWorld(Vec2 screen) const { return ScreenToWorldPoint(Vec3(screen, 0)).xy(); }
  Vec2 WorldToScreen(Vec2 world) const { return WorldToScreenPoint(Vec3(world, 0)).xy(); }
  // 0..1 across the viewport.
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  // Whether a screen point falls inside the viewport.
  bool ViewportContains(Vec2 screen) const { return pixelRect().Contains(screen); }

  static void Describe(Fields<Camera>& f);
};
ENGINE_COMPONENT(Camera, Component)

}  // namespace engine

ENGINE_ENUM(engine::CameraClearFlags, {"SolidColor", engine::CameraClearFlags::SolidColor},
            {"Nothing", engine::CameraClearFlags::Nothing}, {"DontClear", engine::CameraClearFlags::Nothing})
