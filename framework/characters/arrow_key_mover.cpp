/*
 * Each frame, held keys and the four button flags become steps along x or y, scaled by the frame
 * time. Start ties the on-screen arrows to the flags, Update reads flags and keys together, and
 * Move checks permission and box before it writes the position. Opposite directions held together
 * are applied one after the other, so they cancel out unless a limit or a permission stops one of
 * them.
 */
#include "framework/characters/arrow_key_mover.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

namespace KivUtils::Characters {

using engine::Input;
using engine::KeyCode;

void ArrowKeyMover::Describe(engine::Fields<ArrowKeyMover>& f) {
  f.Field("canMove", &ArrowKeyMover::canMove)
      .Field("canMoveUp", &ArrowKeyMover::canMoveUp)
      .Field("canMoveDown", &ArrowKeyMover::canMoveDown)
      .Field("canMoveLeft", &ArrowKeyMover::canMoveLeft)
      .Field("canMoveRight", &ArrowKeyMover::canMoveRight)
      .Field("horizontalSpeed", &ArrowKeyMover::horizontalSpeed)
      .Field("verticalSpeed", &ArrowKeyMover::verticalSpeed)
      .Field("minX", &ArrowKeyMover::minX)
      .Field("maxX", &ArrowKeyMover::maxX)
      .Field("minY", &ArrowKeyMover::minY)
      .Field("maxY", &ArrowKeyMover::maxY)
      .Field("upArrow", &ArrowKeyMover::upArrow)
      .Field("downArrow", &ArrowKeyMover::downArrow)
      .Field("leftArrow", &ArrowKeyMover::leftArrow)
      .Field("rightArrow", &ArrowKeyMover::rightArrow);
}

// The member pointer lets one handler serve all four directions: each listener captures the flag
// it sets on press and clears on release. A direction without a button is skipped and stays
// reachable by its keys.
void ArrowKeyMover::Hold(engine::SceneObject* arrow, bool ArrowKeyMover::*flag) {
  if (!arrow) return;
  arrow->SetActive(true);
  Events::ListenToPointer(*this, arrow, [this, flag](engine::SceneObject*, Events::MouseEventType type) {
    if (type == Events::MouseEventType::DOWN) this->*flag = true;
    else if (type == Events::MouseEventType::UP) this->*flag = false;
  });
}

void ArrowKeyMover::Start() {
  Hold(upArrow.get(), &ArrowKeyMover::GoUp);
  Hold(downArrow.get(), &ArrowKeyMover::GoDown);
  Hold(leftArrow.get(), &ArrowKeyMover::GoLeft);
  Hold(rightArrow.get(), &ArrowKeyMover::GoRight);
}

void ArrowKeyMover::Move(bool allowed, int axis, float delta) {
  if (!canMove || !allowed) return;
  engine::Vec3 p = transform().position();
  float& c = axis == 0 ? p.x : p.y;
  const float next = c + delta;
  const float lo = axis == 0 ? minX : minY;
  const float hi = axis == 0 ? maxX : maxY;
  // Only the limit in the direction of travel counts, so a character that starts outside the box
  // can still walk back in. A step that would cross the limit is dropped whole, not clamped: with
  // maxX 5, x 4.9 and a step of 0.2, x stays 4.9.
  if ((delta < 0 && next < lo) || (delta > 0 && next > hi)) return;
  c = next;
  transform().SetPosition(p);
}

void ArrowKeyMover::Update() {
  const float dt = engine::Time::deltaTime();
  if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A) || GoLeft) Move(canMoveLeft, 0, -horizontalSpeed * dt);
  if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D) || GoRight) Move(canMoveRight, 0, horizontalSpeed * dt);
  if (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W) || GoUp) Move(canMoveUp, 1, verticalSpeed * dt);
  if (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S) || GoDown) Move(canMoveDown, 1, -verticalSpeed * dt);
  // A release anywhere lets go of every arrow button.
  if (Input::GetMouseButtonUp(0) || Input::GetMouseButtonUp(1)) GoLeft = GoRight = GoUp = GoDown = false;
}

}  // namespace KivUtils::Characters
