#pragma once
// Reading a content file as JSON: when it is not valid JSON the error names the file, the line and the
// column where reading stopped.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/serialization.h"

namespace engine {

// The parsed document, or nothing with `error` set to "invalid JSON at line L, column C: reason" or
// "cannot be read" (the caller names the file).
std::optional<Json> ReadJsonFile(const std::filesystem::path& file, std::string& error);
// The same for text already read.
std::optional<Json> ParseJsonText(const std::string& text, std::string& error);

}  // namespace engine
