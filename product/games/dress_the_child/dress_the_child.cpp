/*
 * Steps through the garment sets with setIndex as the current step and selectIndex as the choice
 * on show. Arrow taps change selectIndex; OK counts as the right answer and copies that choice to
 * the picture on the child. Right moves setIndex on before calling QuestionDone, so
 * HasNextQuestion, NextQuestion and End all see the index of the step that follows.
 */
#include "product/games/dress_the_child/dress_the_child.h"

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

using engine::SceneObject;
using KivUtils::Events::MouseEventType;
using KivUtils::Visual::ObjectSequence;

void DressTheChild::Describe(engine::Fields<DressTheChild>& f) {
  f.Field("sets", &DressTheChild::sets)
      .Field("items", &DressTheChild::items)
      .Field("itemsOnChild", &DressTheChild::itemsOnChild)
      .Field("numbers", &DressTheChild::numbers)
      .Field("arrows", &DressTheChild::arrows)
      .Field("okButton", &DressTheChild::okButton)
      .Field("clickFXClip", &DressTheChild::clickFXClip)
      .Field("poofEffect", &DressTheChild::poofEffect);
}

// The parallel lists are checked once here, because the later steps index them by setIndex without
// checks. Only numbers may be longer than sets. The sizes are compared first, so the loop cannot
// read past an end.
void DressTheChild::SetUpGame() {
  const std::size_t steps = sets.size();
  bool complete = steps > 0 && items.size() == steps && itemsOnChild.size() == steps && numbers.size() >= steps && okButton;
  for (std::size_t i = 0; complete && i < steps; ++i)
    complete = sets[i] && items[i] && !items[i]->children.empty() && itemsOnChild[i] && numbers[i];
  if (!complete) throw engine::InvalidOperationException("DressTheChild needs per step its set, choices, picture on the child and number, and an OK button!");
  if (clickFXClip) clickFXSoundclip = sManager->addSound(clickFXClip, KivUtils::Sound::SoundManager::SFX);
  for (const auto& arrow : arrows) MakeClickable(arrow.get());
  MakeClickable(okButton.get());
  setIndex = 0;
}

void DressTheChild::ShowQuestion() {
  const auto step = static_cast<std::size_t>(setIndex);
  sets[step]->SetActive(true);
  itemsOnChild[step]->sceneObject().SetActive(false);
  selectIndex = 0;
  items[step]->sceneObject().SetActive(true);
  items[step]->setCurrentChildIndex(selectIndex);
  numbers[step]->color.a = 1.0f;
}

bool DressTheChild::IsRight(SceneObject* picture) const { return okButton && picture == okButton.get(); }

// Replaces the base version so that alreadyClicked plays no part: an arrow can be tapped again and
// again in one step.
void DressTheChild::Tapped(SceneObject* picture, MouseEventType type) {
  if (type != MouseEventType::CLICK || !canClick || !picture) return;
  if (IsRight(picture)) {
    Right(picture);
    return;
  }
  for (std::size_t a = 0; a < arrows.size(); ++a)
    if (arrows[a].get() == picture) Arrow(a);
}

void DressTheChild::Arrow(std::size_t arrow) {
  // Choices wrap at both ends. With 4 children last is 3, so going back from 0 gives 3 and going
  // forward from 3 gives 0.
  const int last = static_cast<int>(items[static_cast<std::size_t>(setIndex)]->children.size()) - 1;
  if (arrow == 0) selectIndex = selectIndex == 0 ? last : selectIndex - 1;
  else selectIndex = selectIndex >= last ? 0 : selectIndex + 1;
  PlaySound(clickFXSoundclip);
  items[static_cast<std::size_t>(setIndex)]->setCurrentChildIndex(selectIndex);
}

// Skips Celebrate and calls QuestionDone at once; the pause between steps comes from the poof
// effect in NextQuestion.
void DressTheChild::Right(SceneObject* picture) {
  canClick = false;
  phase = Phase::Celebrating;
  engine::Log::Info("Good click!");
  PlayGood();
  PlayEffect(goodEffect, picture->transform().position());
  const auto step = static_cast<std::size_t>(setIndex);
  // The same index is used in both sequences, so the pictures on the child must be in the same
  // order as the choices.
  itemsOnChild[step]->setCurrentChildIndex(selectIndex);
  itemsOnChild[step]->sceneObject().SetActive(true);
  items[step]->sceneObject().SetActive(false);
  numbers[step]->color.a = kDoneNumberAlpha;
  // With 3 sets, the last OK moves setIndex from 2 to 3; 3 < 3 fails and QuestionDone goes to End.
  ++setIndex;
  QuestionDone();
}

bool DressTheChild::HasNextQuestion() const { return static_cast<std::size_t>(setIndex) < sets.size(); }

engine::Vec3 DressTheChild::PlaceOnChild(int step) const {
  ObjectSequence* onChild = itemsOnChild[static_cast<std::size_t>(step)].get();
  const SceneObject* shown = onChild->CurrentChild();
  return shown ? shown->transform().position() : onChild->transform().position();
}

void DressTheChild::NextQuestion() {
  // setIndex already names the coming step, so the poof appears where the next garment will go,
  // and the step is shown when the effect is done.
  WhenEffectDone(PlayEffect(poofEffect, PlaceOnChild(setIndex)), [this] { DoAsk(); });
}

void DressTheChild::End() {
  // setIndex is now one past the last step, hence the minus one to reach the garment just
  // confirmed.
  PlayEffect(poofEffect, PlaceOnChild(setIndex - 1));
  QuestionGame::End();
}

// The base version would wait forever here, since this game does not override RightAnswer.
AutoPlayStep DressTheChild::NextAutoPlayStep() const {
  if (ended()) return AutoPlayStep::Wait("the game has ended");
  if (!canClick || !okButton) return AutoPlayStep::Wait(std::string("taps are not taken (") + PhaseName(phase) + ")");
  return AutoPlayStep::TapOn(*okButton);
}
