#pragma once
// The cipher of save documents: UTF-8 text, DES-CBC with PKCS#7 padding under an 8-byte key that is
// also the initialisation vector, Base64 of the cipher bytes. Stored documents rely on this form.
// The key is a product setting; it is never logged and never part of an error message.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/data/io/common/i_crypto.h"

namespace KivUtils::Data {

// Exactly eight ASCII characters (not NUL), checked when the key is set.
class DocumentKey {
 public:
  // The demo product's key, used when the product configures none.
  static constexpr const char* kDemoProductKey = "Rv5ta!0k";

  // Throws engine::ArgumentException("The document key must be exactly 8 ASCII characters.", "key").
  explicit DocumentKey(std::string_view key);
  const std::array<std::uint8_t, 8>& bytes() const { return bytes_; }

 private:
  std::array<std::uint8_t, 8> bytes_{};
};

class Crypto : public IO::Common::ICrypto {
 public:
  // With the demo product's key; a product's own key is handed in by the start-up.
  Crypto();
  explicit Crypto(const DocumentKey& key);

  // Throws engine::ArgumentException for empty text.
  std::string Encrypt(std::string_view text) const override;
  // Untrusted input: strict Base64, a whole non-zero number of blocks, checked padding. Anything
  // else throws engine::FormatException. A byte-order mark in the plain bytes selects their encoding.
  std::string Decrypt(std::string_view text) const override;

 private:
  DocumentKey key_;
};

}  // namespace KivUtils::Data
