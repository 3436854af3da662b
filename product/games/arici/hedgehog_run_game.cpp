/*
 * Builds the hedgehog run and scrolls it past the figure, which itself only changes lanes. Start
 * prepares the sounds, listens to the hedgehog and then builds one Road object holding the ground,
 * the obstacles and the apple, so a single tween moves them together. The hedgehog's events drive
 * the rest: a hit or the sighting of the apple stops that tween, and collecting the apple ends the
 * game. The auto play steps read the same obstacles and the hedgehog's lane to choose key presses.
 */
#include "product/games/arici/hedgehog_run_game.h"

#include <cmath>
#include <limits>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "framework/gameutil/randomizer.h"
#include "framework/input/particle_system_event.h"
#include "framework/visual/object_sequence.h"

using KivUtils::GameUtil::Randomizer;
using KivUtils::GameUtil::RandomizerRules::SemiRandom;
using KivUtils::Sound::SoundManager;
using KivUtils::Visual::ObjectSequence;

void HedgehogRunGame::Describe(engine::Fields<HedgehogRunGame>& f) {
  f.Field("sideClickClip", &HedgehogRunGame::sideClickClip)
      .Field("badFXClip", &HedgehogRunGame::badFXClip)
      .Field("levelFinishClip", &HedgehogRunGame::levelFinishClip)
      .Field("finishEffect", &HedgehogRunGame::finishEffect)
      .Field("hitEffect", &HedgehogRunGame::hitEffect)
      .Field("explodeEffect", &HedgehogRunGame::explodeEffect)
      .Field("obstacle", &HedgehogRunGame::obstacle)
      .Field("apple", &HedgehogRunGame::apple)
      .Field("roads", &HedgehogRunGame::roads)
      .Field("startLayer", &HedgehogRunGame::startLayer)
      .Field("hedgehog", &HedgehogRunGame::hedgehog)
      .Field("roadLength", &HedgehogRunGame::roadLength)
      .Field("moveSpeed", &HedgehogRunGame::moveSpeed)
      .Field("obstacleMaxSpawnPosition", &HedgehogRunGame::obstacleMaxSpawnPosition)
      .Field("roadSpawnOffset", &HedgehogRunGame::roadSpawnOffset)
      .Field("obstacleMinDistance", &HedgehogRunGame::obstacleMinDistance)
      .Field("obstacleMaxDistance", &HedgehogRunGame::obstacleMaxDistance);
}

int HedgehogRunGame::LaneOf(float y) {
  if (y > 1.8f) return 1;
  if (y < -1.8f) return -1;
  return 0;
}

void HedgehogRunGame::Start() {
  // The reset comes before the instance is fetched and the sounds are added, so sManager and the
  // sounds belong to the manager in use after it.
  SoundManager::reset();
  sManager = SoundManager::getInstance();
  if (sideClickClip) sideClickSoundclip = sManager->addSound(sideClickClip, SoundManager::SFX);
  if (badFXClip) badFXSoundclip = sManager->addSound(badFXClip, SoundManager::SFX);
  if (levelFinishClip) levelFinishSoundclip = sManager->addSound(levelFinishClip, SoundManager::SFX);
  if (!hedgehog) {
    engine::Log::Error("[HedgehogRunGame] No hedgehog set: the run cannot start.");
    // Leaves before BuildRoad, which uses the hedgehog without testing it. The road and its
    // obstacles then stay unset, and the auto play steps only wait.
    return;
  }
  Listen(hedgehog->sceneObject(), hedgehog->SideClick, &HedgehogRunGame::OnSideClick);
  Listen(hedgehog->sceneObject(), hedgehog->HedgehogAppleFound, &HedgehogRunGame::OnAppleFound);
  Listen(hedgehog->sceneObject(), hedgehog->HedgehogAppleCollect, &HedgehogRunGame::OnAppleCollect);
  Listen(hedgehog->sceneObject(), hedgehog->HedgehogHit, &HedgehogRunGame::OnHit);
  BuildRoad();
}

// The result bounds the picture index in BuildRoad: four pictures give indices 0 to 3. A template
// that yields no count gives 0.
int HedgehogRunGame::ObstaclePictureCount() const {
  if (!obstacle) return 0;
  // The pictures of the obstacle template's sequence: its list, or else its own children.
  const auto count = engine::ReadTemplate(*obstacle, [](engine::SceneObject& root) {
    auto* seq = root.GetComponent<ObjectSequence>();
    return seq && !seq->children.empty() ? seq->children.size() : root.transform().children().size();
  });
  return count ? static_cast<int>(*count) : 0;
}

