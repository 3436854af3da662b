/*
 * Measures what can be tapped in the loaded scenes and reports what is too small or too close
 * together for a finger. Collect walks the scene objects, takes the screen rectangles of colliders
 * and canvas controls, and converts them to reference-screen pixels. Check then turns those pixels
 * into millimetres with FingerRule::MmPerPixel and writes one line of text for each breach. Both
 * steps must be given the same reference resolution, or the millimetres do not fit the rectangles.
 */
#include "framework/input/tap_targets.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Events {
namespace {

// Gives one decimal, so 9.14 becomes "9.1". to_chars ignores the locale, which keeps the decimal
// point a dot, and it writes no terminator, so the string is cut at r.ptr.
std::string Mm(float mm) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::round(mm * 10) / 10, std::chars_format::fixed, 1);
  return std::string(buf, r.ptr);
}

// Bounding box of n points in any order; n must be at least 1, since p[0] is read first.
engine::Rect Around(const engine::Vec2* p, int n) {
  float x0 = p[0].x, y0 = p[0].y, x1 = p[0].x, y1 = p[0].y;
  for (int i = 1; i < n; ++i) {
    x0 = std::min(x0, p[i].x), y0 = std::min(y0, p[i].y);
    x1 = std::max(x1, p[i].x), y1 = std::max(y1, p[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Shared edges count as inside, so two identical rectangles each lie inside the other.
bool Inside(const engine::Rect& a, const engine::Rect& b) {
  return a.x >= b.x && a.y >= b.y && a.xMax() <= b.xMax() && a.yMax() <= b.yMax();
}

// Edge-to-edge distance; 0 when they overlap.
float Gap(const engine::Rect& a, const engine::Rect& b) {
  // On each axis at most one difference is positive; when the spans overlap both are at or below
  // zero and 0 wins. Rectangles 4 apart in x and 3 apart in y give 5.
  const float dx = std::max({0.0f, b.x - a.xMax(), a.x - b.xMax()});
  const float dy = std::max({0.0f, b.y - a.yMax(), a.y - b.yMax()});
  return std::sqrt(dx * dx + dy * dy);
}

bool TakesTaps(const engine::SceneObject& o) {
  for (IMouseEventSystem* e : o.GetComponents<IMouseEventSystem>())
    if (auto* c = dynamic_cast<engine::Component*>(e); c && c->enabled()) return true;
  return false;
}

// An EventTrigger, or a Selectable of another type, falls through to "control".
const char* ControlKind(const engine::Component& c) {
  if (dynamic_cast<const engine::ui::Button*>(&c)) return "Button";
  if (dynamic_cast<const engine::ui::Toggle*>(&c)) return "Toggle";
  if (dynamic_cast<const engine::ui::Slider*>(&c)) return "Slider";
  if (dynamic_cast<const engine::ui::InputField*>(&c)) return "InputField";
  return "control";
}

}  // namespace

float FingerRule::MmPerPixel(engine::Vec2 ref) const {
  // The diagonal is split by the aspect ratio. With the defaults, 7 inches at 16:10 is about 150.8
  // by 94.2 mm. A 1920x1080 reference gives 0.0785 mm per pixel by width and 0.0873 by height; the
  // smaller is the scale at which the whole reference screen fits.
  const float diagonal = std::hypot(aspectWidth, aspectHeight);
  const float widthMm = diagonalInches * 25.4f * aspectWidth / diagonal;
  const float heightMm = diagonalInches * 25.4f * aspectHeight / diagonal;
  if (ref.x <= 0 || ref.y <= 0) return 0;
  // The reference screen fills the device's width or its height, whichever comes first.
  return std::min(widthMm / ref.x, heightMm / ref.y);
}

std::vector<TapTarget> TapTargets::Collect(engine::Vec2 ref) {
  std::vector<TapTarget> out;
  engine::Engine* e = engine::Engine::Instance();
  const float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
  if (!e || sw <= 0 || sh <= 0 || ref.x <= 0 || ref.y <= 0) return out;
  // Screen pixels to reference pixels: the letterboxed area is the reference screen, scaled.
  const float s = std::min(sw / ref.x, sh / ref.y);
  // The bars are split evenly between both sides. A 2400x1080 screen with a 1920x1080 reference
  // has s = 1 and origin (240, 0), so screen x 240 becomes reference x 0.
  const engine::Vec2 origin{(sw - ref.x * s) / 2, (sh - ref.y * s) / 2};
  // Only the part on the screen takes taps.
  auto toRef = [&](engine::Rect r) {
    // Both edges are clamped, so a rectangle wholly off the reference area collapses to zero width
    // or height, and add drops it.
    const float x0 = std::clamp((r.x - origin.x) / s, 0.0f, ref.x), x1 = std::clamp((r.xMax() - origin.x) / s, 0.0f, ref.x);
    const float y0 = std::clamp((r.y - origin.y) / s, 0.0f, ref.y), y1 = std::clamp((r.yMax() - origin.y) / s, 0.0f, ref.y);
    return engine::Rect{x0, y0, x1 - x0, y1 - y0};
  };
  auto add = [&](const engine::SceneObject& o, const char* kind, engine::Rect screen) {
    const engine::Rect r = toRef(screen);
    if (r.width > 0 && r.height > 0) out.push_back({o.path(), kind, r});
  };
  engine::Camera* cam = engine::Camera::main();
  // While an overlay holds the pointer processor off, the world behind it takes no taps.
  const bool worldTakesTaps = !MouseEventProccessor::HasInstance() || MouseEventProccessor::Instance()->captureEvents();
  for (engine::SceneObject* o : e->AllObjects()) {
    if (!o->activeInHierarchy()) continue;
    if (cam && worldTakesTaps && TakesTaps(*o)) {
      for (engine::Collider2D* c : o->GetComponents<engine::Collider2D>()) {
        if (!c->enabled()) continue;
        const engine::Rect b = c->bounds();
        const engine::Vec2 corners[2] = {cam->WorldToScreen({b.x, b.y}), cam->WorldToScreen({b.xMax(), b.yMax()})};
        const engine::Rect screen = Around(corners, 2);
        // Canvas controls take the pointer first: a collider under an open dialog takes no taps.
        if (engine::ui::EventSystem::RaycastAt(screen.center())) continue;
        add(*o, "collider", screen);
      }
    }
    const engine::Component* control = nullptr;
    // A Selectable that is disabled or not interactable does not end the search: an enabled
    // EventTrigger on the same object still makes it a target.
    if (auto* sel = o->GetComponent<engine::ui::Selectable>(); sel && sel->enabled() && sel->IsInteractable())
      control = sel;
    else if (auto* t = o->GetComponent<engine::ui::EventTrigger>(); t && t->enabled())
      control = t;
    if (!control) continue;
    auto* rt = o->GetComponent<engine::ui::RectTransform>();
    // Without a canvas the control has no place on the screen to measure.
    if (!rt || !rt->canvas()) continue;
    engine::Vec2 corners[4];
    rt->GetScreenCorners(corners);
    add(*o, ControlKind(*control), Around(corners, 4));
  }
  return out;
}

std::vector<std::string> TapTargets::Check(const std::vector<TapTarget>& targets, engine::Vec2 ref,
                                           const FingerRule& rule) {
  std::vector<std::string> out;
  const float mm = rule.MmPerPixel(ref);
  if (mm <= 0) return out;
  for (const TapTarget& t : targets) {
    // The shorter side decides: at 0.0785 mm per pixel, a 300x120 target measures 9.4 mm and fails
    // a 15 mm minimum.
    const float across = std::min(t.rect.width, t.rect.height) * mm;
    // The 0.05 is half of the last printed digit. Without it, 14.96 mm would be reported as "15.0
    // mm across, at least 15.0 mm".
    if (across + 0.05f < rule.minSizeMm)
      out.push_back(t.object + " (" + t.kind + "): " + Mm(across) + " mm across, at least " + Mm(rule.minSizeMm) +
                    " mm");
  }
  for (size_t i = 0; i < targets.size(); ++i) {
    // Starting at i + 1 visits each pair once and never compares a target with itself.
    for (size_t j = i + 1; j < targets.size(); ++j) {
      const engine::Rect& a = targets[i].rect;
      const engine::Rect& b = targets[j].rect;
      // One object can yield several targets, such as two colliders, and these are not held
      // against each other. Objects are told apart by path, so two objects sharing a path count as
      // one here.
      if (targets[i].object == targets[j].object || Inside(a, b) || Inside(b, a)) continue;
      // Targets that overlap without one containing the other have a gap of 0 and are reported
      // whenever the minimum gap is above the tolerance.
      const float gap = Gap(a, b) * mm;
      if (gap + 0.05f < rule.minGapMm)
        out.push_back(targets[i].object + " and " + targets[j].object + ": " + Mm(gap) + " mm apart, at least " +
                      Mm(rule.minGapMm) + " mm");
    }
  }
  return out;
}

}  // namespace KivUtils::Events
