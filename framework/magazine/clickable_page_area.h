#pragma once
// The runtime form of a page area: an invisible rectangle over the spread that lights up under the
// pointer (a light frame along its edges over a faint light wash) and reports pointing, leaving and
// clicking with its metadata string.
#include <array>
#include <string>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Revista {

class ClickablePageArea : public engine::Component {
 public:
  // The highlight texture; its size bounds the largest area (100 pixels per world unit).
  static constexpr const char* RECT_TEXTURE = "Draw/rect";

  std::string Metadata;
  engine::Event<std::string> OnAreaClick;
  engine::Event<std::string> OnAreaOver;
  engine::Event<> OnAreaExit;
  // When false the area ignores all pointer events.
  bool CaptureEvents = true;
  // When true the area still lights up and goes dark but raises none of its events.
  bool OverrideMouseEvents = false;
  engine::Ref<engine::SpriteRenderer> AreaRenderer;
  // The wash over the area while it is lit (red, green, blue, alpha).
  std::array<float, 4> OverlayColorVector{1.0f, 1.0f, 1.0f, 0.12f};
  // The frame along the area's edges while it is lit, on a child object "AreaFrame"; its width in
  // world units lies inside the area.
  engine::Ref<engine::LineRenderer> AreaFrame;
  engine::Color FrameColor{1.0f, 0.86f, 0.35f, 1.0f};
  float FrameWidth = 0.09f;

  // Places and sizes the area over the rectangle (x, y its lower-left corner, in world units).
  void InitArea(float x, float y, float width, float height, const std::string& metadata);
  void ShowOverlay(bool show);

  void Start() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<ClickablePageArea>& f) {
    f.Field("Metadata", &ClickablePageArea::Metadata)
        .Field("CaptureEvents", &ClickablePageArea::CaptureEvents)
        .Field("OverrideMouseEvents", &ClickablePageArea::OverrideMouseEvents);
  }

 private:
  void MakeFrame(float width, float height);
  void OnMouse(engine::SceneObject* target, Events::MouseEventType type);
  engine::Ref<Events::MouseEventSystem> events_;
};
ENGINE_COMPONENT(ClickablePageArea, engine::Component)

}  // namespace KivUtils::Revista
