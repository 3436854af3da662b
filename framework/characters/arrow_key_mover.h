#pragma once
// Moves a character in four directions inside a box, with the arrow keys, A/D/W/S, or on-screen arrow
// buttons held down.
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "framework/input/mouse_events.h"

namespace KivUtils::Characters {

class ArrowKeyMover : public engine::Component {
 public:
  bool canMove = true;
  bool canMoveUp = false, canMoveDown = false, canMoveLeft = false, canMoveRight = false;
  float horizontalSpeed = 1, verticalSpeed = 1;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  engine::Ref<engine::SceneObject> upArrow, downArrow, leftArrow, rightArrow;

  // An arrow button is held.
  bool GoLeft = false, GoRight = false, GoUp = false, GoDown = false;

  void Start() override;
  void Update() override;

  static void Describe(engine::Fields<ArrowKeyMover>& f);

 private:
  void Hold(engine::SceneObject* arrow, bool ArrowKeyMover::*flag);
  // Moves along one axis by delta when allowed and when the new coordinate stays inside the box.
  void Move(bool allowed, int axis, float delta);
};
ENGINE_COMPONENT(ArrowKeyMover, engine::Component)

}  // namespace KivUtils::Characters
