/*
 * Implements the interactive controls: a tinted selectable state, and the button, toggle and
 * slider behaviour on top of it. Pointer events pass an IsInteractable check before they change a
 * value. A value change is stored and shown first, and only then announced through the control's
 * event, so handlers see the new state. The WithoutNotify setters take the same path but leave the
 * event out.
 */
#include "engine/ui/controls.h"

#include <cmath>

#include "engine/ui/canvas_group.h"

namespace engine::ui {

void ColorBlock::Describe(Fields<ColorBlock>& f) {
  f.Field("normalColor", &ColorBlock::normalColor)
      .Field("highlightedColor", &ColorBlock::highlightedColor)
      .Field("pressedColor", &ColorBlock::pressedColor)
      .Field("selectedColor", &ColorBlock::selectedColor)
      .Field("disabledColor", &ColorBlock::disabledColor)
      .Field("colorMultiplier", &ColorBlock::colorMultiplier);
}

// ---- Selectable ----

void Selectable::Awake() {
  sceneObject().GetOrAddComponent<RectTransform>();
  // Only fills a gap: a graphic assigned beforehand is kept.
  if (!targetGraphic) targetGraphic = Ref<Graphic>(sceneObject().GetComponent<Graphic>());
  UpdateTint();
}

// The tint is recomputed every frame because selection, the public fields and the groups above can
// change without telling this control.
void Selectable::LateUpdate() { UpdateTint(); }

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  // Starts at the control's own object and goes up to the top. One enabled group that is not
  // interactable is enough to block it, and a group further in cannot lift that.
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* g = t->sceneObject().GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
  return true;
}

bool Selectable::isSelected() const { return EventSystem::currentSelectedGameObject() == &sceneObject(); }

void Selectable::Select() { EventSystem::SetSelectedGameObject(&sceneObject()); }

void Selectable::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) down_ = true;
  UpdateTint();
}

// The order of the tests is the priority: disabled, pressed, highlighted, selected, normal.
// Pressed needs the pointer to be inside as well, so dragging off a held control drops that
// colour.
void Selectable::UpdateTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  Color c = colors.normalColor;
  if (!IsInteractable()) c = colors.disabledColor;
  else if (down_ && inside_) c = colors.pressedColor;
  else if (inside_) c = colors.highlightedColor;
  else if (isSelected()) c = colors.selectedColor;
  const float m = colors.colorMultiplier;
  // Caps the channels from above after multiplying, alpha included: 0.8 times 1.5 gives 1, not
  // 1.2.
  g->SetStateTint({std::min(1.f, c.r * m), std::min(1.f, c.g * m), std::min(1.f, c.b * m), std::min(1.f, c.a * m)});
}

void Selectable::Describe(Fields<Selectable>& f) {
  f.Field("interactable", &Selectable::interactable).Field("targetGraphic", &Selectable::targetGraphic).Field("colors", &Selectable::colors);
}

// ---- Button ----

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
  // Checked here and not in OnPointerClick, because Press is also exposed as a method that can be
  // called without a click.
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  onClick.Invoke();
}

void Button::Describe(Fields<Button>& f) { f.Field("onClick", &Button::onClick).Method("Press", &Button::Press); }

// ---- Toggle ----

void Toggle::SetIsOn(bool on) {
  // Returning on an equal value also ends the recursion when a handler sets the toggle to the
  // state it was just told about.
  if (on == isOn_) return;
  isOn_ = on;
  Show();
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  Show();
}

void Toggle::Show() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

// Brings the graphic's enabled flag in line with the stored state before any click has happened.
void Toggle::Start() { Show(); }

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Describe(Fields<Toggle>& f) {
  f.Field("graphic", &Toggle::graphic)
      .Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Method("SetIsOn", &Toggle::SetIsOn);
}

// ---- Slider ----

void Slider::SetMinValue(float v) {
  min_ = v;
  // Running the old value through Set pulls it into the new range, and handlers hear of it if it
  // moves: raising the minimum to 5 turns a value of 2 into 5.
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
}
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  // Avoids dividing by an empty range. A reversed range works: with min 10, max 0 and value 7.5
  // the result is -2.5 / -10 = 0.25.
  if (mathf::Approximately(min_, max_)) return 0;
  return mathf::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float t) { SetValue(mathf::LerpUnclamped(min_, max_, mathf::Clamp01(t))); }

// Clamps to the range held at this moment, so the limits should be set before the value.
void Slider::Set(float v, bool notify) {
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  const bool changed = v != value_;
  value_ = v;
  // Runs even if the value stays the same, since a new limit moves its share: 5 is half of 0 to 10
  // but a quarter of 0 to 20.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(v);
}

// Positions are written as anchors, fractions of the parent, and only along the sliding axis. At t
// = 0.25 a left-to-right fill spans 0 to 0.25; right to left it spans 0.75 to 1, with the handle
// at 0.75.
void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  if (RectTransform* fill = fillRect.get()) {
    if (reversed) set(fill->anchorMin, 1 - t), set(fill->anchorMax, 1);
    else set(fill->anchorMin, 0), set(fill->anchorMax, t);
  }
  if (RectTransform* handle = handleRect.get()) {
    const float p = reversed ? 1 - t : t;
    set(handle->anchorMin, p);
    set(handle->anchorMax, p);
  }
}

// Measures against the parent of the handle, or else of the fill, because their anchors are
// fractions of that rectangle; the slider's own rectangle is the last resort.
void Slider::MoveTo(Vec2 screen) {
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.get(); h && h->transform().parent())
    area = h->transform().parent()->sceneObject().GetComponent<RectTransform>();
  if (!area)
    if (RectTransform* f = fillRect.get(); f && f->transform().parent())
      area = f->transform().parent()->sceneObject().GetComponent<RectTransform>();
  if (!area) area = sceneObject().GetComponent<RectTransform>();
  if (!area) return;
  const Rect r = area->rect();
  const Vec2 local = area->ToScreen().Inverse().Apply(screen);
  const int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  const float size = axis == 0 ? r.width : r.height;
  if (size <= 0) return;
  // With r.x = -100, a width of 200 and a local x of -50, t is 0.25, or 0.75 after the flip for a
  // reversed direction.
  float t = axis == 0 ? (local.x - r.x) / size : (local.y - r.y) / size;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::Start() { UpdateVisuals(); }

void Slider::OnPointerDown(const PointerEventData& e) {
  // The base call comes first so that the pressed state is set and tinted; MoveTo then jumps the
  // value to the pressed point without waiting for a drag.
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  dragging_ = true;
  MoveTo(e.position);
}

void Slider::OnPointerUp(const PointerEventData& e) {
  dragging_ = false;
  Selectable::OnPointerUp(e);
}

void Slider::OnBeginDrag(const PointerEventData&) {}

void Slider::OnDrag(const PointerEventData& e) {
  // Interactability is tested again on each drag event, so a slider disabled while held stops
  // following the pointer.
  if (IsInteractable() && dragging_) MoveTo(e.position);
}

void Slider::Describe(Fields<Slider>& f) {
  f.Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
      .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
      .Property("value", &Slider::value, &Slider::SetValueWithoutNotify)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Method("SetValue", &Slider::SetValue);
}

}  // namespace engine::ui
