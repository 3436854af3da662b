/*
 * Turns a metadata rectangle into a scene object that can be pointed at, highlighted and clicked.
 * InitArea places the object, cuts a transparent sprite of the right size, fits the collider to it
 * and prepares a hidden frame. Start then hooks the mouse events, and OnMouse turns them into the
 * area's own events and the overlay.
 */
#include "framework/magazine/clickable_page_area.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "framework/input/mouse_event_proccessor.h"

namespace KivUtils::Revista {

using Events::MouseEventType;

void ClickablePageArea::InitArea(float x, float y, float width, float height, const std::string& metadata) {
  Metadata = metadata;
  // The object sits at the centre of the rectangle: x = -4 with width 2 gives -3.
  transform().SetPosition({x + width / 2, y + height / 2, 0});
  auto* renderer = sceneObject().GetOrAddComponent<engine::SpriteRenderer>();
  AreaRenderer = renderer;
  renderer->sortingLayerName = "Default";
  renderer->sortingOrder = 1;
  renderer->color = engine::Color(0, 0, 0, 0);
  // Dropped first, so an area that fails one of the checks below shows no sprite left from an
  // earlier call.
  renderer->sprite.reset();
  auto texture = engine::Resources::Load<engine::Texture>(RECT_TEXTURE);
  if (!texture) return;  // no size to be hit
  const float pw = width * 100, ph = height * 100;
  // Written as a negated test so that a NaN size is refused along with zero and negative ones. An
  // area of 2 by 3 units needs 200 by 300 pixels of the texture.
  if (!(pw > 0 && ph > 0) || pw > static_cast<float>(texture->width()) || ph > static_cast<float>(texture->height())) {
    engine::Log::Warning("[ClickablePageArea]Area " + metadata + " does not fit the texture " + RECT_TEXTURE + "!");
    return;
  }
  renderer->sprite = engine::Sprite::Create(texture, engine::Rect{0, 0, pw, ph}, {0.5f, 0.5f}, 100);
  const engine::Bounds b = renderer->bounds();
  sceneObject().GetOrAddComponent<engine::BoxCollider2D>()->SetSize({b.size().x, b.size().y});
  MakeFrame(width, height);
}

void ClickablePageArea::MakeFrame(float width, float height) {
  // An existing frame is reused, so calling InitArea again does not pile up children.
  engine::Transform* child = transform().Find("AreaFrame");
  engine::SceneObject* frame = child ? &child->sceneObject() : engine::SceneObject::Create("AreaFrame");
  if (!child) frame->transform().SetParent(&transform(), false);
  frame->transform().SetLocalPosition({0, 0, 0});
  auto* line = frame->GetOrAddComponent<engine::LineRenderer>();
  AreaFrame = line;
  line->sortingLayerName = "Default";
  line->sortingOrder = 2;
  line->useWorldSpace = false;
  line->loop = true;
  // The line's middle runs half its width inside the edges, so the whole frame lies on the area.
  const float w = std::min({FrameWidth, width / 2, height / 2});
  line->startWidth = line->endWidth = w;
  line->widthMultiplier = 1;
  line->SetColor(FrameColor);
  // With width 2, height 1 and w 0.09 the corners lie at 0.955 and 0.455; adding half the line
  // width, 0.045, reaches the edges at 1 and 0.5.
  const float x = width / 2 - w / 2, y = height / 2 - w / 2;
  line->SetPositions({{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}});
  frame->SetActive(false);
}

void ClickablePageArea::ShowOverlay(bool show) {
  if (AreaFrame) AreaFrame->sceneObject().SetActive(show);
  if (!AreaRenderer) return;
  AreaRenderer->color = show ? engine::Color(OverlayColorVector[0], OverlayColorVector[1], OverlayColorVector[2],
                                             OverlayColorVector[3])
                             : engine::Color(0, 0, 0, 0);
}

void ClickablePageArea::Start() {
  auto* events = sceneObject().AddComponent<Events::MouseEventSystem>();
  events_ = events;
  events->MouseEvent.Add(this, &ClickablePageArea::OnMouse);
  // This switch is shared with the viewer, which turns it off while its own detail view is open
  // and on again afterwards.
  Events::MouseEventProccessor::Instance()->captureMouseMouveEvents = true;
}

void ClickablePageArea::OnDestroy() {
  if (events_) events_->MouseEvent.Remove(this, &ClickablePageArea::OnMouse);
}

void ClickablePageArea::OnMouse(engine::SceneObject*, MouseEventType type) {
  // Leaving is dropped too, so whoever turns CaptureEvents off must also call ShowOverlay(false).
  if (!CaptureEvents) return;
  switch (type) {
    case MouseEventType::OVER:
      if (!OverrideMouseEvents) OnAreaOver.Raise(Metadata);
      ShowOverlay(true);
      break;
    case MouseEventType::EXIT:
      if (!OverrideMouseEvents) OnAreaExit.Raise();
      ShowOverlay(false);
      break;
    case MouseEventType::CLICK:
      if (!OverrideMouseEvents) OnAreaClick.Raise(Metadata);
      break;
    default:
      break;
  }
}

}  // namespace KivUtils::Revista
