/*
 * Runs a game of finding named family members, in which each one found is switched to the colour
 * material. SetUpGame draws one family and builds the member draw from it; setIndex then stays
 * fixed while ShowQuestion changes familyMemberIndex. That pair of indexes selects the right
 * answer and the renderer to recolour, and the game goes on until the member draw runs out.
 */
#include "product/games/colorize_family/colorize_family.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

using GameArrays::At;
using GameArrays::Entry;
using KivUtils::GameUtil::Randomizer;

void ColorizeFamily::Describe(engine::Fields<ColorizeFamily>& f) {
  f.Field("sets", &ColorizeFamily::sets)
      .Field("familyMembers", &ColorizeFamily::familyMembers)
      .Field("familyMemberRenderers", &ColorizeFamily::familyMemberRenderers)
      .Field("defaultMaterial", &ColorizeFamily::defaultMaterial);
}

void ColorizeFamily::SetUpGame() {
  // This game has no end sound of its own: it ends with the good sound once more.
  if (!endFXSoundclip) endFXSoundclip = goodFXSoundclip;
  rndSet_.emplace(familyMembers, true);
  setIndex = rndSet_->getRandom();
  if (sets) sets->setCurrentChildIndex(setIndex);
  const auto& members = Entry(familyMembers, setIndex, "familyMembers").array;
  // Built from the drawn family's own list, so the family must be chosen first and its size sets
  // the number of questions.
  rndFamilyMember_.emplace(members, false);
  for (std::size_t i = 0; i < members.size(); ++i) MakeClickable(&At(members, i, "familyMembers.array"));
}

void ColorizeFamily::ShowQuestion() {
  familyMemberIndex = rndFamilyMember_->getRandom();
  engine::SceneObject& member = At(Entry(familyMembers, setIndex, "familyMembers").array, familyMemberIndex, "familyMembers.array");
  engine::Log::Info("Family member asked: " + member.name());
}

// Clips are looked up by member index alone, so all families must list their members in the same
// order. An empty clip entry gives an empty name.
std::string ColorizeFamily::QuestionClip() const {
  const auto& clip = Entry(clips, familyMemberIndex, "clips");
  return clip ? clip->name : std::string();
}

// Also false before SetUpGame, when there is no draw yet.
bool ColorizeFamily::HasNextQuestion() const { return rndFamilyMember_ && rndFamilyMember_->randomRule->hasNumbersLeft(); }

engine::SceneObject* ColorizeFamily::RightAnswer() const {
  if (setIndex < 0 || familyMemberIndex < 0) return nullptr;
  return &At(Entry(familyMembers, setIndex, "familyMembers").array, familyMemberIndex, "familyMembers.array");
}

bool ColorizeFamily::IsRight(engine::SceneObject* picture) const { return picture && picture == RightAnswer(); }

// Nothing here turns the member grey again, so those found stay coloured.
void ColorizeFamily::Celebrate(engine::SceneObject* picture) {
  At(Entry(familyMemberRenderers, setIndex, "familyMemberRenderers").array, familyMemberIndex, "familyMemberRenderers.array")
      .SetMaterial(defaultMaterial);
  QuestionGame::Celebrate(picture);
}
