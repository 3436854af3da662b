/*
 * Runs a find-them-all game, one set of slots at a time. SetUpGame builds the randomizers and must
 * come first; ShowQuestion draws a set and an asked kind from them and fills the good and bad
 * slots. Tapped marks good slots in found until all are marked, then SetSolved hides the bad ones,
 * shows the shape and calls QuestionDone after the effect. setIndex is -1 before the first set,
 * and the slot lookups rely on that.
 */
#include "product/games/find_good_items/find_good_items.h"

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

using GameArrays::At;
using GameArrays::Entry;
using KivUtils::Events::MouseEventType;
using KivUtils::GameUtil::Randomizer;
using KivUtils::Visual::ObjectSequence;

void FindGoodItems::Describe(engine::Fields<FindGoodItems>& f) {
  f.Field("set", &FindGoodItems::set)
      .Field("goodItems", &FindGoodItems::goodItems)
      .Field("badItems", &FindGoodItems::badItems)
      .Field("shapes", &FindGoodItems::shapes);
}

void FindGoodItems::SetUpGame() {
  // The kinds are the children of the first set's first good slot.
  ObjectSequence& first = At(Entry(goodItems, 0, "goodItems").array, 0, "goodItems.array");
  // This count and the picture ranges below come from one slot but serve every slot of every set,
  // so all slots need the same kinds in the same order with matching picture counts.
  kinds_ = static_cast<int>(first.childCount());
  // With one kind a bad slot could show nothing but the asked kind.
  if (kinds_ < 2) throw engine::InvalidOperationException("FindGoodItems needs at least two item kinds!");
  // HasNextQuestion asks this randomizer whether numbers are left, so running out of sets is what
  // ends the questions.
  rndSet_.emplace(goodItems, false);
  rndItemType_.emplace(0, kinds_ - 1, true);
  rndBadItemType_.emplace(0, kinds_ - 1, true);
  rndPictures_.clear();
  for (int k = 0; k < kinds_; ++k) {
    auto* pictures = At(first.children, k, "goodItems.array.children").GetComponent<ObjectSequence>();
    if (!pictures) throw engine::NullReferenceException("goodItems: kind " + std::to_string(k) + " is not a sequence of pictures.");
    rndPictures_.emplace_back(pictures->children, true);
  }
}

bool FindGoodItems::HasNextQuestion() const { return rndSet_ && rndSet_->randomRule->hasNumbersLeft(); }

int FindGoodItems::DrawBadKind() {
  // A default-rule randomizer over two kinds or more gives two different kinds within kinds + 1 draws.
  for (int i = 0; i <= kinds_; ++i) {
    const int k = rndBadItemType_->getRandom();
    if (k != goodItemTypeIndex) return k;
  }
  // Reached only if every draw gave the asked kind. The next kind, wrapping round, differs because
  // kinds_ is at least 2: with 3 kinds and 2 asked, (2 + 1) % 3 gives 0.
  return (goodItemTypeIndex + 1) % kinds_;
}

int FindGoodItems::DrawPicture(int kind) { return Entry(rndPictures_, kind, "goodItems kinds").getRandom(); }

void FindGoodItems::ShowInSlot(ObjectSequence& slot, int kind) {
  slot.sceneObject().SetActive(true);
  slot.setCurrentChildIndex(kind);
  auto* pictures = At(slot.children, kind, slot.sceneObject().name() + ".children").GetComponent<ObjectSequence>();
  if (!pictures) return;
  pictures->setCurrentChildIndex(DrawPicture(kind));
  // Outlines of an earlier round go.
  std::vector<engine::SceneObject*> outlines;
  // Tapped adds outlines as children of the pictures. They are gathered first and destroyed after
  // the walk, so no child list changes while it is read; one left behind would make a fresh
  // picture look found.
  for (auto& picture : pictures->children) {
    if (!picture) continue;
    for (engine::Transform* c : picture->transform().children())
      if (c->sceneObject().name() == "Outline") outlines.push_back(&c->sceneObject());
  }
  for (engine::SceneObject* o : outlines) engine::DestroyImmediate(o);
}

void FindGoodItems::ShowQuestion() {
  goodItemsFound = 0;
  setIndex = rndSet_->getRandom();
  if (set) set->setCurrentChildIndex(setIndex);
  if (setIndex < static_cast<int>(shapes.size()) && shapes[setIndex]) shapes[setIndex]->SetActive(false);
  // Drawn before any slot is filled: the good slots show this kind and DrawBadKind compares
  // against it.
  goodItemTypeIndex = rndItemType_->getRandom();
  const auto& good = Entry(goodItems, setIndex, "goodItems").array;
  const auto& bad = Entry(badItems, setIndex, "badItems").array;
  // Each slot of the shown set takes taps until it is found (good) or the set is solved (bad).
  for (std::size_t i = 0; i < good.size(); ++i) {
    ShowInSlot(At(good, i, "goodItems.array"), goodItemTypeIndex);
    MakeClickable(good[i].get());
  }
  ObjectSequence& first = At(good, 0, "goodItems.array");
  engine::Log::Info("Item type asked: " + At(first.children, goodItemTypeIndex, "goodItems.array.children").name());
  badKinds.assign(bad.size(), -1);
  for (std::size_t i = 0; i < bad.size(); ++i) {
    badKinds[i] = DrawBadKind();
    ShowInSlot(At(bad, i, "badItems.array"), badKinds[i]);
    MakeClickable(bad[i].get());
  }
  found.assign(good.size(), false);
}

