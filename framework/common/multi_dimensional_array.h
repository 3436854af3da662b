#pragma once
// One row of an array of arrays that scene files can store (games keep sets of pictures, sounds or
// sequences as lists of such rows).
#include <cstddef>
#include <vector>

#include "engine/core/registry.h"

namespace KivUtils::Common {

template <class T>
struct MultiDimensionalArray {
  std::vector<T> elements;

  MultiDimensionalArray() = default;
  explicit MultiDimensionalArray(std::size_t size) : elements(size) {}
  std::size_t Length() const { return elements.size(); }
  T& operator[](std::size_t i) { return elements.at(i); }
  const T& operator[](std::size_t i) const { return elements.at(i); }
  auto begin() { return elements.begin(); }
  auto end() { return elements.end(); }
  auto begin() const { return elements.begin(); }
  auto end() const { return elements.end(); }

  static void Describe(engine::Fields<MultiDimensionalArray>& f) { f.Field("elements", &MultiDimensionalArray::elements); }
};

template <class T>
struct ArrayWrapper {
  std::vector<T> Items;
  static void Describe(engine::Fields<ArrayWrapper>& f) { f.Field("Items", &ArrayWrapper::Items); }
};

}  // namespace KivUtils::Common
