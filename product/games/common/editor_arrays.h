#pragma once
// Two-level lists set in a game's scene: per set (a family, a small head, a room...) a list of scene
// objects, object sequences or sprite renderers. Each wrapper only holds its array; At() reads it with a
// checked index, so scene data that breaks a game's rules fails with an error that names the field
// instead of reading past the end.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/exceptions.h"
#include "engine/core/registry.h"
#include "engine/render/sprite_renderer.h"
#include "framework/visual/object_sequence.h"

namespace GameArrays {

// The entry `index` of the field's list: an out-of-range error naming the field when there is no such
// entry, a null-reference error naming it when the entry's reference is empty.
template <class T>
T& At(const std::vector<engine::Ref<T>>& list, std::size_t index, const std::string& field) {
  if (index >= list.size())
    throw engine::ArgumentOutOfRangeException(field, "Index " + std::to_string(index) + " is outside " + field + ", which has " +
                                                         std::to_string(list.size()) + " entries.");
  T* item = list[index].get();
  if (!item) throw engine::NullReferenceException(field + "[" + std::to_string(index) + "] refers to nothing.");
  return *item;
}

// The same check for a list of plain values (a colour, a clip, a wrapper of a list).
template <class T>
const T& Entry(const std::vector<T>& list, std::size_t index, const std::string& field) {
  if (index >= list.size())
    throw engine::ArgumentOutOfRangeException(field, "Index " + std::to_string(index) + " is outside " + field + ", which has " +
                                                         std::to_string(list.size()) + " entries.");
  return list[index];
}
template <class T>
T& Entry(std::vector<T>& list, std::size_t index, const std::string& field) {
  return const_cast<T&>(Entry(static_cast<const std::vector<T>&>(list), index, field));
}

}  // namespace GameArrays

struct GameObjectArray {
  std::vector<engine::Ref<engine::SceneObject>> array;
  static void Describe(engine::Fields<GameObjectArray>& f) { f.Field("array", &GameObjectArray::array); }
};

struct ObjectSequenceArray {
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> array;
  static void Describe(engine::Fields<ObjectSequenceArray>& f) { f.Field("array", &ObjectSequenceArray::array); }
};

struct SpriteRendererArray {
  std::vector<engine::Ref<engine::SpriteRenderer>> array;
  static void Describe(engine::Fields<SpriteRendererArray>& f) { f.Field("array", &SpriteRendererArray::array); }
};
