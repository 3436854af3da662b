#include "engine/core/json_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace engine {

std::optional<Json> ParseJsonText(const std::string& text, std::string& error) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    // e.byte is the 1-based position of the character where reading stopped.
    const std::size_t stop = e.byte == 0 ? 0 : std::min<std::size_t>(e.byte - 1, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < stop; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    // The library's own text starts with its error id and repeats the position; the reason is after ": ".
    if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    error = "invalid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    return std::nullopt;
  }
  catch (const Json::exception& e) {
    // A number beyond double ("1e999") is refused by the library with its own kind of error.
    std::string what = e.what();
    if (auto colon = what.find("] "); colon != std::string::npos) what = what.substr(colon + 2);
    error = "invalid JSON: " + what;
    return std::nullopt;
  }
}

std::optional<Json> ReadJsonFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseJsonText(text, error);
}

}  // namespace engine
