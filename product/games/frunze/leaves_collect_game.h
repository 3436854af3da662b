#pragma once
// Autumn leaves: yellow and red leaves drift along two paths, two at a time; a voice asks for one
// colour. A leaf of that colour jumps into its box, one of the other colour bursts. Five leaves of the
// first colour, then five of the other, then the end.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "framework/gameutil/randomizer.h"
#include "framework/visual/object_sequence.h"
#include "product/games/common/question_game.h"
#include "product/games/frunze/leaves.h"

class LeavesCollectGame : public QuestionGame {
 public:
  // The share of spawned leaves that have the asked colour.
  static constexpr float kAskedColourShare = 0.65f;

  // ---- set in the scene ----
  std::shared_ptr<engine::Prefab> badEffect;
  // Played when a colour is complete.
  std::shared_ptr<engine::Prefab> particleSystem;
  std::vector<engine::Vec3> path1;
  std::vector<engine::Vec3> path2;
  // One background per colour.
  engine::Ref<KivUtils::Visual::ObjectSequence> background;
  engine::Ref<engine::SceneObject> yellowBox;
  engine::Ref<engine::SceneObject> redBox;
  std::shared_ptr<engine::Prefab> leavesTemplate;
  // Seconds between two pairs of leaves, and a leaf's time along its path.
  float spawnRepeatTime = 1.5f;
  float pathTime = 7;
  int levelLeavesCount = 5;

  // ---- state ----
  std::optional<KivUtils::GameUtil::Randomizer> taskRandom;
  std::optional<KivUtils::GameUtil::Randomizer> leavesRandom;
  engine::Ref<engine::SceneObject> currentBox;
  LeavesType leavesType = LeavesType::YELLOW;
  int leavesCount = 0;
  bool taskChanged = false;
  bool isGameFinished = false;
  std::vector<engine::Ref<Leaves>> spawnedLeaves;
  // Every leaf spawned: its colour and the colour asked when it came (for tests of the mix).
  struct Spawned {
    LeavesType colour;
    LeavesType asked;
  };
  std::vector<Spawned> spawnLog;
  // The right leaves counted per task, in task order.
  std::vector<int> countedPerTask;

  void OnLeafClick(LeavesType type, Leaves* leaf);
  void OnLeafLanded();
  void Relisten(engine::SceneObject* target, KivUtils::Events::MouseEventType type) override;
  // A live, clickable leaf of the asked colour (or, asked = false, of the other) on screen; null when none.
  Leaves* CatchableLeaf(bool asked = true) const;

  AutoPlayStep NextAutoPlayStep() const override;
  // A leaf of the other colour on screen.
  AutoPlayStep WrongAutoPlayStep() const override;

  static void Describe(engine::Fields<LeavesCollectGame>& f);

 protected:
  void SetUpGame() override;
  void ShowQuestion() override;
  void PlayQuestion() override;
  bool IsRight(engine::SceneObject*) const override { return false; }
  std::string QuestionClip() const override;

 private:
  engine::Routine Spawning();
  void Spawn(const std::vector<engine::Vec3>& path);
};
ENGINE_COMPONENT(LeavesCollectGame, QuestionGame)