std::string FindGoodItems::QuestionClip() const {
  const auto& clip = Entry(clips, goodItemTypeIndex, "clips");
  return clip ? clip->name : std::string();
}

// Compares with the slot's own scene object, not the picture inside it, because the slot is what
// MakeClickable was given. Gives -1 for anything else and before the first set.
int FindGoodItems::GoodSlot(const engine::SceneObject* picture) const {
  if (setIndex < 0) return -1;
  const auto& good = Entry(goodItems, setIndex, "goodItems").array;
  for (std::size_t i = 0; i < good.size(); ++i)
    if (good[i] && &good[i]->sceneObject() == picture) return static_cast<int>(i);
  return -1;
}

int FindGoodItems::BadSlot(const engine::SceneObject* picture) const {
  if (setIndex < 0) return -1;
  const auto& bad = Entry(badItems, setIndex, "badItems").array;
  for (std::size_t i = 0; i < bad.size(); ++i)
    if (bad[i] && &bad[i]->sceneObject() == picture) return static_cast<int>(i);
  return -1;
}

bool FindGoodItems::IsRight(engine::SceneObject* picture) const {
  const int g = GoodSlot(picture);
  return g >= 0 && !found[g];
}

engine::SceneObject* FindGoodItems::RightAnswer() const {
  if (setIndex < 0) return nullptr;
  const auto& good = Entry(goodItems, setIndex, "goodItems").array;
  for (std::size_t i = 0; i < good.size() && i < found.size(); ++i)
    if (!found[i] && good[i]) return &good[i]->sceneObject();
  return nullptr;
}

// A good slot is counted here without asking Accepts, so several right taps can belong to one
// question; a bad slot reaches Wrong only if Accepts lets it through.
void FindGoodItems::Tapped(engine::SceneObject* picture, MouseEventType type) {
  if (type != MouseEventType::CLICK || !canClick || !picture) return;
  const int g = GoodSlot(picture);
  if (g < 0) {
    // A bad slot sounds once per set (alreadyClicked).
    if (BadSlot(picture) >= 0 && Accepts(picture, type)) Wrong(picture);
    return;
  }
  // Each good slot counts once: it takes no more taps.
  if (found[g]) return;
  found[g] = true;
  MakeUnclickable(picture);
  engine::Log::Info("Good click!");
  PlayGood();
  ++goodItemsFound;
  // A dark outline behind the found picture.
  ObjectSequence& slot = At(Entry(goodItems, setIndex, "goodItems").array, g, "goodItems.array");
  engine::SceneObject* kind = slot.CurrentChild();
  auto* pictures = kind ? kind->GetComponent<ObjectSequence>() : nullptr;
  engine::SceneObject* shown = pictures ? pictures->CurrentChild() : nullptr;
  if (shown) {
    // The copy is a child of the picture it copies, so its local values are relative: zero offset
    // and rotation line it up, and 1.08 enlarges it. A picture 2 units wide gets an outline 2.16
    // wide, 0.08 more on each side if centred.
    engine::SceneObject* outline = engine::Instantiate(*shown, &shown->transform(), false);
    outline->SetName("Outline");
    outline->transform().SetLocalPosition({0, 0, 0});
    outline->transform().SetLocalRotation(0);
    outline->transform().SetLocalScale({1.08f, 1.08f, 0});
    if (auto* r = outline->GetComponent<engine::SpriteRenderer>()) {
      r->color = engine::Color(0, 0, 0, 1);
      r->sortingOrder = -1;
    }
  }
  // With three good slots, the first two finds play goodEffect and the third solves the set
  // instead.
  if (goodItemsFound >= static_cast<int>(found.size())) SetSolved(&slot.sceneObject());
  else PlayEffect(goodEffect, slot.transform().position());
}

// Taps close before anything is hidden. QuestionDone waits for the end effect, so the next set
// does not replace the outlined items while they are being celebrated.
void FindGoodItems::SetSolved(engine::SceneObject* lastFound) {
  canClick = false;
  phase = Phase::Celebrating;
  for (const auto& slot : Entry(badItems, setIndex, "badItems").array) {
    if (!slot) continue;
    MakeUnclickable(&slot->sceneObject());
    slot->sceneObject().SetActive(false);
  }
  if (setIndex < static_cast<int>(shapes.size()) && shapes[setIndex]) shapes[setIndex]->SetActive(true);
  PlayEnd();
  WhenEffectDone(PlayEffect(endGameEffect, lastFound->transform().position()), [this] { QuestionDone(); });
}

void FindGoodItems::End() {
  // The last set's celebration was the ending.
  if (ended() || phase == Phase::Ending) return;
  canClick = false;
  phase = Phase::Ending;
  engine::Log::Info("END GAME GOOD!");
  Die();
}
