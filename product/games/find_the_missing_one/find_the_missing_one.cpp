/*
 * Shows a row of toys with the last one hidden and lets the child fill the gap from the choices.
 * ShowQuestion picks a toy and a colouring, gives the row that picture and deals pictures to the
 * choices. Right sends the chosen toy to the gap, Arrived swaps it for the hidden row toy and
 * calls QuestionDone, and NextQuestion celebrates before asking again. SetUpGame must come first,
 * as questions use its randomizers and stored positions.
 */
#include "product/games/find_the_missing_one/find_the_missing_one.h"

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "product/games/common/redraw.h"

using engine::SceneObject;
using KivUtils::GameUtil::Randomizer;
using KivUtils::Visual::ObjectSequence;

void FindTheMissingOne::Describe(engine::Fields<FindTheMissingOne>& f) {
  f.Field("upToys", &FindTheMissingOne::upToys).Field("downToys", &FindTheMissingOne::downToys).Field("arrow", &FindTheMissingOne::arrow);
}

// Two children make one toy and an odd one is left out: 9 children give 4 pairs.
int FindTheMissingOne::Pairs() const {
  const ObjectSequence* first = upToys.empty() ? nullptr : upToys.front().get();
  return first ? static_cast<int>(first->children.size() / 2) : 0;
}

void FindTheMissingOne::SetUpGame() {
  bool complete = !upToys.empty() && !downToys.empty() && Pairs() > 0;
  // The other methods use the row and the choices without null checks, so every entry has to pass
  // here.
  for (const auto* row : {&upToys, &downToys})
    for (const auto& toy : *row) complete = complete && toy;
  if (!complete) throw engine::InvalidOperationException("FindTheMissingOne needs a row, choices and toy pictures!");
  rndToy = Randomizer(0, Pairs() - 1, true);
  rndBadToy = Randomizer(0, Pairs() - 1, true);
  downPositions.clear();
  for (const auto& toy : downToys) {
    // Kept because Right moves the chosen toy away; ShowQuestion puts it back from this list.
    downPositions.push_back(toy->transform().position());
    MakeClickable(toy.get());
  }
}

void FindTheMissingOne::ShowQuestion() {
  upToyIndex = 2 * rndToy.getRandom();
  coloredIndex = engine::Random::Range(0, 2);
  // For toy 3 in colouring 1, upToyIndex is 6, shown is 7 and other is 6; in colouring 0 the last
  // two change places.
  const int shown = upToyIndex + coloredIndex;
  const int other = upToyIndex + 1 - coloredIndex;
  for (const auto& toy : upToys) {
    toy->sceneObject().SetActive(true);
    toy->setCurrentChildIndex(shown);
  }
  // The hidden toy already has the right picture and still marks the gap's position, so Arrived
  // only has to switch it on.
  upToys.back()->sceneObject().SetActive(false);
  if (arrow) arrow->SetActive(true);

  const int choices = static_cast<int>(downToys.size());
  correctDownToyIndex = engine::Random::Range(0, choices);
  downToys[static_cast<std::size_t>(correctDownToyIndex)]->setCurrentChildIndex(shown);
  if (choices < 2) throw engine::InvalidOperationException("FindTheMissingOne needs at least two choices for the other colouring!");
  decoyDownToyIndex = RedrawWhile([&] { return engine::Random::Range(0, choices); },
                                  [&](int d) { return d == correctDownToyIndex; },
                                  "FindTheMissingOne found no choice for the other colouring!");
  downToys[static_cast<std::size_t>(decoyDownToyIndex)]->setCurrentChildIndex(other);

  for (int i = 0; i < choices; ++i) {
    ObjectSequence* toy = downToys[static_cast<std::size_t>(i)].get();
    toy->sceneObject().SetActive(true);
    toy->transform().SetPosition(downPositions[static_cast<std::size_t>(i)]);
    if (i == correctDownToyIndex || i == decoyDownToyIndex) continue;
    // With a single toy every draw below would be the decoy's picture and be refused.
    if (Pairs() < 2) throw engine::InvalidOperationException("FindTheMissingOne needs at least two toys for the other choices!");
    // Other choices take the colouring not asked. With toy 3 in colouring 1, a draw of 5 gives
    // picture 10, while a draw of 3 gives 6, the decoy's, and is drawn again.
    const int picture = RedrawWhile([&] { return 2 * rndBadToy.getRandom() + 1 - coloredIndex; },
                                    [&](int p) { return p == shown || p == other; },
                                    "FindTheMissingOne found no other toy for a choice!");
    toy->setCurrentChildIndex(picture);
  }
}

bool FindTheMissingOne::IsRight(SceneObject* picture) const {
  return correctDownToyIndex >= 0 && picture == &downToys[static_cast<std::size_t>(correctDownToyIndex)]->sceneObject();
}

SceneObject* FindTheMissingOne::RightAnswer() const {
  if (correctDownToyIndex < 0) return nullptr;
  return &downToys[static_cast<std::size_t>(correctDownToyIndex)]->sceneObject();
}

void FindTheMissingOne::Right(SceneObject* picture) {
  canClick = false;
  phase = Phase::Celebrating;
  engine::Log::Info("Good click!");
  PlayGood();
  auto* toy = picture->GetComponent<ObjectSequence>();
  for (const auto& other : downToys)
    if (other.get() != toy) other->sceneObject().SetActive(false);
  if (arrow) arrow->SetActive(false);
  PlayEffect(goodEffect, engine::Vec3{});
  engine::Ref<ObjectSequence> moving(toy);
  engine::tween::Move(picture->transform(), upToys.back()->transform().position(), moveTime)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this, moving] { Arrived(moving.get()); });
}

void FindTheMissingOne::Arrived(ObjectSequence* toy) {
  if (toy) toy->sceneObject().SetActive(false);
  upToys.back()->sceneObject().SetActive(true);
  QuestionDone();
}

void FindTheMissingOne::NextQuestion() {
  // Each row but the last is celebrated here; the last one by the ending.
  PlayEnd();
  WhenEffectDone(PlayEffect(endGameEffect, engine::Vec3{}), [this] { DoAsk(); });
}
