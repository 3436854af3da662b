/*
 * Starts a leaf drifting and lets it end in one of three ways: its path runs out, its owner kills
 * it, or a click stops it and passes it to the listener, which may call JumpToBox. One tween
 * member holds whichever movement is running, so the jump and Kill stop the old one first.
 */
#include "product/games/frunze/leaves.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"

using KivUtils::Events::MouseEventSystem;
using KivUtils::Events::MouseEventType;
using KivUtils::Visual::ObjectSequence;

const char* LeavesTypeName(LeavesType t) { return t == LeavesType::RED ? "RED" : "YELLOW"; }

void Leaves::Describe(engine::Fields<Leaves>& f) {
  f.Field("jumPower", &Leaves::jumPower)
      .Field("jumpDuration", &Leaves::jumpDuration)
      .Field("jumpEaseType", &Leaves::jumpEaseType)
      .Field("IsClickable", &Leaves::IsClickable);
}

void Leaves::Init(const std::vector<engine::Vec3>& path, float duration, int leavesIndex) {
  // The remainder serves as child index and as colour, so the children must stand in enum order: 3
  // gives 1, RED, and 4 gives 0, YELLOW.
  setCurrentChildIndex(static_cast<unsigned>(leavesIndex % 2));
  leaveType = static_cast<LeavesType>(leavesIndex % 2);
  if (engine::SceneObject* colour = CurrentChild()) {
    if (auto* pictures = colour->GetComponent<ObjectSequence>()) {
      pictures->setRandomCurrentChildIndex();
      picture_ = engine::Ref<engine::SceneObject>(pictures->CurrentChild());
    } else {
      picture_ = engine::Ref<engine::SceneObject>(colour);
    }
  }
  if (picture_) {
    auto* events = picture_->GetOrAddComponent<MouseEventSystem>();
    Listen(*picture_, events->MouseEvent, &Leaves::OnClick);
  }
  tween = engine::tween::Path(transform(), path, duration, engine::PathType::CatmullRom, 10)
              .SetEase(engine::Ease::Linear)
              .OnComplete([this] { Kill(); });
}

void Leaves::OnClick(engine::SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK || !IsClickable) return;
  // Stopped before the listener runs; a drift left running would destroy the leaf at the path's
  // end.
  tween.Kill();
  engine::Log::Info(std::string("Clicked on ") + LeavesTypeName(leaveType));
  IsClickable = false;
  LeavesClick.Raise(leaveType, this);
}

void Leaves::JumpToBox(engine::SceneObject* box) {
  if (!box) return;
  tween.Kill();
  tween = engine::tween::Jump(transform(), box->transform().position(), jumPower, 1, jumpDuration)
              .SetEase(jumpEaseType)
              .OnComplete([this] {
                // Raised after a finished jump, not by Kill, and before the destroy so that
                // listeners still find the leaf.
                OnLeavesDestroy.Raise();
                engine::Destroy(&sceneObject());
              });
}

void Leaves::Kill() {
  tween.Kill();
  engine::Destroy(&sceneObject());
}
