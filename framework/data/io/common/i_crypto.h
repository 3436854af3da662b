#pragma once
// The cipher of stored documents: text in, stored text out, and back.
#include <string>
#include <string_view>

namespace KivUtils::Data::IO::Common {

class ICrypto {
 public:
  virtual ~ICrypto() = default;
  virtual std::string Encrypt(std::string_view text) const = 0;
  // Throws engine::FormatException for text that is not a stored form of this cipher.
  virtual std::string Decrypt(std::string_view text) const = 0;
};

}  // namespace KivUtils::Data::IO::Common