void HedgehogRunGame::BuildRoad() {
  // These tests run before anything is created, so a refused set-up leaves no half-built road
  // behind.
  if (!obstacle || !apple) throw engine::InvalidOperationException("HedgehogRunGame needs an obstacle and an apple template!");
  // Written as a negation so that NaN is refused too. Without a positive upper gap the obstacles
  // could not advance towards the end of the run.
  if (!(obstacleMaxDistance > 0))
    throw engine::InvalidOperationException("HedgehogRunGame: the obstacles' upper gap (obstacleMaxDistance " +
                                            std::to_string(obstacleMaxDistance) + ") must be positive!");
  engine::SceneObject* r = engine::SceneObject::Create("Road");
  road = engine::Ref<engine::SceneObject>(r);
  // As a child of the road, the start layer scrolls away with it.
  if (startLayer) startLayer->transform().SetParent(&r->transform());

  // The bound is inclusive, so roadLength 4 lays five pieces; with three templates they are 0, 1,
  // 2, 0, 1. An empty template slot is skipped but its stretch stays open, because the position
  // follows p.
  for (int p = 0; p <= roadLength && !roads.empty(); ++p) {
    const auto& piece = roads[static_cast<std::size_t>(p) % roads.size()];
    if (!piece) continue;
    engine::SceneObject* o = engine::Instantiate(*piece, &r->transform());
    o->SetName("road_" + std::to_string(p));
    o->transform().SetLocalPosition({roadSpawnOffset * static_cast<float>(p), 0, 0});
  }

  // Neither the same picture nor the same lane twice in a row.
  Randomizer pictures = Randomizer::CreateRandomizer<SemiRandom>(0, ObstaclePictureCount() - 1);
  // Draws an index into kLaneY. The apple's lane comes from this same sequence after the last
  // obstacle's.
  Randomizer lanes = Randomizer::CreateRandomizer<SemiRandom>(0, 2);

  engine::SceneObject* list = engine::SceneObject::Create("Obstacles");
  list->transform().SetParent(&r->transform(), false);
  obstacles = engine::Ref<engine::SceneObject>(list);
  float x = 0;
  int placed = 0;
  do {
    // Tested before placing, so at most kMaxObstacles are created. It bounds the loop when the
    // gaps are tiny or, with a negative lower gap, lead backwards.
    if (placed == kMaxObstacles)
      throw engine::InvalidOperationException(
          "HedgehogRunGame: " + std::to_string(kMaxObstacles) + " obstacles did not reach obstacleMaxSpawnPosition " +
          std::to_string(obstacleMaxSpawnPosition) + " with gaps from " + std::to_string(obstacleMinDistance) + " to " +
          std::to_string(obstacleMaxDistance) + "!");
    x = engine::Random::Range(obstacleMinDistance, obstacleMaxDistance);
    // The gap is measured from the previous obstacle; the first one counts from the road's origin.
    // With a limit of 30, gaps of 8, 6, 10 and 7 give x 8, 14, 24 and 31, and the loop ends after
    // the fourth, which lies beyond the limit.
    if (lastSpawnedObstacle) x += lastSpawnedObstacle->transform().localPosition().x;
    const float y = kLaneY[lanes.getRandom()];
    const int picture = pictures.getRandom();
    engine::SceneObject* o = engine::Instantiate(*obstacle, &list->transform());
    o->transform().SetLocalPosition({x, y, 0});
    // A template without a sequence keeps its own look, and the drawn picture goes unused.
    if (auto* seq = o->GetComponent<ObjectSequence>()) seq->setCurrentChildIndex(picture);
    lastSpawnedObstacle = engine::Ref<engine::SceneObject>(o);
    ++placed;
  } while (!(x > obstacleMaxSpawnPosition));

  engine::SceneObject* a = engine::Instantiate(*apple, &r->transform());
  // Two upper gaps beyond the last obstacle: with x 31 and an upper gap of 10, the apple stands at
  // 51.
  a->transform().SetLocalPosition({x + 2 * obstacleMaxDistance, kLaneY[lanes.getRandom()], 0});
  spawnedApple = engine::Ref<engine::SceneObject>(a);
  // The figure needs the apple before the road starts to move, since its distance test depends on
  // it.
  hedgehog->Init(a);

  // Moving the parent carries pieces, obstacles and apple along. moveSpeed is passed where
  // Hedgehog::Move passes its seconds, so it is the scroll's duration: a larger value makes the
  // run slower.
  mapTween = engine::tween::MoveX(r->transform(), kScrollEnd, moveSpeed).SetEase(engine::Ease::Linear);
}

engine::SceneObject* HedgehogRunGame::PlayEffect(const std::shared_ptr<engine::Prefab>& effect, engine::Vec3 at) {
  // Effects are optional. A null result tells OnAppleCollect that there is nothing to wait for.
  if (!effect) return nullptr;
  return engine::Instantiate(*effect, at);
}

void HedgehogRunGame::OnSideClick() {
  sManager->CleanUp();
  if (sideClickSoundclip) sManager->Play(sideClickSoundclip);
}

// Stops the road so that the apple stays put while the figure walks to it.
void HedgehogRunGame::OnAppleFound() { mapTween.Kill(); }

