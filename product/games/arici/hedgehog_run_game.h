#pragma once
// The hedgehog run: a road of three lanes scrolls past the hedgehog, obstacles stand on the lanes and an
// apple waits at the end. A hit stops the road (the hedgehog starts the run again); the apple ends the
// game after the finish effect.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "engine/tween/tween.h"
#include "framework/sound/sound_manager.h"
#include "product/games/arici/hedgehog.h"
#include "product/shell/custom_main_game_script.h"

class HedgehogRunGame : public CustomMainGameScript {
 public:
  // World y of the obstacles' and the apple's lanes, top to bottom.
  static constexpr float kLaneY[3] = {3.75f, 0.0f, -3.75f};
  // Where the road's scroll ends (world x of "Road").
  static constexpr float kScrollEnd = -380;
  // Obstacles placed at most (a guard against data that never lets the road end).
  static constexpr int kMaxObstacles = 1000;

  // ---- set in the scene ----
  std::shared_ptr<engine::AudioClip> sideClickClip;
  std::shared_ptr<engine::AudioClip> badFXClip;
  std::shared_ptr<engine::AudioClip> levelFinishClip;
  std::shared_ptr<engine::Prefab> finishEffect;
  std::shared_ptr<engine::Prefab> hitEffect;
  std::shared_ptr<engine::Prefab> explodeEffect;
  // An object sequence over the obstacle pictures (tag "Obstacle", a trigger collider).
  std::shared_ptr<engine::Prefab> obstacle;
  // Tag "Apple", a trigger collider.
  std::shared_ptr<engine::Prefab> apple;
  // Road pieces, used in turn.
  std::vector<std::shared_ptr<engine::Prefab>> roads;
  engine::Ref<engine::SceneObject> startLayer;
  engine::Ref<Hedgehog> hedgehog;
  int roadLength = 20;
  // Seconds the road takes to scroll to its end.
  float moveSpeed = 50;
  float obstacleMaxSpawnPosition = 300;
  float roadSpawnOffset = 19.16f;
  float obstacleMinDistance = 8;
  float obstacleMaxDistance = 14;

  // ---- state ----
  engine::Tween mapTween;
  engine::Ref<engine::SceneObject> road;
  engine::Ref<engine::SceneObject> obstacles;
  engine::Ref<engine::SceneObject> lastSpawnedObstacle;
  engine::Ref<engine::SceneObject> spawnedApple;
  KivUtils::Sound::SoundManager* sManager = nullptr;
  std::shared_ptr<KivUtils::Sound::SoundClip> sideClickSoundclip;
  std::shared_ptr<KivUtils::Sound::SoundClip> badFXSoundclip;
  std::shared_ptr<KivUtils::Sound::SoundClip> levelFinishSoundclip;

  // Builds "Road": the start scenery, the pieces, the obstacles and the apple. Throws an
  // invalid-operation error when the obstacle gaps cannot bring the road to its end.
  void BuildRoad();
  // The lane (-1 bottom, 0 middle, 1 top) of an object standing at world y.
  static int LaneOf(float y);

  // Up or down arrows that keep the hedgehog out of the lane of the next obstacle ahead.
  AutoPlayStep NextAutoPlayStep() const override;
  // Into the lane of the next obstacle ahead (the run then starts again).
  AutoPlayStep WrongAutoPlayStep() const override;
  // One question: the run to the apple.
  std::string AutoPlayQuestion() const override { return "the run to the apple"; }

  void Start() override;

  static void Describe(engine::Fields<HedgehogRunGame>& f);

 private:
  int ObstaclePictureCount() const;
  // The nearest obstacle not yet passed, and the one after it (null when none).
  std::pair<const engine::SceneObject*, const engine::SceneObject*> ObstaclesAhead() const;
  engine::SceneObject* PlayEffect(const std::shared_ptr<engine::Prefab>& effect, engine::Vec3 at);
  void OnSideClick();
  void OnAppleFound();
  void OnAppleCollect();
  void OnHit(engine::Transform* obstaclePlace);
};
ENGINE_COMPONENT(HedgehogRunGame, CustomMainGameScript)
