#pragma once
// Build a tower block by block: the voice names each block by size and colour, the child taps the
// chooser of that size in that colour, and the block falls into place. The first five blocks ask only
// the size (two choosers, both in the block's colour); from the sixth on four choosers ask size and
// colour. A wrong chooser hides until the next block. One tower a game.
#include <map>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "framework/gameutil/randomizer.h"
#include "framework/visual/object_sequence.h"
#include "product/games/common/editor_arrays.h"
#include "product/games/common/question_game.h"

class BuildATower : public QuestionGame {
 public:
  static constexpr int kSizeOnlyBlocks = 5;
  // The voice clips in the order the choosers' colours are read: big red, blue, green, yellow, then small.
  static const std::vector<std::string> soundsOriginal;

  // ---- set in the scene ----
  // The towers; each block is a sequence over the four colours and is named like the chooser of its
  // size ("Big" or "Small": a block is big when its name contains "big" in any case).
  engine::Ref<KivUtils::Visual::ObjectSequence> sets;
  // Per tower, its blocks from the bottom up.
  std::vector<ObjectSequenceArray> setBlocks;
  // Four choosers over the same colours: 0 and 2 big, 1 and 3 small; colours red, blue, green, yellow.
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> blocksToClick;
  // One a tower, shown when it is finished.
  std::vector<engine::Ref<engine::SceneObject>> flags;

  // ---- state, readable by anyone ----
  int setIndex = -1;
  int blockIndex = 0;
  KivUtils::GameUtil::Randomizer rndSet;
  KivUtils::GameUtil::Randomizer rndBlock;
  // Chooser name + " - " + colour name -> voice clip name.
  std::map<std::string, std::string> shapeSoundsMap;
  // The key of the block asked now.
  std::string askedShape;
  // The choosers' own x, where they slide in to, and their own y.
  std::vector<float> chooserX;
  std::vector<float> chooserY;

  // The current block (null before the tower starts or after it is done).
  KivUtils::Visual::ObjectSequence* CurrentBlock() const;
  static bool IsBig(const std::string& name);
  // Whether a chooser still slides in.
  bool ChoosersMoving() const;

  // Taps the chooser of the block's size in its colour once the choosers stand still.
  AutoPlayStep NextAutoPlayStep() const override;

  static void Describe(engine::Fields<BuildATower>& f);

 protected:
  void SetUpGame() override;
  void ShowQuestion() override;
  bool IsRight(engine::SceneObject* picture) const override;
  engine::SceneObject* RightAnswer() const override;
  std::string QuestionClip() const override;
  bool HasNextQuestion() const override;
  void NextQuestion() override;
  void MarkWrong(engine::SceneObject* picture) override;
  void Celebrate(engine::SceneObject* picture) override;
  void End() override;

 private:
  const std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>>& Blocks() const;
  static std::string ColourName(KivUtils::Visual::ObjectSequence& s);
};
ENGINE_COMPONENT(BuildATower, QuestionGame)
