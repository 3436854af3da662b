/*
 * Asks where an object of the house belongs and flies it into the tapped room when the answer is
 * right. ShowQuestion draws a kind and then an object of that kind, Right and Celebrate take over
 * after a correct tap, and QuestionDone is called once the poof effect has finished. The two
 * indices tie everything together: itemTypeIndex selects from rooms, items, roomItems and
 * roomsDefinitions alike, so these lists must keep the same kind order. itemIndex likewise means
 * the same object in a kind's children and in its roomItems array.
 */
#include "product/games/arrange_house_interior/arrange_house_interior.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"

using GameArrays::At;
using GameArrays::Entry;
using KivUtils::Events::MouseEventType;
using KivUtils::GameUtil::Randomizer;
using KivUtils::Visual::ObjectSequence;

ArrangeHouseInterior::ArrangeHouseInterior() {
  toAsk = 8;
  moveTime = 0.5f;
}

void ArrangeHouseInterior::Describe(engine::Fields<ArrangeHouseInterior>& f) {
  f.Field("poofEffect", &ArrangeHouseInterior::poofEffect)
      .Field("rooms", &ArrangeHouseInterior::rooms)
      .Field("itemType", &ArrangeHouseInterior::itemType)
      .Field("items", &ArrangeHouseInterior::items)
      .Field("roomItems", &ArrangeHouseInterior::roomItems)
      .Field("roomsDefinitions", &ArrangeHouseInterior::roomsDefinitions);
}

void ArrangeHouseInterior::SetUpGame() {
  rndItemType_.emplace(items, true);
  // One randomizer per kind, in the order of items, because ShowQuestion picks from this list by
  // itemTypeIndex; clearing it first keeps that match if set-up runs again.
  rndItems_.clear();
  for (std::size_t k = 0; k < items.size(); ++k) rndItems_.emplace_back(At(items, k, "items").children, true);
  for (std::size_t r = 0; r < rooms.size(); ++r) MakeClickable(&At(rooms, r, "rooms"));
}

engine::SceneObject* ArrangeHouseInterior::askedItem() const {
  // Both indices are -1 until the first question is shown, so callers must expect null here.
  if (itemTypeIndex < 0 || itemIndex < 0) return nullptr;
  return &At(At(items, itemTypeIndex, "items").children, itemIndex, "items.children");
}

void ArrangeHouseInterior::ShowQuestion() {
  itemTypeIndex = rndItemType_->getRandom();
  if (itemType) itemType->setCurrentChildIndex(itemTypeIndex);
  ObjectSequence& kind = At(items, itemTypeIndex, "items");
  itemIndex = Entry(rndItems_, itemTypeIndex, "items").getRandom();
  kind.setCurrentChildIndex(itemIndex);
  engine::SceneObject* item = askedItem();
  if (!item) throw engine::NullReferenceException("items[" + std::to_string(itemTypeIndex) + "] has no object " +
                                                  std::to_string(itemIndex) + ".");
  // Back in the middle, as it was before it flew into its room.
  item->SetActive(true);
  // Celebrate left a placed object at half scale in its room and inactive, so a second showing has
  // to undo all three.
  item->transform().SetLocalScale({1, 1, 1});
  item->transform().SetLocalPosition({0, 0, 0});
  engine::Log::Info("Item asked: " + item->name());
  // Dropped before the search, or an object without a clip of its own would be asked with the
  // previous object's voice.
  itemClip_.reset();
  for (const auto& clip : Entry(roomsDefinitions, itemTypeIndex, "roomsDefinitions").Clips) {
    if (clip && clip->name == item->name()) {
      itemClip_ = sManager->addSound(clip);
      break;
    }
  }
  if (!itemClip_) engine::Log::Warning("No clip named " + item->name() + " among the room's clips.");
}

std::string ArrangeHouseInterior::QuestionClip() const {
  engine::SceneObject* item = askedItem();
  return item ? item->name() : std::string();
}

void ArrangeHouseInterior::PlayQuestion() {
  if (!sManager || !itemClip_) return;
  sManager->StopAll();
  sManager->CleanUp();
  sManager->Play(itemClip_);
}

void ArrangeHouseInterior::Relisten(engine::SceneObject*, MouseEventType type) {
  // A tap while the clip still plays is ignored rather than restarting it. Testing itemClip_ first
  // also covers sManager, since a clip is obtained only through it.
  if (type != MouseEventType::CLICK || !canClick || !itemClip_ || sManager->IsPlaying(itemClip_)) return;
  PlayQuestion();
}

engine::SceneObject* ArrangeHouseInterior::RightAnswer() const {
  if (itemTypeIndex < 0) return nullptr;
  return &At(rooms, itemTypeIndex, "rooms");
}

bool ArrangeHouseInterior::IsRight(engine::SceneObject* picture) const { return picture && picture == RightAnswer(); }

void ArrangeHouseInterior::Right(engine::SceneObject* picture) {
  // Cuts off the spoken question so that it does not run into the sounds of the answer.
  if (sManager) sManager->StopAll();
  QuestionGame::Right(picture);
}

void ArrangeHouseInterior::Celebrate(engine::SceneObject*) {
  engine::SceneObject* item = askedItem();
  engine::SceneObject& copy = At(Entry(roomItems, itemTypeIndex, "roomItems").array, itemIndex, "roomItems.array");
  // Held as Ref and tested again in the callback, which runs moveTime seconds later.
  engine::Ref<engine::SceneObject> moving(item), placed(&copy);
  // Shrinking and flying share moveTime and so end together; the move alone carries the callback,
  // which keeps the swap to a single run.
  engine::tween::Scale(item->transform(), 0.5f, moveTime).SetEase(engine::Ease::Linear);
  engine::tween::Move(item->transform(), copy.transform().position(), moveTime)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this, moving, placed] {
        if (!placed) return;
        placed->SetActive(true);
        if (moving) moving->SetActive(false);
        PlayEnd();
        WhenEffectDone(PlayEffect(poofEffect, placed->transform().position()), [this] { QuestionDone(); });
      });
}

void ArrangeHouseInterior::End() {
  // The last object is in its room: the game ends without a further effect.
  if (ended() || phase == Phase::Ending) return;
  canClick = false;
  // Set before Die, so a repeated call stops at the check above.
  phase = Phase::Ending;
  engine::Log::Info("END GAME GOOD!");
  Die();
}
