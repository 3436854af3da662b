/*
 * Runs a picture-matching game in which a blackened big head must be matched to one of several
 * small heads. SetUpGame stores where the heads belong and moves them out of view; ShowQuestion
 * then draws a character and an emotion, deals faces to the small heads and flies everything in.
 * Answers open only when the big head's move completes. The indexes drawn there are what
 * QuestionClip, RightAnswer and MarkWrong read later, and NextQuestion sends the small heads away
 * before asking again.
 */
#include "product/games/choose_emotions/choose_emotions.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "framework/visual/kiv_grayscale.h"

using GameArrays::At;
using GameArrays::Entry;
using KivUtils::GameUtil::Randomizer;
using KivUtils::Visual::KIVGrayscale;
using KivUtils::Visual::ObjectSequence;

ChooseEmotions::ChooseEmotions() {
  toAsk = 4;
  moveTime = 0.7f;
}

void ChooseEmotions::Describe(engine::Fields<ChooseEmotions>& f) {
  f.Field("bigEffect", &ChooseEmotions::bigEffect)
      .Field("bigHead", &ChooseEmotions::bigHead)
      .Field("bigHeadChildren", &ChooseEmotions::bigHeadChildren)
      .Field("smallHeads", &ChooseEmotions::smallHeads)
      .Field("smallChildrenHeads", &ChooseEmotions::smallChildrenHeads)
      .Field("defaultMaterial", &ChooseEmotions::defaultMaterial);
}

// Both indexes are checked, so a missing list, a missing entry or an empty reference throws an
// error that names the field.
ObjectSequence& ChooseEmotions::Emotions(int smallHead, int character) const {
  return At(Entry(smallChildrenHeads, smallHead, "smallChildrenHeads").array, character, "smallChildrenHeads.array");
}

// Gives null when the sequence has no current child or that child carries no renderer, so callers
// must test the result.
engine::SpriteRenderer* ChooseEmotions::ShownFace(ObjectSequence& emotions) const {
  engine::SceneObject* face = emotions.CurrentChild();
  return face ? face->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr;
}

void ChooseEmotions::SetUpGame() {
  ObjectSequence& big = *bigHead;
  rndHead_.emplace(0, static_cast<int>(big.childCount()) - 1, true);
  // Emotions are drawn from the first character's list but used for whichever character is asked,
  // so the characters need equally long lists in the same order.
  rndHeadChildren_.emplace(At(bigHeadChildren, 0, "bigHeadChildren").children, true);
  rndSmallHead_.emplace(smallHeads, true);
  smallHeadPlaces_.clear();
  for (std::size_t i = 0; i < smallHeads.size(); ++i) {
    ObjectSequence& head = At(smallHeads, i, "smallHeads");
    engine::Transform& t = head.transform();
    // The place must be stored before the head is moved off screen, because ShowQuestion flies it
    // back to exactly this position.
    smallHeadPlaces_.push_back(t.position());
    MakeClickable(&head);
    t.SetPosition({kOffScreenX, t.position().y, t.position().z});
  }
  // The value -1 marks a head that has not been given a face yet; ShowQuestion and MarkWrong skip
  // such heads.
  shownCharacter.assign(smallHeads.size(), -1);
  shownEmotion.assign(smallHeads.size(), -1);
  engine::Transform& bt = big.transform();
  bigHeadPlace_ = bt.position();
  bt.SetPosition({bt.position().x, kBelowScreenY, bt.position().z});
}

// Colours the renderers of all characters and emotions, not just the shown face, so the tint does
// not depend on which child is current.
void ChooseEmotions::TintBigHead(engine::Color c) {
  for (auto* r : bigHead->sceneObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) r->color = c;
}

// Records what the head shows as well as switching it, since the grey handling finds the face
// again through these two lists.
void ChooseEmotions::ShowOnSmallHead(int smallHead, int character, int emotion) {
  At(smallHeads, smallHead, "smallHeads").setCurrentChildIndex(character);
  Emotions(smallHead, character).setCurrentChildIndex(emotion);
  shownCharacter[smallHead] = character;
  shownEmotion[smallHead] = emotion;
}

