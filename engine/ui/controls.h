#pragma once
// Controls: Selectable (interactable, colour states on a target graphic), Button (click), Toggle
// (on/off with a checkmark graphic), Slider (min, max, value; dragged along its handle's area).
#include "engine/core/registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  static void Describe(Fields<ColorBlock>& f);
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler {
 public:
  bool interactable = true;
  // Gets the state colours; its own graphic when not set.
  Ref<Graphic> targetGraphic;
  ColorBlock colors;

  void Awake() override;
  void LateUpdate() override;
  // Interactable, and no canvas group above it says otherwise.
  bool IsInteractable() const;
  bool isPointerInside() const { return inside_; }
  bool isPointerDown() const { return down_; }
  // Whether this control is the event system's selected one.
  bool isSelected() const;
  void Select();

  void OnPointerEnter(const PointerEventData&) override { inside_ = true; }
  void OnPointerExit(const PointerEventData&) override { inside_ = false; }
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override { down_ = false; }

  static void Describe(Fields<Selectable>& f);

 protected:
  // Sets the target graphic's tint from the state now.
  void UpdateTint();

 private:
  bool inside_ = false, down_ = false;
};
ENGINE_COMPONENT(Selectable, Component)

class Button : public Selectable, public IPointerClickHandler {
 public:
  // Calls bound in scene data and code listeners (onClick.listeners.Add / RemoveAll).
  SceneEvent onClick;
  void OnPointerClick(const PointerEventData& e) override;
  // Clicks it as the pointer would (when interactable).
  void Press();
  static void Describe(Fields<Button>& f);
};
ENGINE_COMPONENT(Button, Selectable)

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  // The checkmark: shown while on.
  Ref<Graphic> graphic;
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void Start() override;
  void OnPointerClick(const PointerEventData& e) override;
  static void Describe(Fields<Toggle>& f);

 private:
  void Show();
  bool isOn_ = false;
};
ENGINE_COMPONENT(Toggle, Selectable)

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
 public:
  // Stretched to the value along the direction (anchorMax moves).
  Ref<RectTransform> fillRect;
  // Placed at the value; its parent's rectangle is the area the pointer drags over.
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  bool wholeNumbers = false;
  UIEvent<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  float value() const { return value_; }
  // Clamped (and rounded with wholeNumbers); raises onValueChanged when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);
  bool isDragging() const { return dragging_; }

  void Start() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  bool DragsImmediately() const override { return true; }

  static void Describe(Fields<Slider>& f);

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void MoveTo(Vec2 screen);
  float min_ = 0, max_ = 1, value_ = 0;
  bool dragging_ = false;
};
ENGINE_COMPONENT(Slider, Selectable)

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::SliderDirection, {"LeftToRight", engine::ui::SliderDirection::LeftToRight},
            {"RightToLeft", engine::ui::SliderDirection::RightToLeft},
            {"BottomToTop", engine::ui::SliderDirection::BottomToTop},
            {"TopToBottom", engine::ui::SliderDirection::TopToBottom})
