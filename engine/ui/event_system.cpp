/*
 * Turns the primary pointer and the mouse wheel into calls on UI components. Each CanvasInput call
 * lays out the canvases, finds the top graphic under the pointer, then handles hover, press, drag,
 * release, scroll and the selected object in that order. One shared UiState carries hover, press,
 * drag and selection from call to call, and the static EventSystem functions read or change the
 * same state. Objects in it are kept as Ref and fetched again after callbacks, because a handler
 * may destroy them.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/canvas_group.h"

namespace engine::ui {
namespace {

struct UiState {
  Ref<SceneObject> selected;
  std::vector<Ref<SceneObject>> hovered;
  // Filled on button down and reset on release. The three can be different objects, since each is
  // the nearest ancestor handling its own kind of event.
  Ref<SceneObject> pressObj, clickObj, dragObj;
  bool pressing = false, dragging = false, clickEligible = false;
  Vec2 pressPos, lastPos;
  Camera* pressCamera = nullptr;
  bool overTarget = false;
};
UiState& U() {
  static UiState s;
  return s;
}

// Filled and emptied by the EventSystem constructor and destructor, so the order is that of
// construction.
std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> all;
  return all;
}

// Runs fn on every enabled handler of type H on the object.
template <class H, class F>
bool ExecuteOn(SceneObject* o, F&& fn) {
  if (!o || !o->alive()) return false;
  bool any = false;
  std::vector<Ref<Component>> comps;
  // Handlers may add, remove or destroy components, so the loop runs over a copy of references and
  // skips those that died or were disabled meanwhile.
  for (const auto& c : o->components()) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<H*>(c)) {
      any = true;
      Guarded([&] { fn(*h); });
    }
  }
  return any;
}

template <class H>
SceneObject* HandlerObject(SceneObject* start) {
  SceneObject* owner = nullptr;
  FindHandler<H>(start, &owner);
  return owner;
}

// Walks depth first and overwrites `top` on every hit, so a child beats its parent and a later
// sibling beats an earlier one.
void HitTree(SceneObject& o, const Affine2D& c2s, Vec2 p, Graphic*& top) {
  if (!o.activeSelf()) return;
  // Such a group hides its whole subtree from the pointer, not just its own graphics.
  if (auto* g = o.GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return;
  auto* rt = o.GetComponent<RectTransform>();
  const Vec2 local = (c2s * (rt ? rt->toCanvas() : Affine2D{})).Inverse().Apply(p);
  for (const auto& c : o.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->alive() && g->enabled() && g->raycastTarget && g->HitTest(local))
      top = g;
  // Comes after the object's own graphics, so the mask limits just the children.
  if (rt && o.GetComponent<RectMask2D>() && o.GetComponent<RectMask2D>()->enabled() && !rt->rect().Contains(local)) return;
  for (SceneObject* c : o.children()) HitTree(*c, c2s, p, top);
}

Graphic* Raycast(Vec2 screen, Canvas** hitCanvas) {
  Graphic* best = nullptr;
  std::tuple<int, float, int, int, std::uint64_t> bestRank{};
  for (Canvas* c : Canvas::allRootCanvases()) {
    Camera* cam = c->eventCamera();
    const bool overlay = c->drawPass() == Drawable::Pass::Overlay;
    // Besides rejecting points outside the viewport, this guarantees a camera for the cam->depth
    // read below.
    if (!overlay && (!cam || !cam->ViewportContains(screen))) continue;
    Graphic* top = nullptr;
    HitTree(c->sceneObject(), c->CanvasToScreen(), screen, top);
    if (!top) continue;
    // Compared field by field from the left. An overlay with sortingOrder 0 ranks (1, 0, ...) and
    // beats a camera canvas of depth 50, ranked (0, 50, ...). drawSequence settles what is
    // otherwise equal.
    const auto rank = std::make_tuple(overlay ? 1 : 0, overlay ? static_cast<float>(c->sortingOrder) : cam->depth,
                                      overlay ? 0 : c->drawLayer(), overlay ? 0 : c->sortingOrder, c->drawSequence());
    if (!best || rank > bestRank) {
      best = top;
      bestRank = rank;
      if (hitCanvas) *hitCanvas = c;
    }
  }
  return best;
}

void SetSelected(SceneObject* o) {
  UiState& s = U();
  SceneObject* old = s.selected.get();
  if (old == o) return;
  // Stored before the callbacks, so OnDeselect already sees the new selection. If OnDeselect
  // selects something else, the nested call wins and the check below skips the outdated OnSelect.
  s.selected = Ref<SceneObject>(o);
  if (old) ExecuteOn<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
  if (o && s.selected.get() == o) ExecuteOn<ISelectHandler>(o, [](ISelectHandler& h) { h.OnSelect(); });
}

void Reset() {
  UiState& s = U();
  s = UiState{};
}

}  // namespace

ENGINE_SUBSYSTEM(UISystem, 60)

EventSystem* EventSystem::current() {
  for (EventSystem* e : Systems())
    if (e->alive() && e->isActiveAndEnabled()) return e;
  return nullptr;
}
SceneObject* EventSystem::currentSelectedGameObject() { return U().selected.get(); }
void EventSystem::SetSelectedGameObject(SceneObject* o) { SetSelected(o); }
bool EventSystem::IsPointerOverGameObject() { return U().overTarget; }
Graphic* EventSystem::RaycastAt(Vec2 screen) { return Raycast(screen, nullptr); }
void EventSystem::Describe(Fields<EventSystem>& f) { f.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold); }

EventSystem::EventSystem() { Systems().push_back(this); }
EventSystem::~EventSystem() { std::erase(Systems(), this); }

void UISystem::Boot(Engine&) { Reset(); }
void UISystem::Shutdown() { Reset(); }
void UISystem::SceneUnloaded() {
  // Objects that survive the load keep their state; the rest is gone anyway.
  UiState& s = U();
  std::erase_if(s.hovered, [](const Ref<SceneObject>& r) { return !r; });
  // With neither object left, the press ends here and the later button release sends nothing.
  if (!s.pressObj && !s.dragObj) s.pressing = s.dragging = false;
}

void UISystem::CanvasInput() {
  UiState& s = U();
  // Layout comes first because the hit tests below read the rectangles it sets.
  for (Canvas* c : Canvas::allRootCanvases()) Guarded([&] { c->Layout(); });
  EventSystem* es = EventSystem::current();
  const float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;

  const Vec2 pos = Input::mousePosition();
  Canvas* hitCanvas = nullptr;
  Graphic* hit = Raycast(pos, &hitCanvas);
  SceneObject* hitObj = hit ? &hit->sceneObject() : nullptr;
  s.overTarget = hit != nullptr;

  PointerEventData e;
  e.position = pos;
  e.delta = pos - s.lastPos;
  e.pressPosition = s.pressPos;
  e.scrollDelta = Input::mouseScrollDelta();
  e.enterEventCamera = hitCanvas ? hitCanvas->eventCamera() : nullptr;
  // During a press this stays the camera of the canvas that was pressed, even when the pointer has
  // moved over another canvas.
  e.pressEventCamera = s.pressing ? s.pressCamera : e.enterEventCamera;
  e.pointerEnter = hitObj;
  e.dragging = s.dragging;

  // Enter and exit: every object from the hit up to its root.
  std::vector<Ref<SceneObject>> chain;
  for (Transform* t = hitObj ? &hitObj->transform() : nullptr; t; t = t->parent()) chain.emplace_back(&t->sceneObject());
  auto contains = [](const std::vector<Ref<SceneObject>>& v, SceneObject* o) {
    return std::any_of(v.begin(), v.end(), [o](const Ref<SceneObject>& r) { return r.get() == o; });
  };
  // Comparing old and new chains spares shared ancestors. Moving from A/B/C to A/D sends exit to C
  // then B and enter to D, while A gets neither.
  const auto previous = s.hovered;
  s.hovered = chain;
  for (const auto& r : previous)
    if (SceneObject* o = r.get(); o && !contains(chain, o))
      ExecuteOn<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
  // The chain starts at the hit object, so walking it backwards enters parents before children.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (SceneObject* o = it->get(); o && !contains(previous, o))
      ExecuteOn<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });

  if (Input::GetMouseButtonDown(0)) {
    s.pressPos = pos;
    s.pressCamera = e.enterEventCamera;
    e.pressPosition = pos;
    e.pressEventCamera = s.pressCamera;
    SceneObject* selOwner = nullptr;
    Selectable* sel = FindHandler<Selectable>(hitObj, &selOwner);
    // Pressing a control that is not interactable clears the selection, just like pressing empty
    // space. This runs before OnPointerDown, so handlers see the new selection.
    SetSelected(sel && sel->IsInteractable() ? selOwner : nullptr);
    SceneObject* down = HandlerObject<IPointerDownHandler>(hitObj);
    SceneObject* click = HandlerObject<IPointerClickHandler>(hitObj);
    // Falls back to the click object, so pointerPress is still set when nothing handles pointer
    // down.
    s.pressObj = Ref<SceneObject>(down ? down : click);
    s.clickObj = Ref<SceneObject>(click);
    s.clickEligible = click != nullptr;
    s.dragObj = Ref<SceneObject>(HandlerObject<IDragHandler>(hitObj));
    s.dragging = false;
    s.pressing = true;
    e.pointerPress = s.pressObj.get();
    if (down) ExecuteOn<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    bool immediate = false;
    // One handler asking for it is enough to start the drag on the press itself, without the
    // threshold.
    ExecuteOn<IDragHandler>(s.dragObj.get(), [&](IDragHandler& h) { immediate = immediate || h.DragsImmediately(); });
    if (immediate && s.dragObj) {
      s.dragging = e.dragging = true;
      ExecuteOn<IBeginDragHandler>(s.dragObj.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    }
  }

  // The release frame is included so that its last movement still reaches the drag before it ends.
  if (s.pressing && (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0))) {
    e.pointerPress = s.pressObj.get();
    // With a threshold of 10, a press at (100, 100) becomes a drag at (106, 108), which is exactly
    // 10 away.
    if (s.dragObj && !s.dragging && Vec2::Distance(pos, s.pressPos) >= threshold) {
      s.dragging = e.dragging = true;
      ExecuteOn<IBeginDragHandler>(s.dragObj.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
      // A drag that belongs to another object (a scroll view around a button) takes the press away.
      if (s.pressObj && s.pressObj.get() != s.dragObj.get()) {
        ExecuteOn<IPointerUpHandler>(s.pressObj.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // Clearing both keeps the release below from sending a second pointer up or a click. A
        // drag on the pressed object itself leaves the click possible.
        s.pressObj.reset();
        s.clickEligible = false;
      }
    }
    // A still pointer sends no OnDrag, except in the press frame, where an immediate drag gets its
    // starting position.
    if (s.dragging && s.dragObj && (!(e.delta == Vec2{}) || Input::GetMouseButtonDown(0)))
      ExecuteOn<IDragHandler>(s.dragObj.get(), [&](IDragHandler& h) { h.OnDrag(e); });
  }

  if (s.pressing && Input::GetMouseButtonUp(0)) {
    e.pointerPress = s.pressObj.get();
    if (s.pressObj) ExecuteOn<IPointerUpHandler>(s.pressObj.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    SceneObject* releaseClick = HandlerObject<IPointerClickHandler>(hitObj);
    // Press and release may hit different graphics, such as a button's label and its background,
    // as long as both lead to the same click handler.
    if (s.clickEligible && s.clickObj && releaseClick == s.clickObj.get())
      ExecuteOn<IPointerClickHandler>(s.clickObj.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (s.dragging && s.dragObj)
      ExecuteOn<IEndDragHandler>(s.dragObj.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    // Cleared after up, click and end drag, which still need the stored objects.
    s.pressing = s.dragging = s.clickEligible = false;
    s.pressObj.reset();
    s.clickObj.reset();
    s.dragObj.reset();
  }

  if (!(e.scrollDelta == Vec2{}))
    if (SceneObject* o = HandlerObject<IScrollHandler>(hitObj))
      ExecuteOn<IScrollHandler>(o, [&](IScrollHandler& h) { h.OnScroll(e); });

  // Runs last, so a control selected by this frame's press gets its first update in the same call.
  if (SceneObject* sel = s.selected.get())
    ExecuteOn<ISelectHandler>(sel, [](ISelectHandler& h) { h.OnUpdateSelected(); });
  s.lastPos = pos;
}

}  // namespace engine::ui
