#include "framework/data/crypto.h"

#include "engine/core/exceptions.h"
#include "engine/io/base64.h"
#include "engine/io/crypto.h"
#include "engine/io/text_encoding.h"

namespace KivUtils::Data {
namespace {

constexpr const char* kBadKey = "The document key must be exactly 8 ASCII characters.";

}  // namespace

DocumentKey::DocumentKey(std::string_view key) {
  if (key.size() != bytes_.size()) throw engine::ArgumentException(kBadKey, "key");
  for (std::size_t i = 0; i < key.size(); ++i) {
    const auto c = static_cast<unsigned char>(key[i]);
    if (c == 0 || c > 0x7F) throw engine::ArgumentException(kBadKey, "key");
    bytes_[i] = c;
  }
  // DES refuses its weak keys; say so here, at start, without the key's value.
  try {
    engine::Crypto::DesCbcEncrypt(bytes_, bytes_, engine::AsBytes("{}"));
  } catch (const engine::ArgumentException&) {
    throw engine::ArgumentException("The document key is a weak DES key.", "key");
  }
}

Crypto::Crypto() : key_(DocumentKey(DocumentKey::kDemoProductKey)) {}
Crypto::Crypto(const DocumentKey& key) : key_(key) {}

std::string Crypto::Encrypt(std::string_view text) const {
  if (text.empty()) throw engine::ArgumentException("The string which needs to be encrypted can not be null.");
  const engine::Bytes cipher = engine::Crypto::DesCbcEncrypt(key_.bytes(), key_.bytes(), engine::AsBytes(text));
  return engine::Base64::Encode(engine::ByteView(cipher));
}

std::string Crypto::Decrypt(std::string_view text) const {
  if (text.empty()) throw engine::ArgumentException("The string which needs to be decrypted can not be null.");
  const auto cipher = engine::Base64::Decode(text);
  if (!cipher) throw engine::FormatException("The stored text is not Base64.");
  if (cipher->empty() || cipher->size() % engine::Crypto::kDesBlock != 0)
    throw engine::FormatException("The stored text is not a whole number of cipher blocks.");
  const auto plain = engine::Crypto::DesCbcDecrypt(key_.bytes(), key_.bytes(), *cipher);
  if (!plain) throw engine::FormatException("The stored text does not decrypt.");
  // Without a byte-order mark the bytes must be UTF-8 as written; damaged cipher text decrypts to
  // bytes that rarely are, so damage is caught here instead of being read as a document.
  std::size_t bom = 0;
  engine::TextCodec::DetectBom(*plain, &bom);
  if (bom == 0 && !engine::TextCodec::IsValidUtf8(engine::ToString(*plain)))
    throw engine::FormatException("The stored text does not decrypt.");
  return engine::TextCodec::Decode(*plain);
}

}  // namespace KivUtils::Data
