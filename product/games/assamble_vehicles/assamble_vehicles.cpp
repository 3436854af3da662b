/*
 * Runs a matching game in which one left and one right half must both show the asked vehicle.
 * ShowQuestion deals the two correct halves and the distractors into the slots, Tapped passes a
 * tap to Select, and Select calls Judge as soon as both sides have a selection. A right pair flies
 * to the whole vehicle's place, where Joined swaps it for the whole picture and completes the
 * question. Vehicles are compared by child index throughout, so fullVehicle and all the half slots
 * must list them in the same order.
 */
#include "product/games/assamble_vehicles/assamble_vehicles.h"

#include <algorithm>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "product/games/common/redraw.h"

using engine::SceneObject;
using KivUtils::Events::MouseEventType;
using KivUtils::GameUtil::Randomizer;
using KivUtils::Visual::ObjectSequence;

namespace {
bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }
// Callers index the slot vectors directly with the result, so it has to stay below count.
int UniformSlot(std::size_t count) { return engine::Random::Range(0, static_cast<int>(count)); }
}  // namespace

void AssambleVehicles::Describe(engine::Fields<AssambleVehicles>& f) {
  f.Field("fullVehicle", &AssambleVehicles::fullVehicle)
      .Field("leftVehicles", &AssambleVehicles::leftVehicles)
      .Field("rightVehicles", &AssambleVehicles::rightVehicles)
      .Field("BorderColor", &AssambleVehicles::BorderColor)
      .Field("poofEffect", &AssambleVehicles::poofEffect);
}

void AssambleVehicles::CheckData() const {
  bool complete = fullVehicle && !fullVehicle->children.empty();
  for (const auto* side : {&leftVehicles, &rightVehicles})
    for (const auto& slot : *side) complete = complete && slot;
  // An empty slot is refused here, which lets the later code dereference the slots without testing
  // them.
  if (!complete) throw engine::InvalidOperationException("AssambleVehicles needs its whole vehicle and every half slot!");
  if (leftVehicles.size() != rightVehicles.size())
    throw engine::InvalidOperationException("AssambleVehicles needs as many right slots as left slots!");
}

void AssambleVehicles::SetUpGame() {
  CheckData();
  rndVehicle = Randomizer(fullVehicle->children, true);
  rndBadVehicle = Randomizer(fullVehicle->children, true);
  leftPositions.clear();
  rightPositions.clear();
  for (const auto& slot : leftVehicles) {
    // The home positions are recorded once, before any half has flown; ShowQuestion puts the
    // halves back from them.
    leftPositions.push_back(slot->transform().position());
    MakeClickable(slot.get());
  }
  for (const auto& slot : rightVehicles) {
    rightPositions.push_back(slot->transform().position());
    MakeClickable(slot.get());
  }
}

