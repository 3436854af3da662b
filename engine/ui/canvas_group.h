#pragma once
// What rules a subtree of a canvas: CanvasGroup (alpha and pointer blocking for the subtree), RectMask2D
// (clips the subtree to its rectangle, also for pointer hits) and SafeArea (anchors itself to the
// screen's safe area).
#include "engine/core/registry.h"

namespace engine::ui {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  static void Describe(Fields<CanvasGroup>& f);
};
ENGINE_COMPONENT(CanvasGroup, Component)

class RectMask2D : public Component {
 public:
  static void Describe(Fields<RectMask2D>&) {}
};
ENGINE_COMPONENT(RectMask2D, Component)

class SafeArea : public Component {
 public:
  // Anchors set from engine::Screen's safe area at each layout.
  void Apply();
  static void Describe(Fields<SafeArea>&) {}
};
ENGINE_COMPONENT(SafeArea, Component)

}  // namespace engine::ui