void ChooseEmotions::ShowQuestion() {
  ObjectSequence& big = *bigHead;
  bigHeadIndex = rndHead_->getRandom();
  big.setCurrentChildIndex(bigHeadIndex);
  goodChildHeadIndex = rndHeadChildren_->getRandom();
  ObjectSequence& bigEmotions = At(bigHeadChildren, bigHeadIndex, "bigHeadChildren");
  bigEmotions.setCurrentChildIndex(goodChildHeadIndex);
  // A silhouette: the shown face tinted black.
  TintBigHead(engine::Color(0, 0, 0, 1));
  engine::SceneObject* character = big.CurrentChild();
  engine::SceneObject* emotion = bigEmotions.CurrentChild();
  engine::Log::Info("asked: " + (character ? character->name() : std::string("?")) + " " +
                    (emotion ? emotion->name() : std::string("?")));

  // The first draw becomes the right answer; the two draws after it supply the wrong faces.
  correctHeadIndex = rndSmallHead_->getRandom();
  ShowOnSmallHead(correctHeadIndex, bigHeadIndex, goodChildHeadIndex);
  // The same character with an emotion of the other pair.
  const int otherPair = goodChildHeadIndex < 2 ? engine::Random::Range(2, 4) : engine::Random::Range(0, 2);
  // With emotion 1 asked, the draw above gives 2 or 3; with emotion 3 asked, it gives 0 or 1. The
  // call after this one uses 1 - bigHeadIndex, which turns 0 into 1 and 1 into 0 and so relies on
  // there being exactly two characters.
  ShowOnSmallHead(rndSmallHead_->getRandom(), bigHeadIndex, otherPair);
  // The other character, any emotion.
  ShowOnSmallHead(rndSmallHead_->getRandom(), 1 - bigHeadIndex, engine::Random::Range(0, 4));

  for (std::size_t i = 0; i < smallHeads.size(); ++i) {
    ObjectSequence& head = At(smallHeads, i, "smallHeads");
    // Without this test, -1 would turn into a huge unsigned index and the checked lookup would
    // throw.
    if (shownCharacter[i] >= 0) {
      // A face greyed in an earlier question is coloured again when it is shown.
      engine::SpriteRenderer* face = ShownFace(Emotions(static_cast<int>(i), shownCharacter[i]));
      if (face) {
        if (auto* grey = face->sceneObject().GetComponent<KIVGrayscale>()) {
          face->SetMaterial(defaultMaterial);
          // Removed at once rather than later, so that MarkWrong finds no old marker and can grey
          // this face again in the same question.
          engine::DestroyImmediate(grey);
        }
      }
    }
    // Heads still leaving are sent off screen at once, so that they come back from there.
    engine::tween::Kill(head.transform(), true);
    engine::tween::Move(head.transform(), smallHeadPlaces_[i], moveTime).SetEase(engine::Ease::Linear);
  }
  engine::tween::Kill(big.transform(), true);
  // The big head starts below the screen only for the first question. Later it is already in
  // place, and the tween merely holds the answers back for moveTime.
  engine::tween::Move(big.transform(), bigHeadPlace_, moveTime).SetEase(engine::Ease::Linear).OnComplete([this] {
    // Any small head may take part in the next question.
    rndSmallHead_->randomRule->Reset();
    OpenAnswers();
  });
}

// The emotion index counts from 0 and the clip names from 1: character 0 with emotion 2 gives
// "kemi_3". Before the first question the name is empty.
std::string ChooseEmotions::QuestionClip() const {
  if (bigHeadIndex < 0) return {};
  return std::string(bigHeadIndex == 0 ? "kemi_" : "dumo_") + std::to_string(goodChildHeadIndex + 1);
}

// The null test matters because RightAnswer can be null too, and two nulls would otherwise count
// as a match.
bool ChooseEmotions::IsRight(engine::SceneObject* picture) const { return picture && picture == RightAnswer(); }

engine::SceneObject* ChooseEmotions::RightAnswer() const {
  if (correctHeadIndex < 0 || correctHeadIndex >= static_cast<int>(smallHeads.size())) return nullptr;
  ObjectSequence* head = smallHeads[correctHeadIndex].get();
  return head ? &head->sceneObject() : nullptr;
}

// A picture that is not one of the small heads matches nothing and is ignored.
void ChooseEmotions::MarkWrong(engine::SceneObject* picture) {
  for (std::size_t i = 0; i < smallHeads.size(); ++i) {
    if (!smallHeads[i] || &smallHeads[i]->sceneObject() != picture || shownCharacter[i] < 0) continue;
    engine::SpriteRenderer* face = ShownFace(Emotions(static_cast<int>(i), shownCharacter[i]));
    // One marker a picture.
    if (face && !face->sceneObject().GetComponent<KIVGrayscale>()) face->sceneObject().AddComponent<KIVGrayscale>();
  }
}

void ChooseEmotions::Celebrate(engine::SceneObject* picture) {
  PlayEffect(bigEffect, bigHead->transform().position());
  TintBigHead(engine::Color::White());
  QuestionGame::Celebrate(picture);
}

// The heads leave after 1.5 s and need moveTime, 0.7 s by default, so they would arrive at 2.2 s,
// while the next question starts at 2.0 s. That overlap is why ShowQuestion finishes running
// tweens before starting its own.
void ChooseEmotions::NextQuestion() {
  for (auto& ref : smallHeads) {
    if (!ref) continue;
    engine::Transform& t = ref->transform();
    engine::tween::MoveX(t, kOffScreenX, moveTime).SetEase(engine::Ease::Linear).SetDelay(1.5f);
  }
  Invoke([this] { DoAsk(); }, 2.0f);
}
