#include "product/games/frunze/leaves.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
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
  tween.Kill();
  engine::Log::Info(std::string("Clicked on ") + LeavesTypeName(leaveType));
  IsClickable = false;
  LeavesClick.Raise(leaveType, this);
}

float Leaves::JumpHeightClearOf(engine::Vec3 to, const std::vector<engine::Bounds>& keepClearOf) const {
  if (keepClearOf.empty()) return jumPower;
  constexpr float kMargin = 0.2f;
  constexpr int kSamples = 48;
  constexpr float kStep = 0.25f;
  const engine::Vec3 from = transform().position();
  engine::Vec3 half{0.5f, 0.5f, 0};
  if (picture_)
    if (auto* r = picture_->GetComponent<engine::SpriteRenderer>()) half = r->bounds().extents;
  half = half + engine::Vec3{kMargin, kMargin, 0};
  // The arc of the jump tween: a straight line from here to the box plus a parabola of the height.
  auto clear = [&](float height) {
    for (int i = 0; i <= kSamples; ++i) {
      const float p = static_cast<float>(i) / kSamples;
      const engine::Vec3 at = from + (to - from) * p + engine::Vec3{0, height * 4 * p * (1 - p), 0};
      for (const engine::Bounds& b : keepClearOf)
        if (at.x - half.x < b.max().x && at.x + half.x > b.min().x && at.y - half.y < b.max().y &&
            at.y + half.y > b.min().y)
          return false;
    }
    return true;
  };
  for (float height = jumPower; height > 0; height -= kStep)
    if (clear(height)) return height;
  return 0;
}

void Leaves::JumpToBox(engine::SceneObject* box, const std::vector<engine::Bounds>& keepClearOf) {
  if (!box) return;
  tween.Kill();
  const engine::Vec3 to = box->transform().position();
  tween = engine::tween::Jump(transform(), to, JumpHeightClearOf(to, keepClearOf), 1, jumpDuration)
              .SetEase(jumpEaseType)
              .OnComplete([this] {
                OnLeavesDestroy.Raise();
                engine::Destroy(&sceneObject());
              });
}

void Leaves::Kill() {
  tween.Kill();
  engine::Destroy(&sceneObject());
}
