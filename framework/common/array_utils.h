#pragma once
// Comparisons and text forms of arrays, and shuffles that can be replayed on a parallel collection.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace KivUtils::Common {

// The text form of a value: numbers in shortest locale-independent form, text as it is.
template <class T>
std::string ToText(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "True" : "False";
  } else if constexpr (std::is_arithmetic_v<T>) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
  } else if constexpr (std::is_convertible_v<const T&, std::string>) {
    return std::string(v);
  } else {
    return v.ToString();
  }
}

class ArrayUtils {
 public:
  template <class T>
  static std::string ArrayToString(const std::vector<T>& array, const std::string& separator = ",") {
    std::string out;
    for (size_t i = 0; i < array.size(); ++i) {
      if (i) out += separator;
      out += ToText(array[i]);
    }
    return out;
  }
  template <class T>
  static void printArray(const std::vector<T>& array) {
    engine::Log::Info(ArrayToString(array, ","));
  }
  template <class T>
  static void printList(const std::vector<T>& list) {
    printArray(list);
  }
  // Same length, and every element of the first occurs somewhere in the second.
  template <class T>
  static bool compareArrays(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    return std::all_of(a.begin(), a.end(), [&](const T& x) { return std::find(b.begin(), b.end(), x) != b.end(); });
  }
  template <class T>
  static bool compareOrderedArrays(const std::vector<T>& a, const std::vector<T>& b) {
    return a == b;
  }
  // The elements of the first, in order and with repeats, that occur in the second.
  template <class T>
  static std::vector<T> getCommonElements(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> out;
    for (const T& x : a)
      if (std::find(b.begin(), b.end(), x) != b.end()) out.push_back(x);
    return out;
  }
  template <class T>
  static bool hasDuplicates(const std::vector<T>& a) {
    for (size_t i = 0; i < a.size(); ++i)
      for (size_t j = i + 1; j < a.size(); ++j)
        if (a[i] == a[j]) return true;
    return false;
  }
  template <class T>
  static std::vector<T> Concat(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> out(a);
    out.insert(out.end(), b.begin(), b.end());
    return out;
  }
  // ---- shuffles ----
  // The swap partner chosen at each position by the last randomize or randomizeList (shared by the
  // whole process; absent until the first shuffle).
  static std::optional<std::vector<std::int32_t>>& lastOrder();

  // Swaps each position with any position (not only the untouched tail) and remembers the swaps, so
  // that a second collection can be put in the same order.
  template <class T>
  static void randomize(std::vector<T>& arr) {
    ShuffleRemembering(arr);
  }
  template <class T>
  static void randomizeList(std::vector<T>& list) {
    ShuffleRemembering(list);
  }
  template <class T>
  static void randomizeSameOrder(std::vector<T>& arr) {
    Replay(arr, "You need to use randomize first to use randomizeSameOrder!",
           "The given array needs to be same length as previously randomized array!");
  }
  template <class T>
  static void randomizeListSameOrder(std::vector<T>& list) {
    Replay(list, "You need to use randomize first to use randomizeListSameOrder!",
           "The given list needs to be same length as previously randomized list!");
  }

 private:
  template <class T>
  static void ShuffleRemembering(std::vector<T>& v) {
    const int n = static_cast<int>(v.size());
    std::vector<std::int32_t> order(v.size());
    for (int i = 0; i < n; ++i) {
      const int j = engine::Random::Range(0, n);
      order[static_cast<std::size_t>(i)] = j;
      std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(j)]);
    }
    lastOrder() = std::move(order);
  }
  template <class T>
  static void Replay(std::vector<T>& v, const char* noShuffle, const char* badLength) {
    const auto& order = lastOrder();
    if (!order) throw engine::InvalidOperationException(noShuffle);
    if (order->size() != v.size()) throw engine::ArgumentException(badLength);
    for (std::size_t i = 0; i < v.size(); ++i) std::swap(v[i], v[static_cast<std::size_t>((*order)[i])]);
  }
};

}  // namespace KivUtils::Common
