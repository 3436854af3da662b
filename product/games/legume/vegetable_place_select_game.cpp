/*
 * Asks for a vegetable by name and by place, in the basket or beside it, on two layouts in turn.
 * BuildQuestion fills a fresh layout with one right vegetable, a decoy of the same kind on the
 * other side and other kinds elsewhere. A right tap locks the game, plays the effects and leads
 * through FinishQuestion to a fade; OnFade builds the next question while the screen is covered
 * and lifts the lock once it is clear. levelIndex and asked carry the progress between questions.
 */
#include "product/games/legume/vegetable_place_select_game.h"

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "framework/visual/object_sequence.h"

using KivUtils::Events::MouseEventType;
using KivUtils::GameUtil::Randomizer;
using KivUtils::Sound::SoundManager;
using KivUtils::Visual::ObjectSequence;
using KivUtils::Visual::FadeScreen::FadeScreen;
using KivUtils::Visual::FadeScreen::FadeState;

void VegetablePlaceSelectGame::Describe(engine::Fields<VegetablePlaceSelectGame>& f) {
  f.Field("vegetableLevels", &VegetablePlaceSelectGame::vegetableLevels)
      .Field("vegetableTemplate", &VegetablePlaceSelectGame::vegetableTemplate)
      .Field("vegetablesClips", &VegetablePlaceSelectGame::vegetablesClips)
      .Field("badEffect", &VegetablePlaceSelectGame::badEffect)
      .Field("fullEffect", &VegetablePlaceSelectGame::fullEffect)
      .Field("relistenButton", &VegetablePlaceSelectGame::reListenButton)
      .Field("maxAsks", &VegetablePlaceSelectGame::maxAsks);
}

void VegetablePlaceSelectGame::SetUpGame() {
  if (!vegetableTemplate || vegetableLevels.empty())
    throw engine::InvalidOperationException("VegetablePlaceSelectGame needs a vegetable template and its levels!");
  levelSoundClips.clear();
  // Outer index is the level, inner index the vegetableIndex worked out in BuildQuestion, so the
  // clip lists must follow that numbering.
  for (const auto& level : vegetablesClips) levelSoundClips.push_back(sManager->addSounds(level, SoundManager::VOICE));
  FadeScreen* screen = FadeScreen::CreateFadeScreen(FadeState::INVISIBLE, "foreground9");
  fadeScreen = engine::Ref<FadeScreen>(screen);
  Listen(screen->sceneObject(), screen->FadeEvent, &VegetablePlaceSelectGame::OnFade);
  // The kinds: the vegetable template's sequence, its list or else its own children.
  const auto count = engine::ReadTemplate(*vegetableTemplate, [](engine::SceneObject& root) {
    auto* seq = root.GetComponent<ObjectSequence>();
    return seq && !seq->children.empty() ? seq->children.size() : root.transform().children().size();
  });
  const auto kinds = static_cast<std::int32_t>(count.value_or(0));
  // Both bounds are included: 8 kinds give 0 to 7.
  vegetableRandom.emplace(0, kinds - 1);
}

std::vector<engine::SceneObject*> VegetablePlaceSelectGame::Places() const {
  std::vector<engine::SceneObject*> places;
  if (!vegetableLevel) return places;
  // Basket places come first, and null ones keep their slot. goodPlaceIndex and decoyPlaceIndex
  // count on this order.
  for (const auto& p : vegetableLevel->InsideBoxTransforms) places.push_back(p.get());
  for (const auto& p : vegetableLevel->OutsideBoxTransforms) places.push_back(p.get());
  return places;
}

void VegetablePlaceSelectGame::ShowQuestion() { BuildQuestion(); }

