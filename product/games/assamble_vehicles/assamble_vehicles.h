#pragma once
// Join the halves of the named vehicle: three left and three right halves, one left and one right
// belonging to the vehicle asked; the child selects one half a side (a highlight frame shows it, a
// second tap takes it back), and both are judged once each side has one. The right pair flies together
// into the whole vehicle; a wrong pair is let go. Five vehicles.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "framework/gameutil/randomizer.h"
#include "framework/visual/object_sequence.h"
#include "product/games/common/question_game.h"

class AssambleVehicles : public QuestionGame {
 public:
  // ---- set in the scene ----
  // The whole vehicles, one child per vehicle; a child's name is the name of its voice clip.
  engine::Ref<KivUtils::Visual::ObjectSequence> fullVehicle;
  // Equally many slots a side, each a sequence over the same vehicles; each shown half has its
  // highlight frame as its first child.
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> leftVehicles;
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> rightVehicles;
  engine::Color BorderColor = engine::Color::White();
  std::shared_ptr<engine::Prefab> poofEffect;

  // ---- state, readable by anyone ----
  int vehicleIndex = -1;
  int leftCorrectIndex = -1;
  int rightCorrectIndex = -1;
  KivUtils::GameUtil::Randomizer rndVehicle;
  KivUtils::GameUtil::Randomizer rndBadVehicle;
  std::vector<engine::Vec3> leftPositions;
  std::vector<engine::Vec3> rightPositions;
  engine::Ref<KivUtils::Visual::ObjectSequence> leftVehicleClicked;
  engine::Ref<KivUtils::Visual::ObjectSequence> rightVehicleClicked;

  AssambleVehicles() { toAsk = 5; moveTime = 0.6f; }

  // A tap on a half selects it on its side, or takes the selection back.
  void Tapped(engine::SceneObject* half, KivUtils::Events::MouseEventType type) override;
  // The highlight frame of the half a slot shows (null when it has none).
  static engine::SceneObject* FrameOf(KivUtils::Visual::ObjectSequence& slot);

  // Selects the left half of the vehicle, then the right one.
  AutoPlayStep NextAutoPlayStep() const override;
  // A pair that does not make the vehicle: another left half, or the right one's neighbour.
  AutoPlayStep WrongAutoPlayStep() const override;

  static void Describe(engine::Fields<AssambleVehicles>& f);

 protected:
  void SetUpGame() override;
  void ShowQuestion() override;
  bool IsRight(engine::SceneObject* picture) const override;
  std::string QuestionClip() const override;
  void NextQuestion() override;

 private:
  void Select(engine::Ref<KivUtils::Visual::ObjectSequence>& selected, KivUtils::Visual::ObjectSequence* half);
  void Judge();
  void Joined();
  void ClearSelections();
  // The checks that keep the question's draws finite; each failure names the missing data.
  void CheckData() const;
};
ENGINE_COMPONENT(AssambleVehicles, QuestionGame)
