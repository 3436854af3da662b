#pragma once
// One resource format: the input is written as a resource file and loaded the way a run loads it.
#include "fuzz_support.h"

#define REVISTA_RESOURCE_FUZZER(Type, relativeFile, ...)                                            \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {               \
    const auto file = fuzz::ScratchContent() / "resources" / relativeFile;                           \
    fuzz::Write(file, fuzz::AsText(data, size));                                                     \
    fuzz::SharedEngine();                                                                            \
    auto asset = engine::AssetTraits<Type>::Load(file);                                              \
    __VA_ARGS__                                                                                      \
    return 0;                                                                                        \
  }
