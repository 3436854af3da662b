/*
 * Makes random version 4 identifiers and checks the shape of identifier text.
 */
#include "engine/io/guid.h"

#include "engine/io/bytes.h"
#include "engine/io/crypto.h"

namespace engine {

std::string Guid::NewV4() {
  Bytes b = Crypto::RandomBytes(16);
  // The version is the first digit of the third group: 0xAB becomes 0x4B. The variant leaves 8, 9,
  // a or b at the start of the fourth, as 0xFF becomes 0xBF.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  const std::string h = ToHex(b);
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

// Checks only length, dashes and hex digits; the version and variant digits may hold any value.
bool Guid::IsWellFormed(std::string_view t) {
  if (t.size() != 36) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

}  // namespace engine