void AssambleVehicles::ShowQuestion() {
  CheckData();
  // Has to come before the slots get new children, because FrameOf finds the frame through the
  // half currently shown.
  ClearSelections();
  const std::size_t slots = leftVehicles.size();
  const int vehicles = static_cast<int>(fullVehicle->children.size());

  vehicleIndex = rndVehicle.getRandom();
  fullVehicle->setCurrentChildIndex(vehicleIndex);
  const SceneObject* whole = fullVehicle->CurrentChild();
  engine::Log::Info("Vehicle asked: " + (whole ? whole->name() : std::string()));
  // The whole vehicle would give the answer away. It keeps its current child while hidden, and
  // QuestionClip and Judge read the asked vehicle from that.
  fullVehicle->sceneObject().SetActive(false);

  leftCorrectIndex = UniformSlot(slots);
  engine::Log::Info("Good left index: " + std::to_string(leftCorrectIndex));
  leftVehicles[static_cast<std::size_t>(leftCorrectIndex)]->setCurrentChildIndex(vehicleIndex);
  // With a single slot, each draw for the right side would equal the left one and the redraw below
  // could not succeed.
  if (slots < 2) throw engine::InvalidOperationException("AssambleVehicles needs at least two half slots a side!");
  // The two correct halves never stand in slots of the same number, so position alone does not
  // pair them.
  rightCorrectIndex = RedrawWhile([&] { return UniformSlot(slots); }, [&](int r) { return r == leftCorrectIndex; },
                                  "AssambleVehicles found no right slot apart from the left one!");
  engine::Log::Info("Good right index: " + std::to_string(rightCorrectIndex));
  rightVehicles[static_cast<std::size_t>(rightCorrectIndex)]->setCurrentChildIndex(vehicleIndex);

  // The used lists start with the correct slots and the asked vehicle, so no distractor can
  // overwrite a correct half or show the asked vehicle a second time.
  std::vector<int> usedLeft{leftCorrectIndex}, usedRight{rightCorrectIndex}, usedVehicles{vehicleIndex};
  // Each pass draws one new vehicle and gives it to a free slot on each side, except that a side
  // skips the pass numbered like its correct slot. With 3 slots, left correct 0 and right correct
  // 2, pass 0 fills a right slot, pass 1 one on each side and pass 2 a left slot. Both sides end
  // up full after three distractors, which takes at least four vehicles.
  for (std::size_t i = 0; i < slots; ++i) {
    for (auto [slot, place] : {std::pair{leftVehicles[i].get(), leftPositions[i]}, std::pair{rightVehicles[i].get(), rightPositions[i]}}) {
      // Judge hid the unchosen halves and Joined the chosen pair, which had also left its place.
      slot->sceneObject().SetActive(true);
      slot->transform().SetPosition(place);
    }
    // Each distractor is a vehicle not yet used in this question.
    if (static_cast<int>(usedVehicles.size()) >= vehicles)
      throw engine::InvalidOperationException("AssambleVehicles needs more vehicles than half slots a side!");
    const int bad = RedrawWhile([&] { return rndBadVehicle.getRandom(); }, [&](int v) { return Contains(usedVehicles, v); },
                                "AssambleVehicles found no unused vehicle for a distractor!");
    if (static_cast<int>(i) != leftCorrectIndex) {
      const int at = RedrawWhile([&] { return UniformSlot(slots); }, [&](int s) { return Contains(usedLeft, s); },
                                 "AssambleVehicles found no free left slot!");
      leftVehicles[static_cast<std::size_t>(at)]->setCurrentChildIndex(bad);
      usedLeft.push_back(at);
    }
    if (static_cast<int>(i) != rightCorrectIndex) {
      const int at = RedrawWhile([&] { return UniformSlot(slots); }, [&](int s) { return Contains(usedRight, s); },
                                 "AssambleVehicles found no free right slot!");
      rightVehicles[static_cast<std::size_t>(at)]->setCurrentChildIndex(bad);
      usedRight.push_back(at);
    }
    usedVehicles.push_back(bad);
  }

  // Covers every half of every slot, not just those shown, so a frame left visible in the scene
  // cannot turn up in a later question.
  for (const auto* side : {&leftVehicles, &rightVehicles})
    for (const auto& slot : *side)
      for (const auto& half : slot->children) {
        if (!half) continue;
        const auto kids = half->children();
        if (kids.empty()) continue;
        if (auto* frame = kids.front()->GetComponent<engine::SpriteRenderer>()) frame->color = BorderColor;
        kids.front()->SetActive(false);
      }
  rndBadVehicle.randomRule->Reset();
}

std::string AssambleVehicles::QuestionClip() const {
  const SceneObject* whole = fullVehicle ? fullVehicle->CurrentChild() : nullptr;
  return whole ? whole->name() : std::string();
}

// A single half never answers the question; the pair is compared in Judge instead.
bool AssambleVehicles::IsRight(SceneObject*) const { return false; }

// Null when the slot shows no half or the half has no children, so callers test the result before
// using it.
SceneObject* AssambleVehicles::FrameOf(ObjectSequence& slot) {
  SceneObject* half = slot.CurrentChild();
  if (!half) return nullptr;
  const auto kids = half->children();
  return kids.empty() ? nullptr : kids.front();
}

void AssambleVehicles::Tapped(SceneObject* half, MouseEventType type) {
  if (type != MouseEventType::CLICK || !canClick || !half) return;
  // A tapped object without a sequence gives null here, which matches no slot because CheckData
  // refuses empty ones, and the tap is ignored.
  auto* slot = half->GetComponent<ObjectSequence>();
  auto on = [slot](const std::vector<engine::Ref<ObjectSequence>>& side) {
    return std::any_of(side.begin(), side.end(), [slot](const engine::Ref<ObjectSequence>& s) { return s.get() == slot; });
  };
  if (on(leftVehicles)) Select(leftVehicleClicked, slot);
  else if (on(rightVehicles)) Select(rightVehicleClicked, slot);
}

// Handles one side's selection: a second tap on the same half clears it, a tap on another half
// moves the frame there, and the tap that leaves both sides chosen triggers the judging.
void AssambleVehicles::Select(engine::Ref<ObjectSequence>& selected, ObjectSequence* half) {
  if (selected.get() == half) {
    if (SceneObject* frame = FrameOf(*half)) frame->SetActive(false);
    selected = nullptr;
    return;
  }
  if (selected)
    if (SceneObject* frame = FrameOf(*selected)) frame->SetActive(false);
  selected = engine::Ref<ObjectSequence>(half);
  if (SceneObject* frame = FrameOf(*half)) frame->SetActive(true);
  if (leftVehicleClicked && rightVehicleClicked) Judge();
}

