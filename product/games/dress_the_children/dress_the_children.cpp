/*
 * Treats one set as one question and its garments as steps within it. ShowQuestion draws a set and
 * AskCloth records the name of the garment at clothIndex, which serves both as the voice clip to
 * play and as the name a tapped garment must match. Right handles the garments itself and calls
 * QuestionDone only after the last one, so round and asked advance per set, not per garment.
 */
#include "product/games/dress_the_children/dress_the_children.h"

#include <cctype>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

using engine::SceneObject;
using KivUtils::GameUtil::Randomizer;

namespace {
// Sets 0 and 1 are alternatives of each other, and so are 2 and 3.
constexpr int kPairedSets = 4;

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char can hold.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

void DressTheChildren::Describe(engine::Fields<DressTheChildren>& f) {
  f.Field("set", &DressTheChildren::set).Field("cloths", &DressTheChildren::cloths).Field("childCloths", &DressTheChildren::childCloths);
}

void DressTheChildren::SetUpGame() {
  bool complete = set && !set->children.empty() && cloths.size() >= set->children.size() &&
                  childCloths.size() >= set->children.size();
  // Every list is checked, including those beyond the number of sets, so an empty surplus entry
  // also stops the game.
  for (const auto* lists : {&cloths, &childCloths})
    for (const auto& list : *lists) {
      complete = complete && !list.array.empty();
      for (const auto& garment : list.array) complete = complete && garment;
    }
  if (!complete) throw engine::InvalidOperationException("DressTheChildren needs its sets and every garment of each!");
  rndSet = Randomizer(set->children, false);
}

void DressTheChildren::ShowQuestion() {
  clothIndex = 0;
  setIndex = rndSet.getRandom();
  // Flipping the lowest bit gives the other set of a pair: drawing 2 blocks 3, drawing 1 blocks 0.
  // Sets from 4 up have no alternative and block nothing.
  if (setIndex < kPairedSets) rndSet.randomRule->addBlock(setIndex ^ 1);
  engine::Log::Info("Sets left: " + std::to_string(rndSet.randomRule->getNumbersLeft()));
  set->setCurrentChildIndex(setIndex);
  for (const auto& garment : childCloths[static_cast<std::size_t>(setIndex)].array) garment->SetActive(false);
  for (const auto& garment : cloths[static_cast<std::size_t>(setIndex)].array) {
    garment->SetActive(true);
    MakeClickable(garment.get());
  }
  // Must happen within ShowQuestion, because DoAsk calls PlayQuestion right after it and that
  // reads lastSoundName.
  AskCloth();
}

void DressTheChildren::AskCloth() {
  const SceneObject* asked = AskedCloth();
  lastSoundName = asked ? asked->name() : std::string();
  engine::Log::Info("cloth asked: " + lastSoundName);
}

// Gives null before the first draw, when setIndex is -1, and when clothIndex is past the last
// garment; IsRight then refuses every tap.
SceneObject* DressTheChildren::AskedCloth() const {
  if (setIndex < 0) return nullptr;
  const auto& onChild = childCloths[static_cast<std::size_t>(setIndex)].array;
  if (clothIndex < 0 || static_cast<std::size_t>(clothIndex) >= onChild.size()) return nullptr;
  return onChild[static_cast<std::size_t>(clothIndex)].get();
}

bool DressTheChildren::IsRight(SceneObject* picture) const {
  const SceneObject* asked = AskedCloth();
  return asked && picture && SameNameIgnoringCase(picture->name(), asked->name());
}

SceneObject* DressTheChildren::RightAnswer() const {
  if (setIndex < 0) return nullptr;
  // Garments already put on are inactive, so they are passed over.
  for (const auto& garment : cloths[static_cast<std::size_t>(setIndex)].array)
    if (garment && garment->activeInHierarchy() && IsRight(garment.get())) return garment.get();
  return nullptr;
}

void DressTheChildren::Right(SceneObject* picture) {
  canClick = false;
  phase = Phase::Celebrating;
  engine::Log::Info("Good click!");
  // Not null when reached through Tapped, since IsRight has just needed the same garment. Another
  // caller must ensure that too.
  SceneObject* onChild = AskedCloth();
  onChild->SetActive(true);
  MakeUnclickable(picture);
  picture->SetActive(false);
  PlayEffect(goodEffect, onChild->transform().position());
  // With 3 garments, clothIndex 2 gives 3 >= 3, so the set is finished and the good sound is left
  // out.
  const bool last = static_cast<std::size_t>(clothIndex) + 1 >= childCloths[static_cast<std::size_t>(setIndex)].array.size();
  if (last) {
    QuestionDone();
    return;
  }
  PlayGood();
  ++clothIndex;
  AskCloth();
  // The next garment is named over the good sound (only an earlier question is cut short).
  for (const auto& s : sManager->getAudibleSoundsByLayer(KivUtils::Sound::SoundManager::VOICE)) s->Stop();
  if (auto clip = VoiceClip(lastSoundName)) PlaySound(clip);
  else engine::Log::Warning("No voice clip named " + lastSoundName + " for the question.");
  // A garment tapped too early may be the one asked next, so earlier wrong taps must be forgotten.
  // Taps are then reopened here because this path does not pass through DoAsk.
  alreadyClicked.clear();
  OpenAnswers();
}

// toAsk is not used: the game lasts until the draws and the blocked alternatives leave no set.
bool DressTheChildren::HasNextQuestion() const { return rndSet.randomRule && rndSet.randomRule->hasNumbersLeft(); }

void DressTheChildren::NextQuestion() {
  // Each child but the last is celebrated here; the last one by the ending.
  PlayEnd();
  WhenEffectDone(PlayEffect(endGameEffect, engine::Vec3{}), [this] { DoAsk(); });
}
