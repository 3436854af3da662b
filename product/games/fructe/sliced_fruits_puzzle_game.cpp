/*
 * Plays rounds in which a whole fruit is cut and its right half must be found among several slots.
 * ShowQuestion starts BuildPuzzle, which shows the whole fruit, deals the halves over several
 * frames and opens the answers itself at the end. Right moves the half into place, counts the
 * round and either starts Disappear, which leads to the next round, or ends the game. fruitIndex
 * is the shared state: a slot is right when it shows that kind.
 */
#include "product/games/fructe/sliced_fruits_puzzle_game.h"

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/render_tweens.h"
#include "engine/tween/tweens.h"
#include "framework/common/array_utils.h"

using KivUtils::Common::ArrayUtils;
using KivUtils::GameUtil::Randomizer;
using KivUtils::Visual::ObjectSequence;

// The strings are separate from the member names: "levelFinishClip" fills endGameFXClip, so
// renaming a member must not change its string.
void SlicedFruitsPuzzleGame::Describe(engine::Fields<SlicedFruitsPuzzleGame>& f) {
  f.Field("leftSlicedFruit", &SlicedFruitsPuzzleGame::leftSlicedFruit)
      .Field("rightSlicedFruits", &SlicedFruitsPuzzleGame::rightSlicedFruits)
      .Field("fruitsSecondParts", &SlicedFruitsPuzzleGame::fruitsSecondParts)
      .Field("wholeFruit", &SlicedFruitsPuzzleGame::wholeFruit)
      .Field("badEffect", &SlicedFruitsPuzzleGame::badEffect)
      .Field("fullEffect", &SlicedFruitsPuzzleGame::fullEffect)
      .Field("levelFinishClip", &SlicedFruitsPuzzleGame::endGameFXClip);
}

void SlicedFruitsPuzzleGame::SetUpGame() {
  if (!leftSlicedFruit) throw engine::InvalidOperationException("SlicedFruitsPuzzleGame needs leftSlicedFruit!");
  fruitRandom.emplace(0, static_cast<std::int32_t>(leftSlicedFruit->childCount()) - 1);
  fruitPositions.clear();
  // Taken before any slot moves. An empty slot still adds an entry, so the list stays as long as
  // rightSlicedFruits and BuildPuzzle can index both alike.
  for (const auto& slot : rightSlicedFruits) fruitPositions.push_back(slot ? slot->transform().position() : engine::Vec3{});
}

void SlicedFruitsPuzzleGame::ShowQuestion() { StartRoutine(BuildPuzzle()); }

engine::Routine SlicedFruitsPuzzleGame::BuildPuzzle() {
  // The fruit whole, growing in; then cut.
  leftSlicedFruit->sceneObject().SetActive(false);
  fruitIndex = fruitRandom->getRandom();
  shownFruits.push_back(fruitIndex);
  leftSlicedFruit->setCurrentChildIndex(fruitIndex);
  engine::Ref<engine::SceneObject> whole;
  if (wholeFruit) {
    whole = engine::Ref<engine::SceneObject>(engine::Instantiate(*wholeFruit));
    if (auto* seq = whole->GetComponent<ObjectSequence>()) seq->setCurrentChildIndex(fruitIndex);
    engine::tween::Scale(whole->transform(), 1.0f, 0.5f).From(0.0f).SetEase(engine::Ease::OutBack);
  }
  // The half-second growth falls within these two seconds, leaving the whole fruit still for about
  // a second and a half.
  co_yield engine::wait::Seconds{2};
  if (whole) {
    PlayEffect(goodEffect, whole->transform().position());
    engine::Destroy(whole.get());
  }
  leftSlicedFruit->sceneObject().SetActive(true);

  // The slots in a new order; one of them, drawn, holds the right half, the others other fruits.
  ArrayUtils::randomizeList(rightSlicedFruits);
  Randomizer slotRandom(rightSlicedFruits);
  const int r = slotRandom.getRandom();
  rightSlot = rightSlicedFruits[static_cast<std::size_t>(r)];
  rightSlot->setCurrentChildIndex(fruitIndex);
  otherFruitsRandom.emplace(0, static_cast<std::int32_t>(leftSlicedFruit->childCount()) - 1);
  // IsRight compares kinds, so another slot showing this fruit would count as right too. With 5
  // kinds and fruit 2, the others come from 0, 1, 3 and 4.
  otherFruitsRandom->randomRule->addBlock(fruitIndex);

  for (std::size_t i = 0; i < rightSlicedFruits.size(); ++i) {
    ObjectSequence* slot = rightSlicedFruits[i].get();
    if (!slot) continue;
    // The places keep their first order while the slots were shuffled, so place i takes whichever
    // slot is now at i. This also brings back the slot that Right moved away.
    slot->transform().SetPosition(fruitPositions[i]);
    slot->sceneObject().SetActive(true);
    if (static_cast<int>(i) != r) slot->setCurrentChildIndex(otherFruitsRandom->getRandom());
    // Read after the kind is set, otherwise it would be the picture of the round before. The
    // picture takes the taps, not the slot, which is why SlotOf climbs to the parent.
    engine::SceneObject* picture = slot->CurrentChild();
    if (picture) {
      MakeClickable(picture);
      if (auto* sprite = picture->GetComponent<engine::SpriteRenderer>())
        engine::tween::Fade(*sprite, 1.0f, 0.5f).From(0.0f);
    }
    // One slot per frame, so the halves start fading in one after another.
    co_yield engine::wait::NextFrame{};
  }
  OpenAnswers();
}

