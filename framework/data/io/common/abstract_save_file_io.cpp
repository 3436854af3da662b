/*
 * Gives the storage layers their cipher and the step that turns stored text back into a document.
 * A successful JSON parse is the sign that enough decryption has been done.
 */
#include "framework/data/io/common/abstract_save_file_io.h"

#include "engine/core/exceptions.h"
#include "framework/data/crypto.h"
#include "framework/data/untrusted_json.h"

namespace KivUtils::Data::IO::Common {

AbstractSaveFileIO::AbstractSaveFileIO(std::shared_ptr<const ICrypto> c)
    : crypto(c ? std::move(c) : std::make_shared<const Crypto>()) {}

bool AbstractSaveFileIO::TryVerify(const std::string& contents) { return ParseUntrustedJson(contents).has_value(); }

std::string AbstractSaveFileIO::Decode(const std::string& stored, bool encrypted, const char* notParsed) const {
  // Unencrypted text is returned without the JSON check.
  if (!encrypted) return stored;
  std::string once = crypto->Decrypt(stored);
  if (TryVerify(once)) return once;
  // Reached when one pass gave no JSON. If that result is not a stored form either, Decrypt throws
  // its own FormatException, so notParsed is used only when both passes decrypt.
  std::string twice = crypto->Decrypt(once);
  if (TryVerify(twice)) return twice;
  throw engine::FormatException(notParsed);
}

}  // namespace KivUtils::Data::IO::Common
