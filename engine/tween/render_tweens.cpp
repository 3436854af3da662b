/*
 * Builds tweens for colours, alphas and anchored positions out of one template and pairs of small
 * accessor functions. Each public function names a component type, a value type and its accessors;
 * Start then makes the core, binds it to the component, registers it with the manager and returns
 * a handle to it. From there the manager drives the core, whose base class interpolates and calls
 * back into Get and Set here.
 */
#include "engine/tween/render_tweens.h"

#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::tween {

namespace {
using tween_detail::Manager;
using tween_detail::ValueCore;

// A property of a component, read and written through two plain functions.
template <class C, class T, T (*GetF)(C&), void (*SetF)(C&, const T&)>
class ComponentCore final : public ValueCore<T> {
 public:
  // A bare pointer that doesn't keep the component alive. Start binds the core to the same
  // component, so the manager's TargetAlive check comes before each advance that would use it.
  C* target = nullptr;
  T Get() override { return GetF(*target); }
  void Set(const T& v) override { SetF(*target, v); }
};

Color GetSpriteColor(SpriteRenderer& s) { return s.color; }
void SetSpriteColor(SpriteRenderer& s, const Color& c) { s.color = c; }
float GetSpriteAlpha(SpriteRenderer& s) { return s.color.a; }
// Touches alpha alone, so a change made to red, green or blue during the fade is kept.
void SetSpriteAlpha(SpriteRenderer& s, const float& a) { s.color.a = a; }
Color GetTextColor(TextMesh& t) { return t.GetColor(); }
void SetTextColor(TextMesh& t, const Color& c) { t.SetColor(c); }
float GetTextAlpha(TextMesh& t) { return t.GetColor().a; }
// Rereads the text's colour at each step and replaces only its alpha, so a new colour set during
// the fade isn't undone.
void SetTextAlpha(TextMesh& t, const float& a) { t.SetColor(t.GetColor().WithAlpha(a)); }
Color GetGraphicColor(ui::Graphic& g) { return g.color; }
void SetGraphicColor(ui::Graphic& g, const Color& c) { g.color = c; }
float GetGraphicAlpha(ui::Graphic& g) { return g.color.a; }
void SetGraphicAlpha(ui::Graphic& g, const float& a) { g.color.a = a; }
Vec2 GetAnchored(ui::RectTransform& r) { return r.anchoredPosition; }
void SetAnchored(ui::RectTransform& r, const Vec2& v) { r.anchoredPosition = v; }
float GetAnchoredX(ui::RectTransform& r) { return r.anchoredPosition.x; }
// Leaves y alone, so an X tween and a Y tween can run on the same element at once.
void SetAnchoredX(ui::RectTransform& r, const float& v) { r.anchoredPosition.x = v; }
float GetAnchoredY(ui::RectTransform& r) { return r.anchoredPosition.y; }
void SetAnchoredY(ui::RectTransform& r, const float& v) { r.anchoredPosition.y = v; }

// No start value is read here: that waits for Begin, or for a From on the returned handle.
// Manager::Get throws when no engine runs, so no tween is handed out then.
template <class Core, class C, class T>
Tween Start(C& target, T to, float duration) {
  auto core = std::make_shared<Core>();
  core->target = &target;
  core->end = to;
  core->Bind(&target);
  // Negative and NaN durations both fail the comparison and become 0, which makes the tween finish
  // on its first advance past the delay.
  core->duration = duration > 0 ? duration : 0;
  Manager::Get().Add(core);
  return Tween(std::move(core));
}
}  // namespace

Tween ColorTo(SpriteRenderer& s, Color to, float d) {
  return Start<ComponentCore<SpriteRenderer, Color, GetSpriteColor, SetSpriteColor>>(s, to, d);
}
Tween Fade(SpriteRenderer& s, float alpha, float d) {
  return Start<ComponentCore<SpriteRenderer, float, GetSpriteAlpha, SetSpriteAlpha>>(s, alpha, d);
}
Tween ColorTo(TextMesh& t, Color to, float d) {
  return Start<ComponentCore<TextMesh, Color, GetTextColor, SetTextColor>>(t, to, d);
}
Tween Fade(TextMesh& t, float alpha, float d) {
  return Start<ComponentCore<TextMesh, float, GetTextAlpha, SetTextAlpha>>(t, alpha, d);
}
Tween ColorTo(ui::Graphic& g, Color to, float d) {
  return Start<ComponentCore<ui::Graphic, Color, GetGraphicColor, SetGraphicColor>>(g, to, d);
}
Tween Fade(ui::Graphic& g, float alpha, float d) {
  return Start<ComponentCore<ui::Graphic, float, GetGraphicAlpha, SetGraphicAlpha>>(g, alpha, d);
}
Tween AnchoredMove(ui::RectTransform& r, Vec2 to, float d) {
  return Start<ComponentCore<ui::RectTransform, Vec2, GetAnchored, SetAnchored>>(r, to, d);
}
Tween AnchoredMoveX(ui::RectTransform& r, float to, float d) {
  return Start<ComponentCore<ui::RectTransform, float, GetAnchoredX, SetAnchoredX>>(r, to, d);
}
Tween AnchoredMoveY(ui::RectTransform& r, float to, float d) {
  return Start<ComponentCore<ui::RectTransform, float, GetAnchoredY, SetAnchoredY>>(r, to, d);
}

}  // namespace engine::tween
