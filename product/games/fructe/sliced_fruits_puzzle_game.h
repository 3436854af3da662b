#pragma once
// Sliced fruits: a fruit is shown whole, then cut; the child finds the right half that completes the
// left one among several right halves. No question is spoken; each fruit of a game is a different one.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "framework/gameutil/randomizer.h"
#include "framework/visual/object_sequence.h"
#include "product/games/common/question_game.h"

class SlicedFruitsPuzzleGame : public QuestionGame {
 public:
  // ---- set in the scene ----
  // The left half, one child per fruit kind.
  engine::Ref<KivUtils::Visual::ObjectSequence> leftSlicedFruit;
  // The right-half slots, each over the same kinds.
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> rightSlicedFruits;
  // Per kind, where the right half completes the fruit.
  std::vector<engine::Ref<engine::SceneObject>> fruitsSecondParts;
  // The whole fruits, in the same kind order.
  std::shared_ptr<engine::Prefab> wholeFruit;
  std::shared_ptr<engine::Prefab> badEffect;
  std::shared_ptr<engine::Prefab> fullEffect;

  // ---- state ----
  std::optional<KivUtils::GameUtil::Randomizer> fruitRandom;
  std::optional<KivUtils::GameUtil::Randomizer> otherFruitsRandom;
  // The slots' places at start, in slot order.
  std::vector<engine::Vec3> fruitPositions;
  // The kind of the current fruit (-1 before the first).
  int fruitIndex = -1;
  // The slot that holds the right half this round.
  engine::Ref<KivUtils::Visual::ObjectSequence> rightSlot;
  // Fruits shown so far, in order.
  std::vector<int> shownFruits;

  AutoPlayStep NextAutoPlayStep() const override;
  void Right(engine::SceneObject* picture) override;
  void Wrong(engine::SceneObject* picture) override;

  static void Describe(engine::Fields<SlicedFruitsPuzzleGame>& f);

 protected:
  void SetUpGame() override;
  void ShowQuestion() override;
  bool IsRight(engine::SceneObject* picture) const override;
  engine::SceneObject* RightAnswer() const override;
  bool CountsAsked() const override { return false; }
  bool OpensWhenShown() const override { return false; }

 private:
  engine::Routine BuildPuzzle();
  engine::Routine Disappear();
  static KivUtils::Visual::ObjectSequence* SlotOf(engine::SceneObject* picture);
};
ENGINE_COMPONENT(SlicedFruitsPuzzleGame, QuestionGame)
