/*
 * Turns the current frame's pointer state into events on scene objects. Update passes the pointer
 * position to CheckPosition, which builds a MouseState, hit-tests through HitAt and getHit, and
 * sends the resulting event types through dispatchOnTarget. Hit testing takes every collider under
 * the point and keeps the highest one by compareRenderOrder. lastHit_ carries the hovered
 * component from one frame to the next, so that ENTER, OVER and EXIT can be told apart.
 */
#include "framework/input/mouse_event_proccessor.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/start_trace.h"
#include "engine/core/singletons.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "framework/common/kiv_cam.h"

namespace KivUtils::Events {
namespace {
engine::Ref<MouseEventProccessor> g_instance;
// Runs during static initialisation, so the reset callback is registered before any instance is
// asked for.
const bool kReset = [] {
  engine::Singletons::Register("KivUtils.MouseEventProccessor", [] { g_instance.reset(); });
  return true;
}();

IMouseEventSystem* EventComponentOf(engine::SceneObject& o) { return o.GetComponent<IMouseEventSystem>(); }
}  // namespace

MouseEventProccessor* MouseEventProccessor::Instance() {
  if (!g_instance) createInstance();
  return g_instance.get();
}

bool MouseEventProccessor::HasInstance() { return static_cast<bool>(g_instance); }

MouseEventProccessor* MouseEventProccessor::createInstance() {
  engine::SceneObject* host = engine::SceneObject::Create("MOUSE_EVENT_PROCCESSOR");
  g_instance = engine::Ref<MouseEventProccessor>(host->AddComponent<MouseEventProccessor>());
  return g_instance.get();
}

void MouseEventProccessor::OnDestroy() {
  // createInstance can be called while an instance exists and then points g_instance at the new
  // one. The check keeps the older component's destruction from clearing the newer reference.
  if (g_instance.get() == this) g_instance.reset();
}

void MouseEventProccessor::setCaptureEvents(bool on) {
  engine::Log::Info(std::string("Setting captureEvents to: ") + (on ? "True" : "False"));
  captureEvents_ = on;
}

// An empty function removes the filter; only setting a real one logs the warning.
void MouseEventProccessor::setMouseEventFilter(MouseEventFilterDelegate filter) {
  if (filter) engine::Log::Warning("Adding mouse event filter, make sure to un-set this when done!");
  filter_ = std::move(filter);
}

// The reference is held as a Component, so a cross-cast is needed to reach the interface; with
// nothing hovered the result is null.
IMouseEventSystem* MouseEventProccessor::lastHit() const { return dynamic_cast<IMouseEventSystem*>(lastHit_.get()); }

void MouseEventProccessor::Update() {
  if (!captureEvents_ || engine::Input::touchCount() < 1) return;
  CheckPosition(Common::KIVCam::mousePosition(), nullptr);
}

// Digits after the first run are ignored: "Layer3Top7" gives 3.
int MouseEventProccessor::getIntFromEnd(const std::string& name) {
  const auto first = std::find_if(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (first == name.end()) throw engine::FormatException("Wrong sortingLayerName format: " + name);
  long value = 0;
  for (auto it = first; it != name.end() && *it >= '0' && *it <= '9'; ++it) {
    value = value * 10 + (*it - '0');
    if (value > 2147483647L) throw engine::FormatException("Wrong sortingLayerName format: " + name);
  }
  return static_cast<int>(value);
}

// Negative means h1 lies below h2. The criteria apply in turn: having a collider, having an event
// component, having a renderer, sorting layer, then sortingOrder. An object with an event
// component therefore beats one without, even when the latter is drawn in front of it.
int MouseEventProccessor::compareRenderOrder(const PointerHit& h1, const PointerHit& h2) {
  if (!h1.collider || !h2.collider) {
    if (!h1.collider && !h2.collider) return 0;
    return !h1.collider ? -1 : 1;
  }
  engine::SceneObject& o1 = h1.collider->sceneObject();
  engine::SceneObject& o2 = h2.collider->sceneObject();
  const bool e1 = EventComponentOf(o1) != nullptr;
  const bool e2 = EventComponentOf(o2) != nullptr;
  if (e1 != e2) return e1 ? 1 : -1;
  const auto* r1 = o1.GetComponent<engine::Renderer>();
  const auto* r2 = o2.GetComponent<engine::Renderer>();
  if (r1 && r2) {
    auto rank = [](const engine::Renderer& r) {
      // "Default" has no digits and would make getIntFromEnd throw; -1 puts it below a layer
      // numbered 0. The layer decides before the order does: "Layer2" with order 0 lies above
      // "Layer1" with order 50.
      return r.sortingLayerName == "Default" ? -1 : getIntFromEnd(r.sortingLayerName);
    };
    const int k1 = rank(*r1), k2 = rank(*r2);
    if (k1 != k2) return k1 < k2 ? -1 : 1;
    if (r1->sortingOrder != r2->sortingOrder) return r1->sortingOrder < r2->sortingOrder ? -1 : 1;
    return 0;
  }
  if (!r1 && !r2) return 0;
  return !r1 ? -1 : 1;
}

PointerHit MouseEventProccessor::getHit(engine::Vec2 origin, engine::Vec2 /*direction*/) {
  // The camera looks along the depth axis, so the ray meets every collider containing the point.
  std::vector<engine::Collider2D*> hits = engine::Physics2D::OverlapPointAll(origin);
  if (hits.empty()) return {};
  std::vector<PointerHit> sorted;
  for (auto* c : hits) sorted.push_back({c});
  // Ascending order leaves the top-most hit at the back. The sort is stable, so among equals the
  // one the physics query returned last wins.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const PointerHit& a, const PointerHit& b) { return compareRenderOrder(a, b) < 0; });
  return sorted.back();
}

bool MouseEventProccessor::checkHit(const PointerHit& hit) const {
  return hit.collider && hit.collider->sceneObject().activeInHierarchy();
}

PointerHit MouseEventProccessor::HitAt(engine::Vec3 screen) {
  engine::Camera* cam = engine::Camera::main();
  // A tap on the bars around a letterboxed view is on nothing, though the world goes on out there.
  if (!cam || !cam->ViewportContains(screen.xy())) return {};
  const engine::Vec3 world = cam->ScreenToWorldPoint(screen);
  return getHit(world.xy(), {0, 0});
}

void MouseEventProccessor::dispatchOnTarget(engine::SceneObject& target, MouseEventType type) {
  // Handlers run inside this loop and may destroy the target; the remaining components are then
  // skipped.
  engine::Ref<engine::SceneObject> guard(&target);
  for (IMouseEventSystem* e : target.GetComponents<IMouseEventSystem>()) {
    auto* c = dynamic_cast<engine::Component*>(e);
    engine::Ref<engine::Component> ref(c);
    if (!guard || !ref) break;
    // A filter that returns false skips this one component, and its siblings on the object still
    // get the event. With no filter set, nothing is held back here.
    if (filter_ && !filter_(c)) continue;
    if (e->canProces() && c->enabled()) e->dispatchMouse(type);
  }
}

void MouseEventProccessor::ForgetLastHit() { lastHit_.reset(); }

void MouseEventProccessor::CheckPosition(engine::Vec3 position, const engine::Touch* touch) {
  const MouseState state = touch ? MouseState::CreateFromTouch(*touch) : MouseState::CreateFromInput();
  bool handled = false;
  if (state.Button0Down) {
    // For the start-up benchmark: the screen takes taps from here on (nothing covers it).
    engine::TraceStart("tap", "accepted");
    PointerHit hit = HitAt(position);
    if (checkHit(hit)) {
      dispatchOnTarget(hit.collider->sceneObject(), MouseEventType::DOWN);
      handled = true;
    }
  }
  if (state.Button0Up) {
    PointerHit hit = HitAt(position);
    if (checkHit(hit)) {
      // The UP handler may destroy the object, so it is held through a reference and CLICK is sent
      // only if it still exists. CLICK depends on where the release lands, not on which object
      // took the DOWN.
      engine::Ref<engine::SceneObject> target(&hit.collider->sceneObject());
      dispatchOnTarget(*target, MouseEventType::UP);
      if (target) dispatchOnTarget(*target, MouseEventType::CLICK);
      handled = true;
    }
  }
  // Hover tracking lies wholly below this return, so with the flag off lastHit_ is never set and
  // ENTER, OVER and EXIT do not occur.
  if (!captureMouseMouveEvents) return;
  // A frame whose DOWN or UP reached an object does not also send PRESSED.
  if (state.Button0Pressed && !handled) {
    PointerHit hit = HitAt(position);
    if (checkHit(hit)) dispatchOnTarget(hit.collider->sceneObject(), MouseEventType::PRESSED);
  }
  PointerHit hit = HitAt(position);
  IMouseEventSystem* e = checkHit(hit) ? EventComponentOf(hit.collider->sceneObject()) : nullptr;
  if (e) {
    IMouseEventSystem* last = lastHit();
    engine::Component* ec = dynamic_cast<engine::Component*>(e);
    // The old target gets its EXIT before the new one gets ENTER. One that can no longer process
    // events is forgotten without an EXIT.
    if (last && last != e) {
      if (last->canProces()) {
        last->setEntered(false);
        dispatchOnTarget(dynamic_cast<engine::Component*>(last)->sceneObject(), MouseEventType::EXIT);
      } else {
        ForgetLastHit();
      }
    }
    engine::Ref<engine::Component> eref(ec);
    if (!eref) return;
    if (e == lastHit()) {
      dispatchOnTarget(ec->sceneObject(), MouseEventType::OVER);
    } else {
      // Stored before ENTER is sent, so a handler that asks for lastHit already sees the new
      // component. The next frame on the same component then takes the OVER branch.
      lastHit_ = eref;
      e->setEntered(true);
      dispatchOnTarget(ec->sceneObject(), MouseEventType::ENTER);
    }
    return;
  }
  // Reached when the pointer is over nothing, or over an object without an event component: the
  // hovered component is left and then forgotten.
  if (IMouseEventSystem* last = lastHit(); last && last->canProces()) {
    last->setEntered(false);
    last->dispatchMouse(MouseEventType::EXIT);
  }
  ForgetLastHit();
}

}  // namespace KivUtils::Events
