#pragma once
// Standard Base64 (RFC 4648 alphabet with "+" and "/", "=" padding, no line breaks).
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/bytes.h"

namespace engine {

class Base64 {
 public:
  static std::string Encode(ByteView bytes);
  static std::string Encode(std::string_view text) { return Encode(AsBytes(text)); }
  // Strict: the length is a multiple of 4, only alphabet characters, padding only at the end (at most
  // two), no white space, and unused bits of the last group zero. Anything else is none.
  static std::optional<Bytes> Decode(std::string_view text);
  // As Decode, but bad input throws FormatException.
  static Bytes DecodeOrThrow(std::string_view text);
};

}  // namespace engine
