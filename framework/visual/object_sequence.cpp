/*
 * Keeps one child of a list active, chosen by index. The setters pass through Store, which clamps,
 * draws at once and raises the change event. An index written directly is picked up by
 * DrawIfChanged in Update, which raises no event. TakeChildren must run before the list is
 * counted, so the entry points that need the children call it first.
 */
#include "framework/visual/object_sequence.h"

#include "engine/core/random.h"

namespace KivUtils::Visual {

void ObjectSequence::Describe(engine::Fields<ObjectSequence>& f) {
  f.Field("children", &ObjectSequence::children)
      .Field("currentChildIndex", &ObjectSequence::currentChildIndex)
      .Field("startRandom", &ObjectSequence::startRandom)
      .Field("NameOfComponentToSave", &ObjectSequence::NameOfComponentToSave)
      .Method("setCurrentChildIndex", static_cast<void (ObjectSequence::*)(int)>(&ObjectSequence::setCurrentChildIndex))
      .Method("setRandomCurrentChildIndex", &ObjectSequence::setRandomCurrentChildIndex)
      .Method("DispatchChangeEvent", &ObjectSequence::DispatchChangeEvent);
}

void ObjectSequence::Awake() {
  TakeChildren();
  DrawIfChanged();
}

void ObjectSequence::TakeChildren() {
  if (childrenTaken_) return;
  // The list and its saved components are taken once; children added to the object later are not
  // picked up.
  childrenTaken_ = true;
  if (children.empty())
    for (engine::SceneObject* c : sceneObject().children()) children.emplace_back(c);
  GatherSavedComponents();
}

void ObjectSequence::GatherSavedComponents() {
  SavedComponents.clear();
  for (const auto& child : children) {
    engine::Component* c = nullptr;
    // For "Transform" the slot stays null, since GetSavedComponentAt reads the transform from the
    // child itself. Null slots are still added to keep both lists in step by index.
    if (engine::SceneObject* o = child.get(); o && NameOfComponentToSave != "Transform")
      c = o->GetComponent(NameOfComponentToSave);
    SavedComponents.emplace_back(c);
  }
}

void ObjectSequence::Start() {
  if (startRandom) setRandomCurrentChildIndex();
  Draw();
  drawnIndex_ = currentChildIndex;
}

void ObjectSequence::Update() { DrawIfChanged(); }

void ObjectSequence::DrawIfChanged() {
  if (currentChildIndex == drawnIndex_) return;
  // A direct write past the end is clamped without a warning: 9 with four children becomes 3.
  if (!children.empty() && currentChildIndex >= children.size())
    currentChildIndex = static_cast<unsigned>(children.size() - 1);
  Draw();
  drawnIndex_ = currentChildIndex;
}

// Takes 64 bits so that negative ints and large unsigned values both arrive unchanged. With five
// children, -1 and 7 both store 4; with none, 0 is stored.
void ObjectSequence::Store(std::int64_t requested) {
  TakeChildren();
  const std::int64_t count = static_cast<std::int64_t>(children.size());
  std::int64_t stored = requested;
  if (requested < 0 || requested >= count) {
    stored = count > 0 ? count - 1 : 0;
    engine::Log::Warning("Cannot set current sprite index to " + std::to_string(requested) + ", using " +
                         std::to_string(stored) + " instead!");
  }
  currentChildIndex = static_cast<unsigned>(stored);
  // Marked as drawn before listeners run, so the next Update does not draw the same index again.
  drawnIndex_ = currentChildIndex;
  Draw();
  CurrentChildChanged.Raise(this, currentChildIndex);
}

void ObjectSequence::setCurrentChildIndex(unsigned index) { Store(static_cast<std::int64_t>(index)); }
void ObjectSequence::setCurrentChildIndex(int index) { Store(index); }

engine::SceneObject* ObjectSequence::CurrentChild() {
  TakeChildren();
  return currentChildIndex < children.size() ? children[currentChildIndex].get() : nullptr;
}

void ObjectSequence::setRandomCurrentChildIndex() {
  TakeChildren();
  if (children.empty()) return;
  setCurrentChildIndex(engine::Random::Range(0, static_cast<int>(children.size())));
}

void ObjectSequence::DispatchChangeEvent() { CurrentChildChanged.Raise(this, currentChildIndex); }

void ObjectSequence::Draw() {
  if (children.empty()) return;
  engine::SceneObject* current = CurrentChild();
  int active = 0;
  bool currentActive = false;
  for (const auto& c : children) {
    engine::SceneObject* o = c.get();
    if (o && o->activeSelf()) {
      ++active;
      if (o == current) currentActive = true;
    }
  }
  // Judged by the children's real active flags, not by the last index, so a child switched on from
  // outside is corrected at the next draw.
  if (active == 1 && currentActive) return;
  ++redraws_;
  // The others are hidden first, so two children are never shown together during the change.
  for (const auto& c : children)
    if (engine::SceneObject* o = c.get(); o && o != current) o->SetActive(false);
  if (current) current->SetActive(true);
}

}  // namespace KivUtils::Visual
