#include "engine/core/json_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// The position (0-based) of the bracket that opens a level deeper than `limit`, or npos. Copying,
// comparing and writing a document recurse once per level, so a document nested without bound would
// run out of stack after it was read; it is refused before.
std::size_t TooDeepAt(const std::string& text, int limit) {
  // Texts are skipped whole (a search for their closing quote); outside them a table says which
  // characters matter. A large scene is read at the speed of the search, not a test a character.
  static constexpr auto kKind = [] {
    std::array<unsigned char, 256> k{};
    k['"'] = 1;
    k['['] = k['{'] = 2;
    k[']'] = k['}'] = 3;
    return k;
  }();
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  int depth = 0;
  for (const char* p = begin; p < end;) {
    switch (kKind[static_cast<unsigned char>(*p)]) {
      case 1: {
        // A quote closes the text unless an odd number of backslashes stands before it.
        const char* from = ++p;
        for (;;) {
          const char* q = static_cast<const char*>(std::memchr(from, '"', static_cast<std::size_t>(end - from)));
          if (!q) return std::string::npos;
          std::size_t slashes = 0;
          for (const char* r = q; r > p && r[-1] == '\\'; --r) ++slashes;
          from = q + 1;
          if (slashes % 2 == 0) break;
        }
        p = from;
        continue;
      }
      case 2:
        if (++depth > limit) return static_cast<std::size_t>(p - begin);
        break;
      case 3:
        --depth;
        break;
      default:
        break;
    }
    ++p;
  }
  return std::string::npos;
}

std::string Position(const std::string& text, std::size_t stop) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < stop && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::optional<Json> ParseJsonText(const std::string& text, std::string& error) {
  if (const std::size_t at = TooDeepAt(text, kMaxJsonDepth); at != std::string::npos) {
    error = "invalid JSON at " + Position(text, at) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    // e.byte is the 1-based position of the character where reading stopped.
    const std::size_t stop = e.byte == 0 ? 0 : std::min<std::size_t>(e.byte - 1, text.size());
    std::string what = e.what();
    // The library's own text starts with its error id and repeats the position; the reason is after ": ".
    if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    error = "invalid JSON at " + Position(text, stop) + ": " + what;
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
  // Read in one piece when the file tells its size (a large scene file is read a character at a time
  // otherwise); a stream that does not is read to its end.
  std::string text;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size > 0) {
    text.resize(static_cast<std::size_t>(size));
    in.seekg(0, std::ios::beg);
    if (!in.read(text.data(), size)) text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    in.clear();
    char more[4096];
    while (in.read(more, sizeof more) || in.gcount() > 0) text.append(more, static_cast<std::size_t>(in.gcount()));
  } else {
    in.clear();
    in.seekg(0, std::ios::beg);
    text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return ParseJsonText(text, error);
}

}  // namespace engine
