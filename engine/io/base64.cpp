/*
 * Encodes bytes as Base64 and decodes them strictly, leaving the conversion itself to Nettle.
 * Decoding first runs its own check over the whole text, and only text that passes reaches Nettle;
 * the throwing variant turns an empty result into an exception.
 */
#include "engine/io/base64.h"

#include <nettle/base64.h>

#include "engine/core/exceptions.h"

namespace engine {
namespace {

// Gives the 6-bit value of a character, or -1 outside the alphabet. "=" also gives -1, which is
// how padding in the middle of a text is refused.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Nettle's decoder skips white space; the checks that make decoding strict come first.
bool WellFormed(std::string_view t) {
  if (t.size() % 4 != 0) return false;
  std::size_t pad = 0;
  while (pad < 2 && pad < t.size() && t[t.size() - 1 - pad] == '=') ++pad;
  const std::size_t body = t.size() - pad;
  for (std::size_t i = 0; i < body; ++i)
    if (Sextet(t[i]) < 0) return false;
  // With one "=", three characters carry 18 bits for 2 bytes, leaving 2 spare; with two, 12 bits
  // carry 1 byte, leaving 4. So "QQ==" passes (Q is 16, low four bits zero) and "QR==" fails (R is
  // 17).
  if (pad == 0) return true;
  // The bits past the last whole byte must be zero, so each byte string has exactly one encoding.
  const int last = Sextet(t[body - 1]);
  return pad == 1 ? (last & 0x3) == 0 : (last & 0xF) == 0;
}

}  // namespace

std::string Base64::Encode(ByteView bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  if (!bytes.empty()) base64_encode_raw(out.data(), bytes.size(), bytes.data());
  return out;
}

std::optional<Bytes> Base64::Decode(std::string_view text) {
  if (!WellFormed(text)) return std::nullopt;
  // An upper bound: "QQ==" reserves 3 bytes, n comes back as 1, and the resize below trims the
  // rest.
  Bytes out(BASE64_DECODE_LENGTH(text.size()));
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  std::size_t n = out.size();
  if (!text.empty()) {
    if (!base64_decode_update(&ctx, &n, out.data(), text.size(), text.data())) return std::nullopt;
  } else {
    n = 0;
  }
  if (!base64_decode_final(&ctx)) return std::nullopt;
  out.resize(n);
  return out;
}

Bytes Base64::DecodeOrThrow(std::string_view text) {
  auto b = Decode(text);
  if (!b)
    throw FormatException(
        "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
        "characters, or an illegal character among the padding characters.");
  return std::move(*b);
}

}  // namespace engine
