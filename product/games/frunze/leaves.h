#pragma once
// One drifting leaf of the leaves game: a sequence over the two colours, each over its leaf pictures.
// It drifts along a path until clicked (then it jumps into a box or bursts) or until the path ends.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "framework/input/mouse_events.h"
#include "framework/visual/object_sequence.h"

enum class LeavesType : std::int32_t { YELLOW = 0, RED = 1 };
const char* LeavesTypeName(LeavesType t);

class Leaves : public KivUtils::Visual::ObjectSequence {
 public:
  engine::Event<LeavesType, Leaves*> LeavesClick;
  engine::Event<> OnLeavesDestroy;

  float jumPower = 3;
  float jumpDuration = 0.6f;
  engine::Ease jumpEaseType = engine::Ease::OutQuad;
  bool IsClickable = true;
  LeavesType leaveType = LeavesType::YELLOW;
  engine::Tween tween;

  // Shows colour leavesIndex mod 2 with a random picture of it and starts it along the path.
  void Init(const std::vector<engine::Vec3>& path, float duration, int leavesIndex);
  void JumpToBox(engine::SceneObject* box);
  void Kill();
  // The picture shown (the one that takes clicks).
  engine::SceneObject* picture() const { return picture_.get(); }

  static void Describe(engine::Fields<Leaves>& f);

 private:
  void OnClick(engine::SceneObject* target, KivUtils::Events::MouseEventType type);
  engine::Ref<engine::SceneObject> picture_;
};
ENGINE_COMPONENT(Leaves, KivUtils::Visual::ObjectSequence)

ENGINE_ENUM(LeavesType, {"YELLOW", LeavesType::YELLOW}, {"RED", LeavesType::RED})
