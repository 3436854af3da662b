// Stored save documents are outside input: empty, damaged, huge, of the wrong shape or holding
// numbers no float can hold. Each is refused (a new document, nothing kept from it) or read clamped.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/testing/harness.h"
#include "framework/data/crypto.h"
#include "framework/data/save_file.h"

namespace fs = std::filesystem;
using namespace KivUtils::Data;
using engine::testing::Harness;

namespace {

constexpr int kWarning = static_cast<int>(engine::LogType::Warning);

std::shared_ptr<const Crypto> Cipher() { return std::make_shared<Crypto>(DocumentKey("TestKey1")); }

TEST(SaveDocumentInvalidInput, DamagedStoredDocumentsAreRefused) {
  const Crypto c(DocumentKey("TestKey1"));
  std::string deep;
  for (int i = 0; i < 10'000; ++i) deep += '[';
  struct Case {
    const char* name;
    std::string stored;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"not Base64", "not base64 at all!"},
      {"huge", std::string(9u * 1024u * 1024u, 'A')},
      {"a list", c.Encrypt("[1, 2, 3]")},
      {"null", c.Encrypt("null")},
      {"NaN", c.Encrypt(R"({"SFX_VOLUME": NaN})")},
      {"truncated", c.Encrypt(R"({"SFX_VOLUME": "0.5")")},
      {"nested too deep", c.Encrypt(deep)},
      {"huge plain text", c.Encrypt(std::string(9u * 1024u * 1024u, ' ') + "{}")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Harness h;
    std::ofstream(h.dataDir() / "doc.sav", std::ios::binary | std::ios::trunc) << k.stored;
    SaveFile f("Revista", "doc", false, std::nullopt, false, Cipher());
    EXPECT_TRUE(f.IsNewSaveFile());
    ASSERT_TRUE(f.Flags());
    EXPECT_TRUE(f.Flags()->empty());
    EXPECT_EQ(h.CountLogs("Failed to read SaveFile doc using AndroidSaveFileIO.", kWarning), 1);
    // The refused copy is replaced by the new document at once.
    EXPECT_EQ(c.Decrypt(engine::Prefs::GetString("doc")), "{}");
  }
}

TEST(SaveDocumentInvalidInput, NumbersNoFloatHoldsReadAsZero) {
  const Crypto c(DocumentKey("TestKey1"));
  struct Case {
    const char* stored;
    float expected;
  };
  const Case cases[] = {
      {R"({"v": 1e999})", 0.0f},    // beyond double: refused by the parser or read as zero
      {R"({"v": "1e39"})", 0.0f},   // beyond float
      {R"({"v": "inf"})", 0.0f},
      {R"({"v": "-nan"})", 0.0f},
      {R"({"v": ""})", 0.0f},
      {R"({"v": "0.5"})", 0.5f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stored);
    Harness h;
    std::ofstream(h.dataDir() / "doc.sav", std::ios::binary | std::ios::trunc) << c.Encrypt(k.stored);
    SaveFile f("Revista", "doc", false, std::nullopt, false, Cipher());
    EXPECT_EQ(f["v"].AsFloat(), k.expected);
    EXPECT_EQ(f["v"].AsInt(), 0);
  }
  // Writing a value that is not a number stores nothing a later read would take for one.
  Harness h;
  SaveFile f("Revista", "doc", false, std::nullopt, false, Cipher());
  f["n"] = std::numeric_limits<float>::quiet_NaN();
  f["i"] = std::numeric_limits<float>::infinity();
  EXPECT_EQ(f["n"].AsFloat(), 0.0f);
  EXPECT_EQ(f["i"].AsFloat(), 0.0f);
}

}  // namespace
