#pragma once
// The preferences store: small text and whole-number values by key, in one SQLite file in the
// persistent data folder. Values are read from memory; Save() commits them in one transaction.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static void SetInt(std::string_view key, std::int32_t value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Makes every change durable. Throws IOException when the store cannot be written.
  static void Save();

  // Opened and closed by the engine.
  static void Open(const std::filesystem::path& file);
  static void Close();
};

}  // namespace engine
