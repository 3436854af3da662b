#pragma once
// Small visual helpers that games and screens attach to scene objects: out-of-step idle animations,
// an endless scrolling background, a following camera, floating texts, launch and angle helpers,
// sorting-layer keepers, a font-size reader, a scaling bar and a travel-time calculator.
#include <limits>
#include <string>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/fx/animation_player.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"

namespace KivUtils::Visual {

// Starts the animation player after a random whole number of seconds in [MinStartTime, MaxStartTime).
class AnimRandomStart : public engine::Component {
 public:
  engine::Ref<engine::AnimationPlayer> AnimationControler;
  int MinStartTime = 0;
  int MaxStartTime = 0;
  int ActualStartTime = -1;
  void Awake() override;
  static void Describe(engine::Fields<AnimRandomStart>& f);

 private:
  engine::Routine StartLater();
};
ENGINE_COMPONENT(AnimRandomStart, engine::Component)

// Moves left by time x scrollSpeed, wrapped into one tile: an endless scrolling background.
class BackgroundRepeater : public engine::Component {
 public:
  float scrollSpeed = 1;
  float tileSizeZ = 1;
  void Update() override;
  static void Describe(engine::Fields<BackgroundRepeater>& f);

 private:
  bool started_ = false;
  engine::Vec3 startPosition_;
};
ENGINE_COMPONENT(BackgroundRepeater, engine::Component)

class FollowerCam : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> target;
  bool followOnX = true, followOnY = true;
  bool constrainedOnX = false, constrainedOnY = false;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool useSmoothFollow = false;
  bool useOffsetForSmooth = false;
  float smoothing = 0.8f;
  // 0: each frame; 1: each physics step; 2: each frame after all other per-frame work.
  int updateToUse = 0;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  static void Describe(engine::Fields<FollowerCam>& f);

 private:
  void Follow(float dt);
  engine::Vec3 remembered_;
  engine::Vec3 offset_;
  engine::Vec3 lastTarget_;
  float lookAhead_ = 0;
  engine::Vec2 velocity_;
  bool started_ = false;
};
ENGINE_COMPONENT(FollowerCam, engine::Component)

class FloatingText : public engine::Component {
 public:
  // An object "floatingT" with the text, launched from its position upwards and outwards.
  static engine::SceneObject* makeFloatingText(const std::string& text, engine::Vec3 position, engine::Color colour,
                                               const std::string& font);
};
ENGINE_COMPONENT(FloatingText, engine::Component)

class Geom {
 public:
  // A force of `velocity` along the direction from `from` to `to`; the object needs a 2D rigid body.
  static void launchObj(engine::SceneObject* object, engine::Vec2 from, engine::Vec2 to, float velocity);
  // Into [0, 360).
  static float normalRotation(float r);
  static engine::Vec3 getMidPont(engine::Vec3 p1, engine::Vec3 p2);
};

// Keeps the renderer on its object in the named sorting layer.
class RendererLayer : public engine::Component {
 public:
  std::string sortingLayer;
  void Update() override;
  static void Describe(engine::Fields<RendererLayer>& f) { f.Field("sortingLayer", &RendererLayer::sortingLayer); }
};
ENGINE_COMPONENT(RendererLayer, engine::Component)

class LineRendererLayer : public engine::Component {
 public:
  std::string sortingLayer;
  void Update() override;
  static void Describe(engine::Fields<LineRendererLayer>& f) { f.Field("sortingLayer", &LineRendererLayer::sortingLayer); }
};
ENGINE_COMPONENT(LineRendererLayer, engine::Component)

// The font size the canvas text's best fit chose.
class ActualFontSize : public engine::Component {
 public:
  float FontSize = 0;
  void Update() override;
};
ENGINE_COMPONENT(ActualFontSize, engine::Component)

class ScalingBar : public engine::Component {
 public:
  enum class ScaleType { X = 0, Y = 1 };
  ScaleType scaleType = ScaleType::Y;
  // 0-100, clamped by the setter; a value written past it is refused on the next frame.
  float precentage = 100;

  void setPrecentage(float p);
  float getPrecentage() const { return precentage; }
  static float calculatePrecentage(float current, float total);
  static int calculatePrecentage(int current, int total);

  void Awake() override;
  void Update() override;
  static void Describe(engine::Fields<ScalingBar>& f);

 private:
  engine::Vec3 initialScale_{1, 1, 1};
  float applied_ = -std::numeric_limits<float>::infinity();
};
ENGINE_COMPONENT(ScalingBar, engine::Component)

// Travel time at a fixed speed.
class TimeCalculator {
 public:
  TimeCalculator(engine::Vec3 p1, engine::Vec3 p2, float time);
  TimeCalculator(float distance, float time);
  float calcTime(engine::Vec3 p1, engine::Vec3 p2) const;
  float calcTime(float distance) const;
  float Distance = 0;
  float Time = 0;
};

}  // namespace KivUtils::Visual

ENGINE_ENUM(KivUtils::Visual::ScalingBar::ScaleType, {"X", KivUtils::Visual::ScalingBar::ScaleType::X},
            {"Y", KivUtils::Visual::ScalingBar::ScaleType::Y})
