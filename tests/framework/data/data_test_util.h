#pragma once
// Small helpers the save-data tests share.
#include <exception>
#include <string>

namespace datatest {

// The message of what f throws, or "(nothing thrown)".
template <class F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

}  // namespace datatest
