#pragma once
// Reading a content file as JSON: when it is not valid JSON the error names the file, the line and the
// column where reading stopped.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/serialization.h"

namespace engine {

// The deepest nesting of lists and objects a content file may have. Objects nest two levels a
// generation and are built to 256 generations (deeper ones are a problem of their own, the file still
// read), so this stays well above that while keeping copies of a document within any thread's stack.
constexpr int kMaxJsonDepth = 4096;

// The parsed document, or nothing with `error` set to "invalid JSON at line L, column C: reason" or
// "cannot be read" (the caller names the file).
std::optional<Json> ReadJsonFile(const std::filesystem::path& file, std::string& error);
// The same for text already read.
std::optional<Json> ParseJsonText(const std::string& text, std::string& error);

}  // namespace engine
