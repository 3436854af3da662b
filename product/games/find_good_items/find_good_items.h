#pragma once
// A scene with six things in it and a voice that names a kind ("Găsește toate fructele!"): the child
// taps every thing of that kind; a found thing gets a dark outline. When all are found the others go,
// the set's shape (a sun, a star) appears, and the next set follows. Each set once.
#include <memory>
#include <optional>
#include <vector>

#include "framework/gameutil/randomizer.h"
#include "product/games/common/editor_arrays.h"
#include "product/games/common/question_game.h"

class FindGoodItems : public QuestionGame {
 public:
  // ---- set in the scene ----
  // The sets; per set its good and bad slots (each a sequence over the kinds, each kind a sequence over
  // its pictures) and the shape shown when the set is solved. The voice clips follow the kind order.
  engine::Ref<KivUtils::Visual::ObjectSequence> set;
  std::vector<ObjectSequenceArray> goodItems;
  std::vector<ObjectSequenceArray> badItems;
  std::vector<engine::Ref<engine::SceneObject>> shapes;

  // ---- state ----
  int setIndex = -1;
  int goodItemTypeIndex = -1;
  int goodItemsFound = 0;
  // Per good slot of the shown set: found already.
  std::vector<bool> found;
  // Per bad slot of the shown set: the kind it shows (never the asked one).
  std::vector<int> badKinds;
  int kindCount() const { return kinds_; }

  static void Describe(engine::Fields<FindGoodItems>& f);

  void Tapped(engine::SceneObject* picture, KivUtils::Events::MouseEventType type) override;

 protected:
  void SetUpGame() override;
  void ShowQuestion() override;
  bool IsRight(engine::SceneObject* picture) const override;
  engine::SceneObject* RightAnswer() const override;
  std::string QuestionClip() const override;
  bool CountsAsked() const override { return false; }
  bool RelistenWhilePlaying() const override { return false; }
  bool HasNextQuestion() const override;
  void End() override;

 private:
  int GoodSlot(const engine::SceneObject* picture) const;
  int BadSlot(const engine::SceneObject* picture) const;
  // A kind other than the asked one; the randomizer's reset bounds the draws.
  int DrawBadKind();
  int DrawPicture(int kind);
  void ShowInSlot(KivUtils::Visual::ObjectSequence& slot, int kind);
  void SetSolved(engine::SceneObject* lastFound);

  int kinds_ = 0;
  std::optional<KivUtils::GameUtil::Randomizer> rndSet_, rndItemType_, rndBadItemType_;
  std::vector<KivUtils::GameUtil::Randomizer> rndPictures_;
};
ENGINE_COMPONENT(FindGoodItems, QuestionGame)
