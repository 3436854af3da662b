#pragma once
// A tween written in a scene file: what to tween on which object, to what, how, and which methods to
// call when it completes (a scene event, "onComplete": [{"target": "@Obj", "method": "Name"}]).
//
//   {"type": "TweenAnimation", "kind": "LocalMoveY", "toValue": 0, "from": true, "fromValue": -0.5,
//    "duration": 0.6, "ease": "OutBack", "onComplete": [{"target": "@Helper", "method": "dispatchWithCurrent"}]}
//
// It plays when the component starts (autoPlay) or through Play; it is killed with the component.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"

namespace engine {

enum class TweenKind {
  Move, MoveX, MoveY, LocalMove, LocalMoveX, LocalMoveY,
  Scale, ScaleX, ScaleY, Rotate, LocalRotate,
  // On the target's sprite renderer, world text or canvas graphic (the first it has).
  Color, Fade,
  Path, Jump,
  // A canvas element's anchored position (`to`'s x and y).
  AnchoredMove,
};

class TweenAnimation : public Component {
 public:
  TweenKind kind = TweenKind::Move;
  // The object tweened; none: this component's own object.
  Ref<SceneObject> target;
  // The end value: `to` for positions, scales (vector kinds), jumps; `toValue` for one axis, rotations,
  // fades; `toColor` for colours; `waypoints` for paths.
  Vec3 to;
  float toValue = 0;
  Color toColor = Color::White();
  std::vector<Vec3> waypoints;
  // From: start at the given start value (fromValue / fromVector / fromColor when hasFromValue, else at
  // the end value) and go to the current one.
  bool from = false;
  bool hasFromValue = false;
  float fromValue = 0;
  Vec3 fromVector;
  Color fromColor = Color::White();
  bool relative = false;
  float duration = 1;
  float delay = 0;
  Ease ease = kDefaultEase;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool autoPlay = true;
  float jumpHeight = 1;
  int jumps = 1;
  PathType pathType = PathType::CatmullRom;
  int pathResolution = 10;
  SceneEvent onStart;
  SceneEvent onComplete;

  // Starts the tween (again from its start when it already ran); resumes it when paused.
  void Play();
  void Pause();
  void Restart();
  void Kill();
  void Complete();
  const Tween& tween() const { return tween_; }

  void Start() override;
  void OnDestroy() override;

  static void Describe(Fields<TweenAnimation>& f);

 private:
  Tween Make();
  Tween tween_;
};

}  // namespace engine

ENGINE_ENUM(engine::TweenKind, {"Move", engine::TweenKind::Move}, {"MoveX", engine::TweenKind::MoveX},
            {"MoveY", engine::TweenKind::MoveY}, {"LocalMove", engine::TweenKind::LocalMove},
            {"LocalMoveX", engine::TweenKind::LocalMoveX}, {"LocalMoveY", engine::TweenKind::LocalMoveY},
            {"Scale", engine::TweenKind::Scale}, {"ScaleX", engine::TweenKind::ScaleX},
            {"ScaleY", engine::TweenKind::ScaleY}, {"Rotate", engine::TweenKind::Rotate},
            {"LocalRotate", engine::TweenKind::LocalRotate}, {"Color", engine::TweenKind::Color},
            {"Fade", engine::TweenKind::Fade}, {"Path", engine::TweenKind::Path}, {"Jump", engine::TweenKind::Jump},
            {"AnchoredMove", engine::TweenKind::AnchoredMove})
ENGINE_ENUM(engine::LoopType, {"Restart", engine::LoopType::Restart}, {"Yoyo", engine::LoopType::Yoyo})
ENGINE_ENUM(engine::PathType, {"Linear", engine::PathType::Linear}, {"CatmullRom", engine::PathType::CatmullRom})

namespace engine {
ENGINE_COMPONENT(TweenAnimation, engine::Component)
}