void VegetablePlaceSelectGame::BuildQuestion() {
  if (vegetableLevel) engine::Destroy(&vegetableLevel->sceneObject());
  const auto& levelTemplate = vegetableLevels.at(static_cast<std::size_t>(levelIndex));
  engine::SceneObject* level = engine::Instantiate(*levelTemplate);
  // Must be set before Places is called, which reads the places from this member.
  vegetableLevel = engine::Ref<VegetableLevel>(level->GetComponent<VegetableLevel>());
  if (!vegetableLevel) throw engine::InvalidOperationException("VegetablePlaceSelectGame: a level without a VegetableLevel!");
  const std::vector<engine::SceneObject*> places = Places();

  Randomizer placeRandom(places);
  goodPlaceIndex = placeRandom.getRandom();
  engine::Log::Info("goodPlaceIndex: " + std::to_string(goodPlaceIndex));
  engine::SceneObject* selected = places.at(static_cast<std::size_t>(goodPlaceIndex));
  selectedVegetablePlace = engine::Ref<engine::SceneObject>(selected);

  // The asked vegetable: never the one asked just before.
  engine::SceneObject* good = engine::Instantiate(*vegetableTemplate, &selected->transform());
  // With no offset from its parent, the vegetable's world x is that of the place, which the basket
  // test below relies on.
  good->transform().SetLocalPosition({0, 0, 0});
  // A reset makes the kind asked last available again, which is why the draw is repeated until it
  // differs.
  if (!vegetableRandom->randomRule->hasNumbersLeft()) vegetableRandom->randomRule->Reset();
  int kind = vegetableRandom->getRandom();
  while (kind == lastGoodVegetableIndex) kind = vegetableRandom->getRandom();
  auto* goodSeq = good->GetComponent<ObjectSequence>();
  goodSeq->setCurrentChildIndex(kind);
  lastGoodVegetableIndex = kind;
  good->GetOrAddComponent<VegetableType>()->isGoodPosition = true;

  Randomizer others(0, static_cast<std::int32_t>(goodSeq->childCount()) - 1);
  // Keeps the asked kind out of the filler draws, so that it appears only at the right place and
  // at the decoy's.
  others.randomRule->addBlock(kind);

  // The basket places stand at x = 0 exactly.
  const bool inBasket = good->transform().position().x == 0.0f;
  const std::string name = goodSeq->CurrentChild() ? goodSeq->CurrentChild()->name() : std::to_string(kind);
  if (inBasket) {
    askedVegetableString = name + " din cos";
    // Each kind owns two neighbouring clips, beside first and in the basket second: kind 3 uses 6
    // for beside and 7 for in.
    vegetableIndex = 2 * kind + 1;
    // The decoy goes to the opposite side, so the kind alone doesn't give the answer. This assumes
    // one basket place on level 0 and two on level 1: the places beside the basket then start at
    // index 1 or 2, and the basket ones are 0, or 0 and 1.
    decoyPlaceIndex = (levelIndex == 0 ? 1 : 2) + engine::Random::Range(0, 2);
  } else {
    askedVegetableString = name + " de langa cos";
    vegetableIndex = 2 * kind;
    decoyPlaceIndex = levelIndex == 0 ? 0 : engine::Random::Range(0, 2);
  }
  engine::Log::Info(askedVegetableString);
  questions.push_back({levelIndex, kind, inBasket});

  for (std::size_t i = 0; i < places.size(); ++i) {
    // The right place is already filled, and an empty slot has nothing to hang a vegetable on.
    if (static_cast<int>(i) == goodPlaceIndex || !places[i]) continue;
    engine::SceneObject* v = engine::Instantiate(*vegetableTemplate, &places[i]->transform());
    v->transform().SetLocalPosition({0, 0, 0});
    auto* seq = v->GetComponent<ObjectSequence>();
    seq->setCurrentChildIndex(static_cast<int>(i) == decoyPlaceIndex ? kind : others.getRandom());
    v->GetOrAddComponent<VegetableType>();
    if (engine::SceneObject* picture = seq->CurrentChild()) MakeClickable(picture);
  }
  if (engine::SceneObject* picture = goodSeq->CurrentChild()) MakeClickable(picture);
}

std::shared_ptr<KivUtils::Sound::SoundClip> VegetablePlaceSelectGame::QuestionSound() const {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one. A question without a recording gives null and stays silent.
  if (levelIndex < 0 || static_cast<std::size_t>(levelIndex) >= levelSoundClips.size()) return nullptr;
  const auto& list = levelSoundClips[static_cast<std::size_t>(levelIndex)];
  if (vegetableIndex < 0 || static_cast<std::size_t>(vegetableIndex) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(vegetableIndex)];
}

void VegetablePlaceSelectGame::PlayQuestion() {
  // A new question cuts off whatever still sounds, whereas Relisten leaves other sounds alone and
  // won't restart a question that is playing.
  sManager->StopAll();
  sManager->CleanUp();
  if (auto sound = QuestionSound()) sManager->Play(sound);
}

