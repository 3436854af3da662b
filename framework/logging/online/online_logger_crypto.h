#pragma once
// The cipher and signature of online log batches. Key, initialisation vector and signing secret are
// settings of the installation (Base64 texts in "OnlineLogging.json" in the application-data folder),
// never part of the program and never written to a log or a message.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/io/bytes.h"

namespace KivUtils::Common::Logging::Online {

class OnlineLoggerCrypto {
 public:
  static constexpr const char* SETTINGS_FILE = "OnlineLogging.json";
  static constexpr const char* KEY_SETTING = "key";
  static constexpr const char* IV_SETTING = "iv";
  static constexpr const char* SECRET_SETTING = "secret";

  // From the Base64 texts; none, with the name of the first unusable setting in badSetting, unless the
  // key decodes to 32 bytes, the vector to 16 and the secret to 63.
  static std::optional<OnlineLoggerCrypto> FromBase64(const std::string& key, const std::string& iv,
                                                      const std::string& secret, std::string* badSetting);
  // From the settings file; none when it is missing or unusable (badSetting names the reason).
  static std::optional<OnlineLoggerCrypto> FromSettingsFile(const std::filesystem::path& file, std::string* badSetting);

  // E: AES-256-CBC with PKCS#7 of the UTF-8 bytes, as standard Base64.
  std::string Encrypt(const std::string& json) const;
  // S: HMAC-SHA256 of the UTF-8 bytes of E with the secret, 64 lower-case hex digits.
  std::string Sign(const std::string& encrypted) const;
  // The request body: E with URI data escaping, ";", S.
  std::string Body(const std::string& json) const;

 private:
  engine::Bytes key_, iv_, secret_;
};

}  // namespace KivUtils::Common::Logging::Online
