#pragma once
// Symmetric ciphers (DES-CBC, AES-256-CBC) with PKCS#7 padding, SHA-256 and HMAC-SHA256, on Nettle.
// Keys and initialisation vectors are raw bytes: no key derivation happens here.
#include <array>
#include <optional>
#include <string>

#include "engine/io/bytes.h"

namespace engine {

enum class Padding {
  // PKCS#7: 1..block-size bytes, each holding the count; always added, so plain text of any length fits.
  Pkcs7,
  // None: the input must be a whole number of blocks.
  None,
};

using Sha256Digest = std::array<std::uint8_t, 32>;

class Crypto {
 public:
  static constexpr std::size_t kDesBlock = 8;
  static constexpr std::size_t kAesBlock = 16;
  static constexpr std::size_t kAes256Key = 32;

  // DES in CBC mode. The key is 8 bytes (parity bits ignored); a known weak or semi-weak key is refused,
  // as is a key or IV of the wrong size (ArgumentException naming "key" or "iv").
  static Bytes DesCbcEncrypt(ByteView key, ByteView iv, ByteView plain, Padding padding = Padding::Pkcs7);
  // None when the cipher text is not a whole number of blocks or its padding is malformed.
  static std::optional<Bytes> DesCbcDecrypt(ByteView key, ByteView iv, ByteView cipher, Padding padding = Padding::Pkcs7);

  // AES-256 in CBC mode: a 32-byte key and a 16-byte IV.
  static Bytes AesCbcEncrypt(ByteView key, ByteView iv, ByteView plain, Padding padding = Padding::Pkcs7);
  static std::optional<Bytes> AesCbcDecrypt(ByteView key, ByteView iv, ByteView cipher, Padding padding = Padding::Pkcs7);

  static Sha256Digest Sha256(ByteView data);
  static Sha256Digest HmacSha256(ByteView key, ByteView data);
  // The HMAC as 64 lower-case hexadecimal digits.
  static std::string HmacSha256Hex(ByteView key, ByteView data);

  // Compares in time independent of where the first difference is (for MACs).
  static bool ConstantTimeEquals(ByteView a, ByteView b);
  // Bytes from the operating system's random source.
  static Bytes RandomBytes(std::size_t count);
};

}  // namespace engine