void VegetablePlaceSelectGame::Relisten(engine::SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK || askedVegetableFound) return;
  auto sound = QuestionSound();
  if (sound && !sManager->IsPlaying(sound)) sManager->Play(sound);
}

VegetableType* VegetablePlaceSelectGame::VegetableOf(engine::SceneObject* picture) {
  // Taps arrive on the picture, but the right-place mark sits on the vegetable one step above it,
  // so pictures must be direct children of the template's root.
  if (!picture || !picture->transform().parent()) return nullptr;
  return picture->transform().parent()->sceneObject().GetComponent<VegetableType>();
}

bool VegetablePlaceSelectGame::IsRight(engine::SceneObject* picture) const {
  VegetableType* v = VegetableOf(picture);
  return v && v->isGoodPosition;
}

engine::SceneObject* VegetablePlaceSelectGame::GoodVegetable() const {
  for (engine::SceneObject* place : Places()) {
    if (!place) continue;
    for (const engine::Transform* child : place->transform().children()) {
      auto* v = child->sceneObject().GetComponent<VegetableType>();
      if (v && v->isGoodPosition && !child->sceneObject().destroyPending()) return &child->sceneObject();
    }
  }
  return nullptr;
}

engine::SceneObject* VegetablePlaceSelectGame::RightAnswer() const {
  engine::SceneObject* v = GoodVegetable();
  auto* seq = v ? v->GetComponent<ObjectSequence>() : nullptr;
  return seq ? seq->CurrentChild() : nullptr;
}

void VegetablePlaceSelectGame::Tapped(engine::SceneObject* picture, MouseEventType type) {
  // The flag stays set from the right tap until the fade has cleared, so taps during the effects
  // and the rebuild are dropped.
  if (type != MouseEventType::CLICK || askedVegetableFound || !picture) return;
  if (IsRight(picture)) Right(picture);
  else Wrong(picture);
}

void VegetablePlaceSelectGame::Right(engine::SceneObject* picture) {
  askedVegetableFound = true;
  canClick = false;
  engine::Log::Info("Good!");
  PlayGood();
  PlayEffect(goodEffect, picture->transform().position());
  // The count moves on only when the full effect has finished, which keeps the celebration ahead
  // of the fade.
  WhenEffectDone(PlayEffect(fullEffect, {0, 0, 0}), [this] { FinishQuestion(); });
}

void VegetablePlaceSelectGame::Wrong(engine::SceneObject* picture) {
  CountWrongChoice();
  PlayBad();
  PlayEffect(badEffect, picture->transform().position());
  engine::Transform* vegetable = picture->transform().parent();
  // Removes the whole vegetable, not just its picture. The question stays open, so the child can
  // go on trying.
  engine::Destroy(vegetable ? &vegetable->sceneObject() : picture);
  engine::Log::Info("Bad!");
}

void VegetablePlaceSelectGame::FinishQuestion() {
  ++asked;
  if (levelIndex == 1 && asked >= maxAsks) {
    engine::Log::Info("End game good!");
    Die();
    return;
  }
  // With maxAsks 3, the third right answer switches layout and restarts the count, and the sixth
  // ends the game above. The switch comes before the fade because BuildQuestion reads levelIndex
  // once the screen is covered.
  if (levelIndex == 0 && asked >= maxAsks) {
    asked = 0;
    levelIndex = 1;
  }
  fadeScreen->FadeInOut(0.7f, 0.5f);
}

void VegetablePlaceSelectGame::OnFade(FadeScreen*, FadeState state) {
  if (state == FadeState::VISIBLE) {
    // The old layout is swapped for the new one here, where the player can't see it.
    DoAsk();
  } else if (state == FadeState::INVISIBLE) {
    askedVegetableFound = false;
    canClick = true;
  }
}

AutoPlayStep VegetablePlaceSelectGame::NextAutoPlayStep() const {
  // The picture exists as soon as the question is built under the cover, so the fade state is
  // checked as well to avoid tapping too early.
  if (askedVegetableFound || !fadeScreen || fadeScreen->CurrentState() != FadeState::INVISIBLE)
    return AutoPlayStep::Wait("the question is being built");
  engine::SceneObject* picture = RightAnswer();
  if (!picture) return AutoPlayStep::Wait("no vegetable yet");
  return AutoPlayStep::TapOn(*picture);
}
