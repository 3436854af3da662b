#include "engine/tween/render_tweens.h"

#include "engine/render/sprite_renderer.h"

namespace engine::tween {

namespace {
using tween_detail::Manager;
using tween_detail::ValueCore;

// A property of a component, read and written through two plain functions.
template <class C, class T, T (*GetF)(C&), void (*SetF)(C&, const T&)>
class ComponentCore final : public ValueCore<T> {
 public:
  C* target = nullptr;
  T Get() override { return GetF(*target); }
  void Set(const T& v) override { SetF(*target, v); }
};

Color GetSpriteColor(SpriteRenderer& s) { return s.color; }
void SetSpriteColor(SpriteRenderer& s, const Color& c) { s.color = c; }
float GetSpriteAlpha(SpriteRenderer& s) { return s.color.a; }
void SetSpriteAlpha(SpriteRenderer& s, const float& a) { s.color.a = a; }

template <class Core, class C, class T>
Tween Start(C& target, T to, float duration) {
  auto core = std::make_shared<Core>();
  core->target = &target;
  core->end = to;
  core->Bind(&target);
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

}  // namespace engine::tween
