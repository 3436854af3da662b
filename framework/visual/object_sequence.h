#pragma once
// Shows exactly one of a list of child objects, chosen by index. The index kept and the index last
// drawn are two values: an index written straight into `currentChildIndex` is drawn on the next frame.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace KivUtils::Visual {

class ObjectSequence : public engine::Component {
 public:
  using ChangeEvent = engine::Event<ObjectSequence*, unsigned>;

  // The child objects, in order. Left empty in the scene, the object's own children are taken.
  std::vector<engine::Ref<engine::SceneObject>> children;
  // The index kept; writing it directly is allowed and is drawn on the next frame.
  unsigned currentChildIndex = 0;
  bool startRandom = false;
  ChangeEvent CurrentChildChanged;
  // The type name of the component kept for each child ("Transform": the child's transform).
  std::string NameOfComponentToSave = "Transform";
  // One per child, gathered when the sequence is created (null where the child has no such component).
  std::vector<engine::Ref<engine::Component>> SavedComponents;

  unsigned CurrentChildIndex() const { return currentChildIndex; }
  void setCurrentChildIndex(unsigned index);
  // A negative index clamps like a large one, to the last child.
  void setCurrentChildIndex(int index);
  void SetCurrentChildIndex(unsigned index) { setCurrentChildIndex(index); }
  // Both count the object's own children when the list was left empty, also before the sequence's
  // object first activates (or in a template read without being built).
  engine::SceneObject* CurrentChild();
  std::size_t childCount() {
    TakeChildren();
    return children.size();
  }
  void setRandomCurrentChildIndex();
  void DispatchChangeEvent();

  template <class T>
  static bool IsValidArray(const std::vector<T>* array) {
    return array != nullptr && !array->empty();
  }
  template <class T>
  static bool IsValidArray(const std::vector<T>& array) {
    return !array.empty();
  }

  // The saved component of a child when it is a T, else null (an index past the end takes the last).
  template <class T>
  T* GetSavedComponentAt(unsigned index) {
    TakeChildren();
    if (children.empty()) return nullptr;
    const unsigned last = static_cast<unsigned>(children.size() - 1);
    if (index > last) {
      engine::Log::Warning("Cannot get saved compoment " + std::to_string(index) + ", using " + std::to_string(last) +
                           " instead!");
      index = last;
    }
    if constexpr (std::is_same_v<T, engine::Transform>) {
      engine::SceneObject* child = children[index].get();
      if (NameOfComponentToSave == "Transform" && child) return &child->transform();
      engine::Log::Error("Type missmatch, returning null");
      return nullptr;
    } else {
      engine::Component* c = index < SavedComponents.size() ? SavedComponents[index].get() : nullptr;
      if (!c) return nullptr;
      T* t = dynamic_cast<T*>(c);
      if (!t) engine::Log::Error("Type missmatch, returning null");
      return t;
    }
  }
  template <class T>
  T* GetCurrentSavedComponent() {
    return GetSavedComponentAt<T>(currentChildIndex);
  }

  // Times the children were hidden and one shown (a diagnostic: repeated equal settings cost nothing).
  int redrawCount() const { return redraws_; }

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Describe(engine::Fields<ObjectSequence>& f);

 private:
  // Takes the object's own children when the list was left empty, and gathers the saved components:
  // once, at creation or at the first use before it (a setting made while the object is still
  // inactive from scene load then counts the children it will have).
  void TakeChildren();
  void Store(std::int64_t requested);
  void DrawIfChanged();
  void Draw();
  void GatherSavedComponents();

  static constexpr unsigned kNothingDrawn = ~0u;
  unsigned drawnIndex_ = kNothingDrawn;
  bool childrenTaken_ = false;
  int redraws_ = 0;
};
ENGINE_COMPONENT(ObjectSequence, engine::Component)

}  // namespace KivUtils::Visual
