/*
 * Turns bytes in UTF-8, UTF-16 or UTF-32 into UTF-8 and reduces accented Latin letters to their
 * base letters. Decoding picks an encoding through DetectBom, then reads one code point at a time
 * and hands it to Append, which does the UTF-8 encoding. NextUtf8 serves decoding, validation and
 * diacritic removal alike, so all three agree on what is malformed and how many bytes it takes up.
 */
#include "engine/io/text_encoding.h"

#include <algorithm>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Replaces surrogates and values above U+10FFFF itself, so the UTF-32 loop can pass raw units.
// U+0103 takes the two-byte branch: 0x103 >> 6 is 4, giving C4, and the low six bits are 3, giving
// 83.
void Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Reads one code point at i; a malformed sequence yields U+FFFD and consumes its longest valid prefix
// (at least one byte), as the WHATWG decoder does.
char32_t NextUtf8(ByteView b, std::size_t& i) {
  const std::uint8_t c = b[i++];
  if (c < 0x80) return c;
  int need;
  char32_t cp;
  // Allowed range of the next continuation byte. Some lead bytes narrow it for the first one: E0
  // and F0 raise lo to exclude overlong forms, F4 lowers hi to stay within U+10FFFF.
  std::uint8_t lo = 0x80, hi = 0xBF;
  // C0 and C1 fall through to the replacement, as they could only start overlong forms of ASCII.
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < need; ++k) {
    // The offending byte is not consumed, so it starts the next sequence: E2 82 41 gives one
    // U+FFFD and then "A".
    if (i >= b.size() || b[i] < lo || b[i] > hi) return kReplacement;
    cp = (cp << 6) | (b[i++] & 0x3F);
    lo = 0x80;
    hi = 0xBF;
  }
  return cp;
}

// bases[k] is the base letter of first + k, so a run must cover consecutive code points without a
// gap. U+0103 lies in the run from 0x00FF at index 4 of "yAaAa...", which is "a".
struct Run {
  char32_t first;
  const char* bases;
};
// Precomposed Latin letters whose canonical decomposition is an ASCII letter and combining marks.
constexpr Run kDiacritics[] = {
    {0x00C0, "AAAAAA"},
    {0x00C7, "CEEEEIIII"},
    {0x00D1, "NOOOOO"},
    {0x00D9, "UUUUY"},
    {0x00E0, "aaaaaa"},
    {0x00E7, "ceeeeiiii"},
    {0x00F1, "nooooo"},
    {0x00F9, "uuuuy"},
    {0x00FF, "yAaAaAaCcCcCcCcDd"},
    {0x0112, "EeEeEeEeEeGgGgGgGgHh"},
    {0x0128, "IiIiIiIiI"},
    {0x0134, "JjKk"},
    {0x0139, "LlLlLl"},
    {0x0143, "NnNnNn"},
    {0x014C, "OoOoOo"},
    {0x0154, "RrRrRrSsSsSsSsTtTt"},
    {0x0168, "UuUuUuUuUuUuWwYyYZzZzZz"},
    {0x01A0, "Oo"},
    {0x01AF, "Uu"},
    {0x01CD, "AaIiOoUuUuUuUuUu"},
    {0x01DE, "AaAa"},
    {0x01E6, "GgKkOoOo"},
    {0x01F0, "j"},
    {0x01F4, "Gg"},
    {0x01F8, "NnAa"},
    {0x0200, "AaAaEeEeIiIiOoOoRrRrUuUuSsTt"},
    {0x021E, "Hh"},
    {0x0226, "AaEeOoOoOoOoYy"},
    {0x1E00,
     "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMmMmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSsSsTtTtTtTt"
     "UuUuUuUuUuVvVvWwWwWwWwWwXxXxYyZzZzZzhtwy"},
    {0x1EA0, "AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEeEeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUuUuUuUuUuUuYyYyYyYy"},
};

bool CombiningMark(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
         (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F);
}

}  // namespace