void HedgehogRunGame::OnAppleCollect() {
  engine::Log::Info("GAME DONE!");
  if (levelFinishSoundclip) sManager->Play(levelFinishSoundclip);
  engine::SceneObject* fx = PlayEffect(finishEffect, {0, 0, 0});
  auto* done = fx ? fx->GetComponent<KivUtils::Events::ParticleSystemEvent>() : nullptr;
  if (!done) {
    // Without an effect that reports its end the game still ends, on the next frame.
    Invoke([this] { Die(); }, 0);
    return;
  }
  // The game ends only when the particle effect reports that it is done, which leaves the finish
  // effect time to play.
  Listen(*fx, done->ParticleSystemDone, [this](KivUtils::Events::ParticleSystemEvent*) { Die(); });
}

// Runs while the obstacle still exists, because the hedgehog destroys it after raising the event;
// its position can therefore place the explosion. The road then stands still until the hedgehog
// loads the scene again.
void HedgehogRunGame::OnHit(engine::Transform* obstaclePlace) {
  CountWrongChoice();
  if (badFXSoundclip) sManager->Play(badFXSoundclip);
  PlayEffect(hitEffect, hedgehog->transform().position());
  if (obstaclePlace) PlayEffect(explodeEffect, obstaclePlace->position());
  mapTween.Kill();
}

// Returns the nearest obstacle not yet passed and the one after it, either of which may be null.
// Needs hedgehog and obstacles to be set; both callers test that first.
std::pair<const engine::SceneObject*, const engine::SceneObject*> HedgehogRunGame::ObstaclesAhead() const {
  const engine::Vec3 me = hedgehog->transform().position();
  // Nearest first: they stand in the order they were placed.
  const engine::SceneObject* next = nullptr;
  for (const engine::Transform* t : obstacles->transform().children()) {
    // An obstacle that was hit stays in the list until the end of the frame and must not count as
    // ahead.
    if (t->sceneObject().destroyPending()) continue;
    // One counts as passed only when more than 1.5 behind. With the figure at x 0 and obstacles at
    // -2, -1 and 7, the pair is -1 and 7.
    if (t->position().x < me.x - 1.5f) continue;
    if (next) return {next, &t->sceneObject()};
    next = &t->sceneObject();
  }
  return {next, nullptr};
}

// Steers into the next obstacle on purpose, the mirror image of NextAutoPlayStep. One press moves
// one lane, so from lane -1 towards an obstacle in lane 1 it takes two calls, each pressing up.
AutoPlayStep HedgehogRunGame::WrongAutoPlayStep() const {
  if (ended() || !hedgehog || !hedgehog->TakesInput() || !obstacles) return AutoPlayStep::Wait("the hedgehog runs on");
  const engine::SceneObject* next = ObstaclesAhead().first;
  const engine::Vec3 me = hedgehog->transform().position();
  // Obstacles further than 6 ahead are left alone, so a decision concerns only the one coming up.
  if (!next || next->transform().position().x - me.x > 6) return AutoPlayStep::Wait("no obstacle near");
  const int lane = hedgehog->sideIndex;
  const int blocked = LaneOf(next->transform().position().y);
  if (lane == blocked) return AutoPlayStep::Wait("runs into " + next->name());
  return blocked > lane ? AutoPlayStep::Press(engine::KeyCode::UpArrow, "up, into " + next->name())
                        : AutoPlayStep::Press(engine::KeyCode::DownArrow, "down, into " + next->name());
}

AutoPlayStep HedgehogRunGame::NextAutoPlayStep() const {
  if (ended() || !hedgehog || !hedgehog->TakesInput() || !obstacles) return AutoPlayStep::Wait("the hedgehog runs on");
  const engine::Vec3 me = hedgehog->transform().position();
  const auto [next, after] = ObstaclesAhead();
  if (!next || next->transform().position().x - me.x > 6) return AutoPlayStep::Wait("no obstacle near");
  // sideIndex changes at the press, not when the tween arrives, so a lane change under way already
  // counts as done and isn't pressed again.
  const int lane = hedgehog->sideIndex;
  const int blocked = LaneOf(next->transform().position().y);
  if (lane != blocked) return AutoPlayStep::Wait("the lane is free");
  // 2 matches no lane, so with no further obstacle the choice from the middle falls to up.
  const int later = after ? LaneOf(after->transform().position().y) : 2;
  // A free neighbour lane, preferably not the lane of the obstacle after it.
  int target = lane == 1 ? 0 : lane == -1 ? 0 : (later == 1 ? -1 : 1);
  // From an outer lane the target is always the middle. From the middle it is down if the obstacle
  // after this one is in the top lane, otherwise up.
  return target > lane ? AutoPlayStep::Press(engine::KeyCode::UpArrow, "up, away from " + next->name())
                       : AutoPlayStep::Press(engine::KeyCode::DownArrow, "down, away from " + next->name());
}
