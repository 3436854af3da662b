/*
 * Measures, trims, wraps, parses and simplifies UTF-8 text. Next decodes one code point at a time,
 * and Length, Trim and RemoveAccents walk the text through it, so positions and lengths count
 * characters and not bytes. WordWrap builds on Length and Trim, the number parsing on Trim, and
 * NormalizeFileName on Trim followed by RemoveAccents.
 */
#include "framework/common/string_utils.h"

#include <charconv>
#include <cstdint>
#include <unordered_map>

#include "engine/core/exceptions.h"

namespace KivUtils::Common {
namespace {

bool IsBlank(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0xA0 || c == 0x2028 ||
         c == 0x2029 || (c >= 0x2000 && c <= 0x200A) || c == 0x3000 || c == 0x85;
}

// Decodes one code point at s[i] and advances i; malformed bytes come back as themselves.
char32_t Next(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The high bits of the lead byte give the sequence length; a stray continuation byte fits no
  // pattern and counts as one byte.
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  // A sequence cut off by the end of the text is read as a single byte, which keeps the loop below
  // within bounds.
  if (i + len > s.size()) len = 1;
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes (0x03 << 6) | 0x29 =
  // 0xE9.
  for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return c;
}

// The reverse of Next: writes a code point as one to four UTF-8 bytes, so 0xE9 becomes C3 A9.
void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Base letters of the precomposed Latin letters with marks (Latin-1, Extended-A, and the Romanian
// comma-below letters): what canonical decomposition leaves once the marks are dropped.
const std::unordered_map<char32_t, char32_t>& BaseLetters() {
  static const std::unordered_map<char32_t, char32_t> table = [] {
    std::unordered_map<char32_t, char32_t> t;
    // The character at offset k is the base letter of code point from + k, and a dot leaves that
    // code point without an entry. For example, 0xE9 lies 41 places after 0xC0, where the string
    // holds 'e'. Inserting or removing a character would shift all the mappings after it.
    auto range = [&](char32_t from, const char* bases) {
      for (size_t k = 0; bases[k]; ++k)
        if (bases[k] != '.') t[from + static_cast<char32_t>(k)] = static_cast<unsigned char>(bases[k]);
    };
    range(0xC0, "AAAAAA.CEEEEIIII.NOOOOO..UUUUY..aaaaaa.ceeeeiiii.nooooo..uuuuy.y");
    range(0x100,
          "AaAaAaCcCcCcCcDd..EeEeEeEeEeGgGgGgGgHh..IiIiIiIiI...JjKk.LlLlLl....NnNnNn...OoOoOo..RrRrRrSsSsSs"
          "SsTtTt..UuUuUuUuUuUuWwYyYZzZzZz.");
    range(0x218, "SsTt");
    return t;
  }();
  return table;
}

}  // namespace

std::size_t StringUtils::Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    Next(s, i);
    ++n;
  }
  return n;
}

std::string StringUtils::Trim(std::string_view s) {
  std::vector<std::pair<size_t, char32_t>> cps;
  for (size_t i = 0; i < s.size();) {
    // The offset is saved first because Next moves i past the code point.
    size_t at = i;
    cps.emplace_back(at, Next(s, i));
  }
  size_t b = 0, e = cps.size();
  while (b < e && IsBlank(cps[b].second)) ++b;
  while (e > b && IsBlank(cps[e - 1].second)) --e;
  if (b == e) return {};
  const size_t start = cps[b].first;
  // The kept text ends where the first dropped trailing blank begins, which keeps multi-byte
  // characters whole.
  const size_t end = e < cps.size() ? cps[e].first : s.size();
  return std::string(s.substr(start, end - start));
}

