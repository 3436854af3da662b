#pragma once
// Keeps the camera at a fixed aspect ratio by letter- or pillar-boxing its viewport.
#include "engine/core/registry.h"
#include "engine/render/camera.h"

namespace KivUtils::Common {

class KIVCam : public engine::Component {
 public:
  float targetaspect = 16.0f / 9.0f;
  engine::Ref<engine::Camera> attachedCamera;

  static KIVCam* Instance();
  // The pointer position in screen pixels (bottom-left origin).
  static engine::Vec3 mousePosition();
  engine::Vec3 getMousePosition() const { return mousePosition(); }

  void updateAspect();
  void updateAspect(float sWidth, float sHeight);
  // The viewport rectangle for a screen of that size.
  static engine::Rect ViewportFor(float sWidth, float sHeight, float targetAspect);

  void Awake() override;
  void OnDestroy() override;
  static void Describe(engine::Fields<KIVCam>& f) { f.Field("targetaspect", &KIVCam::targetaspect); }

 private:
  engine::Routine KeepAspect();
};
ENGINE_COMPONENT(KIVCam, engine::Component)

}  // namespace KivUtils::Common
