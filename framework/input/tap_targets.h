#pragma once
// What a finger can tap in the live scenes, measured on the product's reference screen, and the
// targets a small child's fingertip would miss: too small across, or too close to another target.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace KivUtils::Events {

// One thing that takes taps: a 2D collider with a pointer event component on its object, or an
// interactable canvas control.
struct TapTarget {
  std::string object;  // "Root/Child" path of the object
  std::string kind;    // "collider", or the control's type ("Button", "Slider", ...)
  engine::Rect rect;   // in pixels of the reference screen, bottom-left origin
};

// The device the content must suit and what a finger needs on it: a small tablet held landscape shows
// the whole reference screen letterboxed.
struct FingerRule {
  float diagonalInches = 7;
  float aspectWidth = 16;
  float aspectHeight = 10;
  float minSizeMm = 15;
  float minGapMm = 3;

  // Millimetres on the device per pixel of a reference screen of that resolution.
  float MmPerPixel(engine::Vec2 referenceResolution) const;
};

class TapTargets {
 public:
  // Every target of the loaded scenes as they stand, through the camera (world colliders) or the canvas
  // (controls), in reference pixels. The content is letterboxed into the screen at the reference aspect,
  // so a screen point maps to the reference screen by that one scale. Only what lies on the screen counts.
  static std::vector<TapTarget> Collect(engine::Vec2 referenceResolution);
  // One line per target below the rule ("object: 9.1 mm across, at least 15 mm") and per pair closer
  // than the gap ("A and B are 1.2 mm apart, at least 3 mm"). A target lying wholly inside another is a
  // target on a target (the top-most takes the tap), not a pair too close.
  static std::vector<std::string> Check(const std::vector<TapTarget>& targets, engine::Vec2 referenceResolution,
                                        const FingerRule& rule = {});
};

}  // namespace KivUtils::Events
