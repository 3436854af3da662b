#pragma once
// Dress a child garment by garment: the voice names the next garment on the child, the child taps it
// among the loose ones, and it goes on; a garment tapped out of order stays off. Sets come in pairs of
// alternatives (0 and 1, 2 and 3: the same child in summer and in winter), and each game dresses one
// child of each pair, in random order.
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "framework/gameutil/randomizer.h"
#include "framework/visual/object_sequence.h"
#include "product/games/common/editor_arrays.h"
#include "product/games/common/question_game.h"

class DressTheChildren : public QuestionGame {
 public:
  // ---- set in the scene ----
  // The sets, each a child with its garments.
  engine::Ref<KivUtils::Visual::ObjectSequence> set;
  // Per set: the loose garments to tap, and the same garments on the child in dressing order (hidden
  // until put on). A loose garment is named like its copy on the child; the voice clips too.
  std::vector<GameObjectArray> cloths;
  std::vector<GameObjectArray> childCloths;

  // ---- state, readable by anyone ----
  int setIndex = -1;
  int clothIndex = 0;
  KivUtils::GameUtil::Randomizer rndSet;
  std::string lastSoundName;

  // The garment on the child asked now (null when none).
  engine::SceneObject* AskedCloth() const;

  void Right(engine::SceneObject* picture) override;
  static void Describe(engine::Fields<DressTheChildren>& f);

 protected:
  void SetUpGame() override;
  void ShowQuestion() override;
  bool IsRight(engine::SceneObject* picture) const override;
  engine::SceneObject* RightAnswer() const override;
  std::string QuestionClip() const override { return lastSoundName; }
  bool HasNextQuestion() const override;
  void NextQuestion() override;

 private:
  void AskCloth();
};
ENGINE_COMPONENT(DressTheChildren, QuestionGame)
