#pragma once
// The authoring form of a page area: a rectangle outlined on the spread with a text field for its
// metadata string and a remove button. With VirtualBookMetadataGenerator it makes the metadata files.
#include <string>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Revista {

enum class DrawAreaSide { Left = 0, Right = 1 };

class DrawnArea;
using DrawnAreaDelegate = engine::Event<DrawnArea*>;

class DrawnArea : public engine::Component {
 public:
  engine::Ref<engine::ui::Canvas> canvas;
  engine::Ref<engine::ui::InputField> metadataField;
  engine::Ref<engine::LineRenderer> outline;
  engine::Ref<engine::SceneObject> removeButton;
  DrawnAreaDelegate OnDrawnAreaRemove;

  // x, y the lower-left corner, in world units.
  engine::Rect AreaRect() const { return rect_; }
  void SetAreaRect(engine::Rect r) { rect_ = r; }
  // The field's current text (the stored string without a field).
  std::string Metadata() const;
  void SetMetadata(const std::string& m);
  DrawAreaSide Side() const { return rect_.x > 0 ? DrawAreaSide::Right : DrawAreaSide::Left; }

  void Start() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<DrawnArea>& f) {
    f.Field("canvas", &DrawnArea::canvas)
        .Field("metadataField", &DrawnArea::metadataField)
        .Field("outline", &DrawnArea::outline)
        .Field("removeButton", &DrawnArea::removeButton)
        .Field("AreaRect", &DrawnArea::rect_);
  }

 private:
  void OnRemoveClick(engine::SceneObject* target, Events::MouseEventType type);
  engine::Rect rect_;
  std::string metadata_;
  engine::Ref<Events::MouseEventSystem> removeEvents_;
  engine::Event<>::Token editToken_ = 0;
};
ENGINE_COMPONENT(DrawnArea, engine::Component)

}  // namespace KivUtils::Revista

ENGINE_ENUM(KivUtils::Revista::DrawAreaSide, {"Left", KivUtils::Revista::DrawAreaSide::Left},
            {"Right", KivUtils::Revista::DrawAreaSide::Right})