ObjectSequence* SlicedFruitsPuzzleGame::SlotOf(engine::SceneObject* picture) {
  if (!picture || !picture->transform().parent()) return nullptr;
  return picture->transform().parent()->sceneObject().GetComponent<ObjectSequence>();
}

bool SlicedFruitsPuzzleGame::IsRight(engine::SceneObject* picture) const {
  ObjectSequence* slot = SlotOf(picture);
  return slot && static_cast<int>(slot->CurrentChildIndex()) == fruitIndex;
}

engine::SceneObject* SlicedFruitsPuzzleGame::RightAnswer() const {
  for (const auto& slot : rightSlicedFruits)
    if (slot && slot->sceneObject().activeInHierarchy() && static_cast<int>(slot->CurrentChildIndex()) == fruitIndex)
      return slot->CurrentChild();
  return nullptr;
}

AutoPlayStep SlicedFruitsPuzzleGame::NextAutoPlayStep() const { return QuestionGame::NextAutoPlayStep(); }

// Expects a picture that IsRight accepts: the slot is used without a null check.
void SlicedFruitsPuzzleGame::Right(engine::SceneObject* picture) {
  ObjectSequence* slot = SlotOf(picture);
  canClick = false;
  engine::Log::Info("GOOD!");
  PlayGood();
  PlayEffect(goodEffect, slot->transform().position());
  const std::size_t kind = static_cast<std::size_t>(fruitIndex);
  // A kind without a target place keeps the slot where it is, and the move still completes and
  // carries the round on.
  const engine::Vec3 place = kind < fruitsSecondParts.size() && fruitsSecondParts[kind]
                                 ? fruitsSecondParts[kind]->transform().position()
                                 : slot->transform().position();
  engine::tween::Move(slot->transform(), place, 0.5f).SetEase(engine::Ease::OutExpo).OnComplete([this] {
    PlayEnd();
    WhenEffectDone(PlayEffect(fullEffect, {0, 0, 0}), [this] {
      // Counted here because CountsAsked is false. With toAsk 3, the first two rounds lead to
      // Disappear and the third, making asked 3, ends the game.
      ++asked;
      if (asked < toAsk) {
        StartRoutine(Disappear());
      } else {
        engine::Log::Info("END GAME GOOD!");
        Die();
      }
    });
  });
}

void SlicedFruitsPuzzleGame::Wrong(engine::SceneObject* picture) {
  CountWrongChoice();
  PlayBad();
  PlayEffect(badEffect, picture->transform().position());
  if (ObjectSequence* slot = SlotOf(picture)) slot->sceneObject().SetActive(false);
  alreadyClicked.emplace_back(picture);
  engine::Log::Info("BAD!");
}

// The fades all last half a second, so the left half's tween stands for the whole group. The next
// round is asked only after it, since BuildPuzzle changes the same slots.
engine::Routine SlicedFruitsPuzzleGame::Disappear() {
  engine::Tween leftFade;
  for (const auto& slot : rightSlicedFruits)
    if (slot && slot->CurrentChild())
      if (auto* sprite = slot->CurrentChild()->GetComponent<engine::SpriteRenderer>()) engine::tween::Fade(*sprite, 0.0f, 0.5f);
  if (engine::SceneObject* left = leftSlicedFruit->CurrentChild())
    if (auto* sprite = left->GetComponent<engine::SpriteRenderer>()) leftFade = engine::tween::Fade(*sprite, 0.0f, 0.5f);
  // Frame by frame: a waiting condition that holds the tween would be a temporary of the yield.
  do co_yield engine::wait::NextFrame{};
  while (leftFade.IsActive());
  co_yield engine::wait::NextFrame{};
  DoAsk();
}