void AssambleVehicles::ClearSelections() {
  for (auto* selected : {&leftVehicleClicked, &rightVehicleClicked}) {
    // The frame is switched off while the reference still leads to it.
    if (*selected)
      if (SceneObject* frame = FrameOf(**selected)) frame->SetActive(false);
    *selected = nullptr;
  }
}

void AssambleVehicles::Judge() {
  const unsigned asked = fullVehicle->CurrentChildIndex();
  // Both halves are compared with the asked vehicle, not with each other: two matching halves of a
  // distractor are still a wrong pair.
  if (leftVehicleClicked->CurrentChildIndex() != asked || rightVehicleClicked->CurrentChildIndex() != asked) {
    engine::Log::Info("Bad click!");
    CountWrongChoice();
    PlayBad();
    // The halves stay where they are and only the selection is dropped, so the child can try again
    // on the same question.
    ClearSelections();
    return;
  }
  // Taps are closed before the flight, since Joined still needs the two selected halves when it
  // ends.
  canClick = false;
  phase = Phase::Celebrating;
  engine::Log::Info("Good click!");
  PlayGood();
  for (const auto* side : {&leftVehicles, &rightVehicles})
    for (const auto& slot : *side)
      if (slot != leftVehicleClicked.get() && slot != rightVehicleClicked.get()) slot->sceneObject().SetActive(false);
  const engine::Vec3 target = fullVehicle->transform().position();
  for (ObjectSequence* half : {leftVehicleClicked.get(), rightVehicleClicked.get()}) {
    const SceneObject* frame = FrameOf(*half);
    // The effect appears at the highlight frame, or at the slot itself when the half has none.
    PlayEffect(goodEffect, frame ? frame->transform().position() : half->transform().position());
    engine::Tween move = engine::tween::Move(half->transform(), target, moveTime).SetEase(engine::Ease::Linear);
    // Both flights last moveTime, but only one reports its end; with a callback on each, Joined
    // would complete the question twice.
    if (half == rightVehicleClicked.get()) move.OnComplete([this] { Joined(); });
  }
}

void AssambleVehicles::Joined() {
  PlayEffect(poofEffect, fullVehicle->transform().position());
  for (ObjectSequence* half : {leftVehicleClicked.get(), rightVehicleClicked.get()})
    if (half) half->sceneObject().SetActive(false);
  // Comes after the loop above, which reaches the halves through the selections cleared here.
  ClearSelections();
  fullVehicle->sceneObject().SetActive(true);
  QuestionDone();
}

void AssambleVehicles::NextQuestion() {
  // Each vehicle but the last is celebrated here; the last one by the ending.
  PlayEnd();
  // The next question waits for this effect, so the new halves do not appear underneath it.
  WhenEffectDone(PlayEffect(endGameEffect, engine::Vec3{}), [this] { DoAsk(); });
}

AutoPlayStep AssambleVehicles::NextAutoPlayStep() const {
  if (ended()) return AutoPlayStep::Wait("the game has ended");
  if (!canClick || leftCorrectIndex < 0 || rightCorrectIndex < 0)
    return AutoPlayStep::Wait(std::string("taps are not taken (") + PhaseName(phase) + ")");
  const ObjectSequence* left = leftVehicles[static_cast<std::size_t>(leftCorrectIndex)].get();
  // Also true when a wrong left half is selected; tapping the correct one then replaces it.
  if (leftVehicleClicked.get() != left) return AutoPlayStep::TapOn(left->sceneObject());
  return AutoPlayStep::TapOn(rightVehicles[static_cast<std::size_t>(rightCorrectIndex)]->sceneObject());
}

// Builds a wrong pair over two calls: first a left half from a slot other than the correct one,
// then such a right half. When no tap is possible, the waiting step from NextAutoPlayStep is
// passed on unchanged.
AutoPlayStep AssambleVehicles::WrongAutoPlayStep() const {
  const AutoPlayStep right = NextAutoPlayStep();
  if (right.kind != AutoPlayStep::Kind::Tap) return right;
  // With no left half chosen: a left half of another vehicle; then any right half of another vehicle.
  const bool leftChosen = static_cast<bool>(leftVehicleClicked);
  const auto& side = leftChosen ? rightVehicles : leftVehicles;
  const int correct = leftChosen ? rightCorrectIndex : leftCorrectIndex;
  for (std::size_t i = 0; i < side.size(); ++i) {
    if (static_cast<int>(i) == correct || !side[i] || !side[i]->sceneObject().activeInHierarchy()) continue;
    // Tapping the selected half again would take it back instead of completing the pair.
    if (leftChosen && side[i].get() == rightVehicleClicked.get()) continue;
    AutoPlayStep step = AutoPlayStep::TapOn(side[i]->sceneObject());
    step.what = "wrong: " + side[i]->sceneObject().name();
    return step;
  }
  return AutoPlayStep::NoWrongChoice("no other half is shown");
}
