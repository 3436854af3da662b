#pragma once
// Shared part of the storage layers: the document cipher and the check that a text is JSON.
#include <memory>
#include <string>

#include "framework/data/io/common/i_crypto.h"
#include "framework/data/io/common/i_save_file_io.h"

namespace KivUtils::Data::IO::Common {

class AbstractSaveFileIO : public ISaveFileIO {
 public:
  // True when contents parses as JSON (within the limits untrusted text is held to).
  static bool TryVerify(const std::string& contents);
  const ICrypto& cipher() const { return *crypto; }

 protected:
  // Null: the document cipher with the product's key.
  explicit AbstractSaveFileIO(std::shared_ptr<const ICrypto> crypto);
  // The stored text back as the document: as is, or decrypted once, or twice (text stored with two
  // layers of encryption is accepted). Throws engine::FormatException(notParsed) otherwise.
  std::string Decode(const std::string& stored, bool encrypted, const char* notParsed) const;

  std::shared_ptr<const ICrypto> crypto;
};

}  // namespace KivUtils::Data::IO::Common
