#pragma once
// Complete the row: a row of equal toys with its last one missing, and choices below; exactly one
// choice is the toy of the row in the same colouring, one the same toy in the other colouring, the
// others other toys in the colouring not asked. The right toy flies into the gap. Nothing is spoken.
// Five rows.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "framework/gameutil/randomizer.h"
#include "framework/visual/object_sequence.h"
#include "product/games/common/question_game.h"

class FindTheMissingOne : public QuestionGame {
 public:
  // ---- set in the scene ----
  // The row and the choices, sequences over the same toy pictures: children 2k and 2k + 1 are toy k in
  // its two colourings.
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> upToys;
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> downToys;
  // Points at the gap.
  engine::Ref<engine::SceneObject> arrow;

  // ---- state, readable by anyone ----
  // The toy of the row (an even picture index) and its colouring (0 or 1).
  int upToyIndex = -1;
  int coloredIndex = 0;
  int correctDownToyIndex = -1;
  // The choice showing the row's toy in the other colouring.
  int decoyDownToyIndex = -1;
  KivUtils::GameUtil::Randomizer rndToy;
  KivUtils::GameUtil::Randomizer rndBadToy;
  std::vector<engine::Vec3> downPositions;

  FindTheMissingOne() { toAsk = 5; moveTime = 0.6f; }

  void Right(engine::SceneObject* picture) override;
  static void Describe(engine::Fields<FindTheMissingOne>& f);

 protected:
  void SetUpGame() override;
  void ShowQuestion() override;
  bool IsRight(engine::SceneObject* picture) const override;
  engine::SceneObject* RightAnswer() const override;
  void NextQuestion() override;

 private:
  int Pairs() const;
  void Arrived(KivUtils::Visual::ObjectSequence* toy);
};
ENGINE_COMPONENT(FindTheMissingOne, QuestionGame)
