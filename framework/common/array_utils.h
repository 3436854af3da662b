#pragma once
// Comparisons and text forms of arrays (the replayable shuffles live with the randomizer).
#include <algorithm>
#include <charconv>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"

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
};

}  // namespace KivUtils::Common
