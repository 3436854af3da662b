#pragma once
// Pointer events for canvas elements. In the canvas-input phase (after physics, before Start and Update)
// the UI system lays canvases out, finds the top-most pointer target under the primary pointer (mouse
// button 0 / first touch) and sends enter, exit, down, up, click, drag and scroll to the nearest object
// up the hierarchy that handles each (a component deriving from the handler interface). It also keeps
// the selected control: pressing a control selects it in that same phase, pressing elsewhere clears it.
// This works from Input alone and never asks the colliders.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/subsystem.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class Graphic;

struct PointerEventData {
  // Screen points (drawable pixels, bottom-left origin).
  Vec2 position;
  Vec2 pressPosition;
  Vec2 delta;
  Vec2 scrollDelta;
  int button = 0;
  int clickCount = 1;
  bool dragging = false;
  // The camera of the canvas that was hit (null for overlays).
  Camera* pressEventCamera = nullptr;
  Camera* enterEventCamera = nullptr;
  SceneObject* pointerEnter = nullptr;
  SceneObject* pointerPress = nullptr;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData&) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData&) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData&) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData&) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData&) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData&) = 0;
  // Drags that start at once on press (a slider) instead of after the pointer moved a little.
  virtual bool DragsImmediately() const { return false; }
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData&) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData&) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
  // Each canvas-input phase while selected (text entry reads its keys here).
  virtual void OnUpdateSelected() {}
};

// Marks a scene's event system; canvas input runs with or without one, this gives access to the state.
class EventSystem : public Component {
 public:
  EventSystem();
  ~EventSystem() override;
  // Pixels the pointer moves before a press becomes a drag.
  int pixelDragThreshold = 10;

  static EventSystem* current();
  static SceneObject* currentSelectedGameObject();
  static void SetSelectedGameObject(SceneObject* o);
  // Whether the primary pointer is over a pointer target of some canvas.
  static bool IsPointerOverGameObject();
  // The top-most pointer target under a screen point (null when none).
  static Graphic* RaycastAt(Vec2 screen);

  static void Describe(Fields<EventSystem>& f);
};
ENGINE_COMPONENT(EventSystem, Component)

class UISystem final : public Subsystem {
 public:
  const char* name() const override { return "ui"; }
  void Boot(Engine&) override;
  void Shutdown() override;
  void CanvasInput() override;
  void SceneUnloaded() override;
};

// Finds the nearest handler of type H from `o` up the hierarchy (enabled components on active objects).
template <class H>
H* FindHandler(SceneObject* o, SceneObject** owner = nullptr) {
  for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->sceneObject().components()) {
      if (!c->alive() || !c->isActiveAndEnabled()) continue;
      if (auto* h = dynamic_cast<H*>(c.get())) {
        if (owner) *owner = &t->sceneObject();
        return h;
      }
    }
  }
  return nullptr;
}

}  // namespace engine::ui
