#pragma once
// A scroll view: its content moves inside the viewport when dragged or wheeled, clamped so that the
// content never leaves the viewport's edges (vertical only by default). Put a RectMask2D on the
// viewport to clip the content.
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

enum class MovementType { Unrestricted, Clamped };

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IScrollHandler {
 public:
  Ref<RectTransform> content;
  // The visible area; this object's rectangle when not set.
  Ref<RectTransform> viewport;
  bool vertical = true;
  bool horizontal = false;
  MovementType movementType = MovementType::Clamped;
  // Canvas units per wheel step.
  float scrollSensitivity = 20;
  UIEvent<Vec2> onValueChanged;

  // 0 at the bottom, 1 at the top (1 when everything fits).
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);
  // Moves the content into bounds now (the layout does it each frame as well).
  void Clamp();

  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  void OnScroll(const PointerEventData& e) override;

  static void Describe(Fields<ScrollRect>& f);

 private:
  RectTransform* View() const;
  // Screen movement to canvas units.
  Vec2 ScreenToCanvasDelta(Vec2 d) const;
  void Move(Vec2 canvasDelta);
  // Range the content's top (y) / left (x) may take relative to the viewport.
  void Limits(float& minY, float& maxY, float& minX, float& maxX) const;
  Vec2 startPos_{};
  Vec2 startPointer_{};
};
ENGINE_COMPONENT(ScrollRect, Component)

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::MovementType, {"Unrestricted", engine::ui::MovementType::Unrestricted},
            {"Clamped", engine::ui::MovementType::Clamped}, {"Elastic", engine::ui::MovementType::Clamped})
