#pragma once
// Text from bytes: a byte-order mark selects the encoding (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE), else
// UTF-8. The result is always valid UTF-8: malformed sequences become U+FFFD.
#include <string>
#include <string_view>

#include "engine/io/bytes.h"

namespace engine {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

class TextCodec {
 public:
  // The encoding a byte-order mark at the start names, and the mark's length; UTF-8 and 0 without one.
  static TextEncoding DetectBom(ByteView bytes, std::size_t* bomLength = nullptr);
  // Decodes with the encoding the byte-order mark names (the mark itself is dropped), else as UTF-8.
  static std::string Decode(ByteView bytes);
  static std::string Decode(ByteView bytes, TextEncoding encoding);
  // UTF-8 bytes without a byte-order mark.
  static Bytes EncodeUtf8(std::string_view text) { return ToBytes(text); }
  static bool IsValidUtf8(std::string_view text);
  // Latin letters with diacritics to their base letters ("ă" -> "a", "Ș" -> "S"); other text unchanged.
  static std::string RemoveDiacritics(std::string_view text);
};

}  // namespace engine
