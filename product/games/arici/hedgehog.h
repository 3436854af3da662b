#pragma once
// The figure of the hedgehog run: it changes lanes on presses above or below it (or the arrow keys),
// senses obstacles and the apple through its trigger collider, and walks to the apple once it sees it.
// After a hit it stops taking input and loads the run's scene again two seconds later.
#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/fx/animation_player.h"
#include "engine/tween/tween.h"
#include "framework/input/event_adapters.h"

class Hedgehog : public engine::Component {
 public:
  // World y of the three lanes' middles for the figure (lane x 3.5).
  static constexpr float kLaneStep = 3.5f;

  // ---- set in the scene ----
  engine::Ref<engine::AnimationPlayer> hedgehogAnimator;
  // The stars shown while hit.
  engine::Ref<engine::SceneObject> hitStarsEffect;
  // Half height of the middle lane band for presses (world units).
  float offset = 1.8f;
  // Seconds of a lane change.
  float moveTime = 0.5f;
  // Distance at which the figure spots the apple.
  float minAppleDistance = 12;
  // Seconds from a hit to the run's new start.
  float restartDelay = 2;

  // ---- events ----
  engine::Event<engine::Transform*> HedgehogHit;
  engine::Event<> HedgehogAppleCollect;
  engine::Event<> HedgehogAppleFound;
  engine::Event<> SideClick;

  // ---- state ----
  engine::Tween moveTween;
  engine::Ref<engine::SceneObject> apple;
  bool appleCollected = false;
  bool appleFound = false;
  bool hedgehogHit = false;
  // -1 bottom, 0 middle, 1 top.
  int sideIndex = 0;

  void Init(engine::SceneObject* appleObject);
  // The lane for a press at world y.
  int LaneForWorldY(float y) const;
  void Move(int side);
  void ChangeSide(int direction);
  // Whether the figure takes input now.
  bool TakesInput() const { return !appleFound && !hedgehogHit; }

  void Start() override;
  void Update() override;

  static void Describe(engine::Fields<Hedgehog>& f);

 private:
  void OnTrigger(KivUtils::Events::ColliderEventSystem* self, engine::Collider2D* other);
};
ENGINE_COMPONENT(Hedgehog, engine::Component)
