/*
 * Sets up an authoring rectangle in the scene and keeps its metadata text. Start lays out the
 * outline, collider, remove button and text field from rect_ once, so the rectangle has to be set
 * before it runs. Edits in the field flow into metadata_, and a click on the remove button tells
 * listeners and then destroys the object.
 */
#include "framework/magazine/drawn_area.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "framework/common/kiv_cam.h"

namespace KivUtils::Revista {

std::string DrawnArea::Metadata() const { return metadataField ? metadataField->text() : metadata_; }

void DrawnArea::SetMetadata(const std::string& m) {
  metadata_ = m;
  if (metadataField) metadataField->SetTextWithoutNotify(m);
}

void DrawnArea::Start() {
  if (removeButton) {
    auto* events = removeButton->GetOrAddComponent<Events::MouseEventSystem>();
    events->MouseEvent.Add(this, &DrawnArea::OnRemoveClick);
    removeEvents_ = events;
  }
  if (canvas) {
    engine::Camera* cam = nullptr;
    if (auto* kc = Common::KIVCam::Instance()) cam = kc->attachedCamera.get();
    canvas->worldCamera = cam ? cam : engine::Camera::main();
  }
  if (metadataField)
    editToken_ = metadataField->onValueChanged.AddListener([this](std::string text) { metadata_ = std::move(text); });
  const engine::Rect r = rect_;
  // Five points close the loop by repeating the first: {1, 2, 3, 4} gives (1,2), (1,6), (4,6),
  // (4,2), (1,2).
  if (outline)
    outline->SetPositions({{r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0},
                           {r.x + r.width, r.y, 0}, {r.x, r.y, 0}});
  auto* box = sceneObject().GetOrAddComponent<engine::BoxCollider2D>();
  box->SetSize({r.width, std::fabs(r.height)});
  box->SetTrigger(true);
  if (removeButton) removeButton->transform().SetPosition({r.x + r.width, r.y, 0});
  // Text set before Start is cleared here, so a proposed string has to be set afterwards.
  SetMetadata("");
  if (metadataField) {
    if (auto* rt = metadataField->sceneObject().GetComponent<engine::ui::RectTransform>()) {
      const engine::Camera* cam = engine::Camera::main();
      const engine::Vec2 centre = r.center();
      const engine::Vec3 screen = cam ? cam->WorldToScreenPoint({centre.x, centre.y, 0}) : engine::Vec3(centre, 0);
      rt->anchoredPosition = {screen.x - 960, screen.y - 540};
    }
  }
}

void DrawnArea::OnDestroy() {
  if (removeEvents_) removeEvents_->MouseEvent.Remove(this, &DrawnArea::OnRemoveClick);
  if (metadataField && editToken_) metadataField->onValueChanged.RemoveListener(editToken_);
}

void DrawnArea::OnRemoveClick(engine::SceneObject*, Events::MouseEventType type) {
  // Destruction is deferred, so a second click could arrive before the object goes; this check
  // keeps the removal from being raised twice.
  if (type != Events::MouseEventType::CLICK || sceneObject().destroyPending()) return;
  OnDrawnAreaRemove.Raise(this);
  engine::Destroy(&sceneObject());
}

}  // namespace KivUtils::Revista
