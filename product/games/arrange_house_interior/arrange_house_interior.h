#pragma once
// An object of the house stands in the middle and the voice asks where it goes ("Unde punem
// mașina?"); the child taps its room (garage, bathroom, bedroom, kitchen) and the object flies into
// it. Eight objects, each again only after every object of its kind.
#include <memory>
#include <optional>
#include <vector>

#include "framework/gameutil/randomizer.h"
#include "product/games/arrange_house_interior/rooms_definition.h"
#include "product/games/common/editor_arrays.h"
#include "product/games/common/question_game.h"

class ArrangeHouseInterior : public QuestionGame {
 public:
  ArrangeHouseInterior();

  // ---- set in the scene, one entry per object kind, in kind order ----
  std::shared_ptr<engine::Prefab> poofEffect;
  // The rooms, tapped to place the object.
  std::vector<engine::Ref<engine::SceneObject>> rooms;
  // Shows the asked kind; per kind a sequence of its objects, shown in the middle.
  engine::Ref<KivUtils::Visual::ObjectSequence> itemType;
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> items;
  // Per kind, the room's own copy of each object (hidden until placed).
  std::vector<GameObjectArray> roomItems;
  std::vector<RoomsDefinition> roomsDefinitions;

  // ---- state ----
  int itemTypeIndex = -1;
  int itemIndex = -1;
  // The scene object of the asked object (in the middle).
  engine::SceneObject* askedItem() const;

  static void Describe(engine::Fields<ArrangeHouseInterior>& f);

 protected:
  void SetUpGame() override;
  void ShowQuestion() override;
  void PlayQuestion() override;
  bool IsRight(engine::SceneObject* picture) const override;
  engine::SceneObject* RightAnswer() const override;
  std::string QuestionClip() const override;
  void Right(engine::SceneObject* picture) override;
  void Celebrate(engine::SceneObject* picture) override;
  void End() override;
  void Relisten(engine::SceneObject* target, KivUtils::Events::MouseEventType type) override;

 private:
  std::optional<KivUtils::GameUtil::Randomizer> rndItemType_;
  std::vector<KivUtils::GameUtil::Randomizer> rndItems_;
  std::shared_ptr<KivUtils::Sound::SoundClip> itemClip_;
};
ENGINE_COMPONENT(ArrangeHouseInterior, QuestionGame)