// Fills lines greedily up to nrChar code points. With a limit of 6, "aa bb cc" gives "aa bb" (2 +
// 2 + 1 = 5 fits) and then "cc" (5 + 2 + 1 = 8 does not). A word longer than the limit is not
// split.
std::vector<std::string> StringUtils::WordWrap(const std::string& input, int nrChar, const std::string& lineFeed) {
  std::string spaced;
  if (lineFeed.empty()) {
    spaced = input;
  } else {
    for (size_t i = 0; i < input.size();) {
      if (input.compare(i, lineFeed.size(), lineFeed) == 0) {
        // Spaces around the line feed make it a piece of its own in the split below, where it can
        // be recognised and force a break.
        spaced += " " + lineFeed + " ";
        i += lineFeed.size();
      } else {
        spaced += input[i++];
      }
    }
  }
  std::vector<std::string> pieces;
  size_t start = 0;
  // Runs one step past the last character so that the final piece is stored too.
  for (size_t i = 0; i <= spaced.size(); ++i) {
    if (i == spaced.size() || spaced[i] == ' ') {
      pieces.push_back(spaced.substr(start, i - start));
      start = i + 1;
    }
  }
  std::vector<std::string> lines;
  std::string current;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string& w = pieces[i];
    const auto need = Length(current) + Length(w) + 1;
    // The comparison is signed, so a negative nrChar stays below need instead of turning into a
    // huge unsigned limit.
    if (static_cast<long>(nrChar) >= static_cast<long>(need) && w != lineFeed) {
      if (i == 0) {
        current = w;
      } else {
        const std::string t = Trim(w);
        current += current.empty() ? t : " " + t;
      }
    } else {
      lines.push_back(current);
      // A "\n" piece trims to nothing, so the next line starts empty and its first word is added
      // without a leading space.
      current = Trim(w);
    }
  }
  // The line still being filled is stored here, so the result holds at least one entry even for
  // empty input.
  lines.push_back(current);
  return lines;
}

std::string StringUtils::resolutionToString(const Resolution& rez) {
  return std::to_string(rez.width) + "x" + std::to_string(rez.height);
}

namespace {
bool ParseInt32(std::string_view text, std::int32_t& out) {
  const std::string t = StringUtils::Trim(text);
  if (t.empty()) return false;
  const char* b = t.data();
  const char* e = t.data() + t.size();
  // from_chars accepts a minus sign but no plus sign, so a plus is skipped by hand.
  if (*b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, out);
  // The whole trimmed text must be consumed: "12a" fails, as does a value outside 32 bits. On
  // failure out may already have been written.
  return ec == std::errc() && p == e;
}
}  // namespace

Resolution StringUtils::stringToResolution(const std::string& rez) {
  static const char* kMessage = "Input string was in wrong format, accaptable format is for ex. 1024x768";
  const size_t x = rez.find('x');
  // Exactly one lower-case 'x' is required, so "1024X768" and "1x2x3" both throw.
  if (x == std::string::npos || rez.find('x', x + 1) != std::string::npos) throw engine::FormatException(kMessage);
  std::int32_t w = 0, h = 0;
  if (!ParseInt32(std::string_view(rez).substr(0, x), w) || !ParseInt32(std::string_view(rez).substr(x + 1), h) || w == -1 ||
      h == -1)
    throw engine::FormatException(kMessage);
  return {w, h};
}

// A lone character passes only as a digit, since a sign without digits does not parse.
bool StringUtils::isInt(char character) { return isInt(std::string_view(&character, 1)); }

bool StringUtils::isInt(std::string_view text) {
  std::int32_t v = 0;
  return ParseInt32(text, v);
}

std::string StringUtils::RemoveAccents(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const auto& table = BaseLetters();
  for (size_t i = 0; i < text.size();) {
    char32_t c = Next(text, i);
    if (c >= 0x300 && c <= 0x36F) continue;  // a combining mark left from decomposed text
    // Letters without an entry pass through unchanged; an accented e becomes plain whether it came
    // precomposed or as e plus a mark.
    if (auto it = table.find(c); it != table.end()) c = it->second;
    Append(out, c);
  }
  return out;
}

std::string StringUtils::DetectNewLine(const std::string& text) {
  // The pair must be tested before its single characters, or Windows text would be reported as
  // "\n".
  if (text.find("\r\n") != std::string::npos) return "\r\n";
  if (text.find('\n') != std::string::npos) return "\n";
  if (text.find('\r') != std::string::npos) return "\r";
  return "\n";
}

std::string StringUtils::NormalizeFileName(const std::string& filename) {
  std::string s = Trim(filename);
  for (char& c : s)
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '(' || c == ')') c = '_';
  s = RemoveAccents(s);
  // Repeats until no double underscore is left: "My (1).png" becomes "My__1_.png" and then
  // "My_1_.png".
  for (size_t at; (at = s.find("__")) != std::string::npos;) s.replace(at, 2, "_");
  return s;
}

}  // namespace KivUtils::Common

#include "engine/io/base64.h"

namespace KivUtils::Common {

std::string StringUtils::Base64Encode(const std::string& plainText) { return engine::Base64::Encode(std::string_view(plainText)); }

std::string StringUtils::Base64Decode(const std::string& base64EncodedData) {
  return engine::ToString(engine::Base64::DecodeOrThrow(base64EncodedData));
}

}  // namespace KivUtils::Common