TextEncoding TextCodec::DetectBom(ByteView b, std::size_t* bomLength) {
  // Yields -1 past the end, which equals no byte, so short input needs no length checks below.
  auto at = [&](std::size_t i) { return i < b.size() ? static_cast<int>(b[i]) : -1; };
  std::size_t len = 0;
  TextEncoding e = TextEncoding::Utf8;
  if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    len = 3;
  } else if (at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) {
    e = TextEncoding::Utf32LE;
    len = 4;
  } else if (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) {
    e = TextEncoding::Utf32BE;
    len = 4;
  } else if (at(0) == 0xFF && at(1) == 0xFE) {
    e = TextEncoding::Utf16LE;
    len = 2;
  } else if (at(0) == 0xFE && at(1) == 0xFF) {
    e = TextEncoding::Utf16BE;
    len = 2;
  }
  if (bomLength) *bomLength = len;
  return e;
}

std::string TextCodec::Decode(ByteView bytes) {
  std::size_t bom = 0;
  const TextEncoding e = DetectBom(bytes, &bom);
  return Decode(bytes.subspan(bom), e);
}

// Does not look for a byte-order mark: one left in the bytes comes out as U+FEFF.
std::string TextCodec::Decode(ByteView b, TextEncoding e) {
  std::string out;
  out.reserve(b.size());
  switch (e) {
    case TextEncoding::Utf8: {
      std::size_t i = 0;
      while (i < b.size()) Append(out, NextUtf8(b, i));
      break;
    }
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
      const bool le = e == TextEncoding::Utf16LE;
      auto unit = [&](std::size_t i) -> char32_t { return le ? b[i] | b[i + 1] << 8 : b[i] << 8 | b[i + 1]; };
      std::size_t i = 0;
      for (; i + 1 < b.size(); i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
          const char32_t v = unit(i + 2);
          if (v >= 0xDC00 && v <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra step of 2 below, with the loop's own, passes both units.
            Append(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
            i += 2;
            continue;
          }
        }
        // An unpaired surrogate uses up only its own unit; the unit after it is read afresh.
        Append(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
      }
      // An odd last byte becomes one U+FFFD.
      if (i < b.size()) Append(out, kReplacement);
      break;
    }
    case TextEncoding::Utf32LE:
    case TextEncoding::Utf32BE: {
      const bool le = e == TextEncoding::Utf32LE;
      std::size_t i = 0;
      for (; i + 3 < b.size(); i += 4) {
        const char32_t u = le ? char32_t(b[i]) | char32_t(b[i + 1]) << 8 | char32_t(b[i + 2]) << 16 | char32_t(b[i + 3]) << 24
                              : char32_t(b[i]) << 24 | char32_t(b[i + 1]) << 16 | char32_t(b[i + 2]) << 8 | char32_t(b[i + 3]);
        Append(out, u);
      }
      // One to three left-over bytes together become a single U+FFFD.
      if (i < b.size()) Append(out, kReplacement);
      break;
    }
  }
  return out;
}

bool TextCodec::IsValidUtf8(std::string_view text) {
  const ByteView b = AsBytes(text);
  std::size_t i = 0;
  while (i < b.size()) {
    // Length alone cannot tell a real U+FFFD from bad input: a cut-off F0 9F 98 also consumes
    // three bytes, hence the check of the lead byte too.
    const std::size_t start = i;
    const char32_t cp = NextUtf8(b, i);
    // A real U+FFFD in the input is three bytes EF BF BD; a replacement for bad input is not.
    if (cp == kReplacement && !(i - start == 3 && b[start] == 0xEF)) return false;
  }
  return true;
}

std::string TextCodec::RemoveDiacritics(std::string_view text) {
  const ByteView b = AsBytes(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < b.size()) {
    const char32_t cp = NextUtf8(b, i);
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    // Dropping marks makes decomposed text match precomposed text: "a" followed by U+0306 gives
    // "a", as U+0103 does.
    if (CombiningMark(cp)) continue;
    // Stays 0 when no run holds the code point, which is then written back as it was.
    char base = 0;
    for (const Run& r : kDiacritics) {
      const std::size_t n = std::char_traits<char>::length(r.bases);
      if (cp >= r.first && cp < r.first + n) {
        base = r.bases[cp - r.first];
        break;
      }
    }
    if (base) out.push_back(base);
    else Append(out, cp);
  }
  return out;
}

}  // namespace engine
