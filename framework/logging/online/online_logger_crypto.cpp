/*
 * Turns a JSON batch into an encrypted, signed request body. FromSettingsFile reads three texts
 * and passes them to FromBase64, which decodes them and checks their lengths before it returns an
 * object. Body then encrypts the batch, signs the result and joins the two.
 */
#include "framework/logging/online/online_logger_crypto.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/io/base64.h"
#include "engine/io/crypto.h"
#include "engine/io/uri.h"

namespace KivUtils::Common::Logging::Online {

std::optional<OnlineLoggerCrypto> OnlineLoggerCrypto::FromBase64(const std::string& key, const std::string& iv,
                                                                 const std::string& secret, std::string* badSetting) {
  auto decode = [&](const std::string& text, std::size_t size, const char* name, engine::Bytes& out) {
    auto bytes = engine::Base64::Decode(text);
    if (!bytes || bytes->size() != size) {
      if (badSetting) *badSetting = name;
      return false;
    }
    out = std::move(*bytes);
    return true;
  };
  OnlineLoggerCrypto c;
  // The checks stop at the first failure, so with both key and secret unusable, badSetting names
  // the key.
  if (!decode(key, 32, KEY_SETTING, c.key_) || !decode(iv, 16, IV_SETTING, c.iv_) ||
      !decode(secret, 63, SECRET_SETTING, c.secret_))
    return std::nullopt;
  return c;
}

std::optional<OnlineLoggerCrypto> OnlineLoggerCrypto::FromSettingsFile(const std::filesystem::path& file,
                                                                       std::string* badSetting) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // A file that cannot be opened is reported under the key, the setting that is checked first.
    if (badSetting) *badSetting = KEY_SETTING;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns parse exceptions off. Broken JSON then yields a value that is not an
  // object, member returns empty texts, and the length check refuses them.
  const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  auto member = [&](const char* name) {
    return doc.is_object() && doc.contains(name) && doc[name].is_string() ? doc[name].get<std::string>() : std::string();
  };
  return FromBase64(member(KEY_SETTING), member(IV_SETTING), member(SECRET_SETTING), badSetting);
}

std::string OnlineLoggerCrypto::Encrypt(const std::string& json) const {
  return engine::Base64::Encode(engine::Crypto::AesCbcEncrypt(key_, iv_, engine::AsBytes(json)));
}

std::string OnlineLoggerCrypto::Sign(const std::string& encrypted) const {
  return engine::Crypto::HmacSha256Hex(secret_, engine::AsBytes(encrypted));
}

std::string OnlineLoggerCrypto::Body(const std::string& json) const {
  const std::string e = Encrypt(json);
  // The signature covers the Base64 text before escaping, so a receiver has to unescape it before
  // comparing. Escaping turns "+", "/" and "=" into "%2B", "%2F" and "%3D".
  return engine::Uri::EscapeDataString(e) + ";" + Sign(e);
}

}  // namespace KivUtils::Common::Logging::Online
