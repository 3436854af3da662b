/*
 * Implements independent helpers, most of them components driven by the engine's Awake, Start and
 * update calls. Several remember a starting state, such as a position or scale, and compute each
 * new value from it, so that errors do not build up over time. FloatingText relies on Geom for its
 * launch; the other helpers do not call one another.
 */
#include "framework/visual/small_helpers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/exceptions.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/font.h"
#include "engine/render/text_mesh.h"

namespace KivUtils::Visual {

// ---- AnimRandomStart ----
void AnimRandomStart::Describe(engine::Fields<AnimRandomStart>& f) {
  f.Field("AnimationControler", &AnimRandomStart::AnimationControler)
      .Field("MinStartTime", &AnimRandomStart::MinStartTime)
      .Field("MaxStartTime", &AnimRandomStart::MaxStartTime);
}

void AnimRandomStart::Awake() {
  if (!AnimationControler)
    AnimationControler = engine::Ref<engine::AnimationPlayer>(sceneObject().GetComponent<engine::AnimationPlayer>());
  if (!AnimationControler) return;
  // Stopped at once and switched on again by StartLater. With a range of 2 to 5 the wait is 2, 3
  // or 4 seconds. Without a player the method has already returned and ActualStartTime stays -1.
  AnimationControler->SetEnabled(false);
  ActualStartTime = engine::Random::Range(MinStartTime, MaxStartTime);
  StartRoutine(StartLater());
}

engine::Routine AnimRandomStart::StartLater() {
  co_yield engine::wait::Seconds{static_cast<float>(ActualStartTime)};
  // Checked again because the player may have gone during the wait.
  if (AnimationControler) AnimationControler->SetEnabled(true);
}

// ---- BackgroundRepeater ----
void BackgroundRepeater::Describe(engine::Fields<BackgroundRepeater>& f) {
  f.Field("scrollSpeed", &BackgroundRepeater::scrollSpeed).Field("tileSizeZ", &BackgroundRepeater::tileSizeZ);
}

void BackgroundRepeater::Update() {
  // The start position is taken on the first update, so any placement done before then counts.
  if (!started_) {
    started_ = true;
    startPosition_ = transform().position();
  }
  // Also keeps a zero out of fmod, which would return NaN and spoil the position.
  if (tileSizeZ <= 0) return;
  const float moved = std::fmod(engine::Time::time() * scrollSpeed, tileSizeZ);
  // fmod keeps the sign of its first argument, so scrolling backwards needs one tile added. With a
  // tile of 2, a distance of 7.5 gives 1.5, and -7.5 gives -1.5 and then 0.5.
  const float wrapped = moved < 0 ? moved + tileSizeZ : moved;
  transform().SetPosition(startPosition_ + engine::Vec3(-wrapped, 0, 0));
}

// ---- FollowerCam ----
void FollowerCam::Describe(engine::Fields<FollowerCam>& f) {
  f.Field("target", &FollowerCam::target)
      .Field("followOnX", &FollowerCam::followOnX)
      .Field("followOnY", &FollowerCam::followOnY)
      .Field("constrainedOnX", &FollowerCam::constrainedOnX)
      .Field("constrainedOnY", &FollowerCam::constrainedOnY)
      .Field("minX", &FollowerCam::minX)
      .Field("maxX", &FollowerCam::maxX)
      .Field("minY", &FollowerCam::minY)
      .Field("maxY", &FollowerCam::maxY)
      .Field("useSmoothFollow", &FollowerCam::useSmoothFollow)
      .Field("useOffsetForSmooth", &FollowerCam::useOffsetForSmooth)
      .Field("smoothing", &FollowerCam::smoothing)
      .Field("updateToUse", &FollowerCam::updateToUse);
}

void FollowerCam::Start() {
  // Serves later as the fixed value for z and for an axis that is not followed. The offset to the
  // target is also measured here, so camera and target should be in place before Start.
  remembered_ = transform().position();
  if (engine::SceneObject* t = target.get()) {
    offset_ = remembered_ - t->transform().position();
    lastTarget_ = t->transform().position();
  }
  started_ = true;
}

void FollowerCam::Update() {
  // Each of the three callbacks tests for its own number, so the camera moves in one of them with
  // the matching time step. Any other value of updateToUse leaves it still.
  if (updateToUse == 0) Follow(engine::Time::deltaTime());
}
void FollowerCam::FixedUpdate() {
  if (updateToUse == 1) Follow(engine::Time::fixedDeltaTime());
}
void FollowerCam::LateUpdate() {
  if (updateToUse == 2) Follow(engine::Time::deltaTime());
}

void FollowerCam::Follow(float dt) {
  engine::SceneObject* t = target.get();
  if (!started_ || !t || (!followOnX && !followOnY)) return;
  const engine::Vec3 tp = t->transform().position();
  engine::Vec3 p;
  if (!useSmoothFollow) {
    p = tp + offset_;
  } else {
    const float dx = tp.x - lastTarget_.x;
    // Looks 2 units ahead in the direction of travel once the target moves more than 0.1 in one
    // step. Below that the lead shrinks by 0.7 per second, reaching 0 after about 2.9 seconds; max
    // and min stop it from crossing zero.
    if (std::abs(dx) > 0.1f) {
      lookAhead_ = 2.0f * (dx > 0 ? 1.0f : -1.0f);
    } else {
      const float shrink = 0.7f * dt;
      lookAhead_ = lookAhead_ > 0 ? std::max(0.0f, lookAhead_ - shrink) : std::min(0.0f, lookAhead_ + shrink);
    }
    const engine::Vec3 goal = (useOffsetForSmooth ? tp + offset_ : tp) + engine::Vec3(lookAhead_, 0, 0);
    const engine::Vec3 now = transform().position();
    // velocity_ is updated by SmoothDamp and must survive between calls, or the motion loses its
    // smoothness.
    p.x = engine::mathf::SmoothDamp(now.x, goal.x, velocity_.x, smoothing, dt);
    p.y = engine::mathf::SmoothDamp(now.y, goal.y, velocity_.y, smoothing, dt);
  }
  // Updated only after the look-ahead has used the previous position.
  lastTarget_ = tp;
  if (!followOnX) p.x = remembered_.x;
  if (!followOnY) p.y = remembered_.y;
  // Limits come after the axis locks, so they also bind an axis that is not followed. std::clamp
  // requires the minimum not to exceed the maximum.
  if (constrainedOnX) p.x = std::clamp(p.x, minX, maxX);
  if (constrainedOnY) p.y = std::clamp(p.y, minY, maxY);
  p.z = remembered_.z;
  transform().SetPosition(p);
}

// ---- FloatingText ----
engine::SceneObject* FloatingText::makeFloatingText(const std::string& text, engine::Vec3 position, engine::Color colour,
                                                    const std::string& font) {
  engine::SceneObject* o = engine::SceneObject::Create("floatingT");
  o->transform().SetPosition(position);
  auto* mesh = o->AddComponent<engine::TextMesh>();
  mesh->color = colour;
  if (!font.empty()) mesh->font = engine::Resources::Load<engine::Font>(font);
  mesh->text = text;
  o->AddComponent<engine::Rigidbody2D>();
  // Read after font and text are set, because the launch direction comes from the size of the
  // text. Extents of (1, 0.5) aim at a point (6, 3) away; launchObj uses just the direction, so
  // longer text flies flatter, not faster.
  const engine::Vec2 half = mesh->bounds().extents.xy();
  const engine::Vec2 from = position.xy();
  Geom::launchObj(o, from, from + half * 6.0f, 40);
  return o;
}

// ---- Geom ----
void Geom::launchObj(engine::SceneObject* object, engine::Vec2 from, engine::Vec2 to, float velocity) {
  auto* rb = object ? object->GetComponent<engine::Rigidbody2D>() : nullptr;
  // A null object ends here too, as rb is then null.
  if (!rb) throw engine::ArgumentException("Only an object with a Rigidbody2D can be launched!", "object");
  const engine::Vec2 d = to - from;
  const float len = d.Length();
  // Points this close give no usable direction, and dividing by the length could fail; the object
  // simply gets no force.
  if (len <= 0.00001f) return;
  // Dividing by the length leaves a unit direction: an offset of (3, 4) with velocity 40 gives a
  // force of (24, 32).
  rb->AddForce(d / len * velocity);
}

float Geom::normalRotation(float r) {
  while (r < 0) r += 360;
  while (r >= 360) r -= 360;
  // Whole turns have been added or removed by now: -90 becomes 270, 360 becomes 0 and 765 becomes
  // 45.
  return r;
}

engine::Vec3 Geom::getMidPont(engine::Vec3 p1, engine::Vec3 p2) { return (p1 + p2) * 0.5f; }

// ---- layers and sizes ----
void RendererLayer::Update() {
  if (sortingLayer.empty()) return;
  // Compared every frame, so a layer changed elsewhere is put back, while an equal name causes no
  // write.
  if (auto* r = sceneObject().GetComponent<engine::Renderer>(); r && r->sortingLayerName != sortingLayer)
    r->sortingLayerName = sortingLayer;
}

void LineRendererLayer::Update() {
  if (sortingLayer.empty()) return;
  if (auto* r = sceneObject().GetComponent<engine::LineRenderer>(); r && r->sortingLayerName != sortingLayer)
    r->sortingLayerName = sortingLayer;
}

void ActualFontSize::Update() {
  // Without a text component, FontSize keeps its last value.
  if (auto* t = sceneObject().GetComponent<engine::ui::Text>()) FontSize = t->actualFontSize();
}

// ---- ScalingBar ----
void ScalingBar::Describe(engine::Fields<ScalingBar>& f) {
  f.Field("scaleType", &ScalingBar::scaleType).Property("precentage", &ScalingBar::getPrecentage, &ScalingBar::setPrecentage);
}

// The scale at this moment counts as 100 percent.
void ScalingBar::Awake() { initialScale_ = transform().localScale(); }

void ScalingBar::setPrecentage(float p) { precentage = std::clamp(p, 0.0f, 100.0f); }

float ScalingBar::calculatePrecentage(float current, float total) { return current * 100.0f / total; }
int ScalingBar::calculatePrecentage(int current, int total) {
  if (total == 0) throw engine::ArgumentException("The total cannot be 0!", "total");
  // Multiplies before dividing, since 1 / 3 alone would be 0; 1 of 3 gives 33, with the fraction
  // dropped. The product must fit in an int.
  return current * 100 / total;
}

void ScalingBar::Update() {
  // The setter clamps, so this catches values written straight to the field.
  if (precentage < 0 || precentage > 100) throw engine::ArgumentOutOfRangeException("precentage");
  if (precentage == applied_) return;
  applied_ = precentage;
  engine::Vec3 s = transform().localScale();
  // Scales from the initial size, not the current one, so repeated changes do not compound: an
  // initial 2 at 25 percent gives 0.5. The other axes keep their current scale.
  if (scaleType == ScaleType::X) s.x = initialScale_.x * precentage / 100.0f;
  else s.y = initialScale_.y * precentage / 100.0f;
  transform().SetLocalScale(s);
}

// ---- TimeCalculator ----
TimeCalculator::TimeCalculator(engine::Vec3 p1, engine::Vec3 p2, float time) : TimeCalculator(engine::Vec3::Distance(p1, p2), time) {}

TimeCalculator::TimeCalculator(float distance, float time) : Distance(distance), Time(time) {
  // Distance is a divisor in calcTime, and a zero time would make every result 0. The two-point
  // constructor delegates here, so coinciding points are refused as well.
  if (distance == 0 || time == 0) throw engine::ArgumentException("Distance and/or time cannot be 0");
}

float TimeCalculator::calcTime(engine::Vec3 p1, engine::Vec3 p2) const { return engine::Vec3::Distance(p1, p2) * Time / Distance; }
// Scales the reference trip in proportion: 10 units in 4 seconds makes 25 units take 10 seconds.
float TimeCalculator::calcTime(float distance) const { return Time * distance / Distance; }

}  // namespace KivUtils::Visual
