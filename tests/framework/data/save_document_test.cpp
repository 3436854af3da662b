// The document cipher and the save document on real files and a real preferences store.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/io/base64.h"
#include "engine/testing/harness.h"
#include "framework/data/crypto.h"
#include "framework/data/io/android_save_file_io.h"
#include "framework/data/io/fallback_save_file_io.h"
#include "framework/data/io/file_text.h"
#include "framework/data/io/standalone_save_file_io.h"
#include "framework/data/save_file.h"
#include "framework/logging/kiv_logger.h"
#include "test_support.h"
#include "data_test_util.h"

namespace fs = std::filesystem;
using namespace KivUtils::Data;
using KivUtils::Data::IO::ReadWholeFile;
using engine::testing::Harness;

namespace {

// A key for tests only; the product's key never appears in a test.
constexpr const char* kTestKey = "TestKey1";
std::shared_ptr<const Crypto> TestCipher() { return std::make_shared<Crypto>(DocumentKey(kTestKey)); }

void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }

using datatest::MessageOf;

constexpr int kWarning = static_cast<int>(engine::LogType::Warning);

// While it lives, every file replacement fails as on a full disk; the old file stays as it was.
struct FullDisk {
  FullDisk() { IO::SetFileWriteTestMode({false, nullptr, ENOSPC}); }
  ~FullDisk() { Clear(); }
  static void Clear() { IO::SetFileWriteTestMode({}); }
};

}  // namespace

TEST(DocumentCipher, KnownAnswersWithATestKey) {
  Harness h;
  const Crypto c(DocumentKey{kTestKey});
  // "{}" is one DES block.
  EXPECT_EQ(c.Encrypt("{}"), "2tqWAKPRCAc=");
  EXPECT_EQ(engine::Base64::Decode("2tqWAKPRCAc=")->size(), 8u);
  EXPECT_EQ(c.Encrypt(R"({"A":"1"})"), "kphl3LTbdnTON/YV7f1VWg==");
  EXPECT_EQ(c.Encrypt(R"({"T":"ăîșț"})"), "ltBxRolnJjnx/jvOXt0lu/PhmEyP3N5R");
  EXPECT_EQ(c.Encrypt(c.Encrypt("{}")), "IAP7bYFcmwkhZkgsPA/WCg==");
  for (const char* text : {"{}", "x", "exactly8", R"({"T":"ăîșț"})"}) EXPECT_EQ(c.Decrypt(c.Encrypt(text)), text);

  // Encrypted twice, read back through a layer as the document.
  IO::AndroidSaveFileIO layer(TestCipher());
  WriteText(h.dataDir() / "twice.sav", "IAP7bYFcmwkhZkgsPA/WCg==");
  EXPECT_EQ(layer.ReadFile("", "twice", true), "{}");
}

TEST(DocumentCipher, RejectsBadKeysWithoutNamingThem) {
  Harness h;
  struct Case {
    std::string key;
    const char* message;
  };
  const char* const size = "The document key must be exactly 8 ASCII characters. (Parameter 'key')";
  for (const Case& c : {Case{"", size}, Case{"Seven77", size}, Case{"NineChars", size}, Case{"\xc4\x83" "bcdefg", size},
                        Case{std::string("abc\0defg", 8), size}, Case{std::string(8, '\x01'), "The document key is a weak DES key. (Parameter 'key')"},
                        Case{"\x1f\x1f\x1f\x1f\x0e\x0e\x0e\x0e", "The document key is a weak DES key. (Parameter 'key')"}}) {
    const std::string m = MessageOf([&] { DocumentKey k(c.key); });
    EXPECT_EQ(m, c.message);
    if (c.key.size() > 2) {
      EXPECT_EQ(m.find(c.key), std::string::npos);
    }
  }
  EXPECT_NO_THROW(DocumentKey k(kTestKey));
  EXPECT_EQ(Crypto(DocumentKey(kTestKey)).Encrypt("{}"), "2tqWAKPRCAc=");
  EXPECT_EQ(h.CountLogs(kTestKey), 0);
}

TEST(DocumentCipher, TreatsStoredTextAsUntrusted) {
  Harness h;
  const Crypto c(DocumentKey{kTestKey});
  EXPECT_EQ(MessageOf([&] { c.Encrypt(""); }), "The string which needs to be encrypted can not be null.");
  EXPECT_EQ(MessageOf([&] { c.Decrypt(""); }), "The string which needs to be decrypted can not be null.");
  const std::string otherKey = Crypto(DocumentKey{"OtherKey"}).Encrypt(R"({"A":"1"})");
  for (const std::string& bad : std::vector<std::string>{"not base64!", "2tqWAKPRCAc", "2tqW AKPRCAc=", "AAAA", "AAAAAAAAAAAA", otherKey,
                                std::string("2tqWAKPRCAc=\0", 13)})
    EXPECT_THROW(c.Decrypt(bad), engine::FormatException) << bad;
}

TEST(SaveDocument, RendersItsOwnStoredForm) {
  Document d = Document::object();
  d["NAME"] = "Ana Maria";
  d["SFX_VOLUME"] = "0.7";
  d["BACKGROUND_VOLUME"] = 0.126;
  d["VERSION"] = 11;
  d["PLAYED_INTRO"] = false;
  d["QUOTE"] = "say \"hi\"\n";
  EXPECT_EQ(SaveFile::Render(d),
            R"({"NAME":"Ana Maria", "SFX_VOLUME":"0.7", "BACKGROUND_VOLUME":"0.126", "VERSION":"11", "PLAYED_INTRO":"false", "QUOTE":"say \"hi\"\n"})");
  EXPECT_EQ(SaveFile::Render(Document::object()), "{}");
}

TEST(SaveDocument, NewDocumentIsWrittenToBothLayersAndSurvivesARestart) {
  Harness h;
  {
    SaveFile f("Revista", "settings", false, std::nullopt, false, TestCipher());
    EXPECT_TRUE(f.IsNewSaveFile());
    EXPECT_TRUE(f.Encrypted());
    EXPECT_TRUE(f.FileWriteDone());
    EXPECT_EQ(f.Flags(), std::vector<std::string>{});
    EXPECT_EQ(h.CountLogs("", kWarning), 0);
    EXPECT_EQ(h.CountLogs("Flushing save file settings"), 1);
    EXPECT_EQ(ReadWholeFile(h.dataDir() / "settings.sav"), "2tqWAKPRCAc=");
    EXPECT_EQ(engine::Prefs::GetString("settings"), "2tqWAKPRCAc=");

    // Text, number and bool values, in the exact stored form.
    f["NAME"] = "Ana Maria";
    f["SFX_VOLUME"] = 0.7f;
    f["BACKGROUND_VOLUME"] = 0.126f;
    f["VERSION"] = 11;
    f["PLAYED_INTRO"] = false;
    EXPECT_EQ(f.ToString(),
              R"(settings - {"NAME":"Ana Maria", "SFX_VOLUME":"0.7", "BACKGROUND_VOLUME":"0.126", "VERSION":"11", "PLAYED_INTRO":"false"})");
    f.Flush();
    const std::string stored =
        "E+TaYOSV+RamQPyOG4zw3bVA8XWLKQ708ON5bS8edacaQsP7LvITnYEflKlwKd1H2Gv1YYlyrlFLrLOo0F7a03Yr8TVikwYVtYzdPmno2P5qKXDkZmkr9+iP1eCX4aN6UFDzYJFqIbvLeEnxSE7ZVw==";
    EXPECT_EQ(ReadWholeFile(h.dataDir() / "settings.sav"), stored);
    EXPECT_EQ(engine::Prefs::GetString("settings"), stored);
  }
  h.Restart();
  SaveFile f("Revista", "settings", false, std::nullopt, false, TestCipher());
  EXPECT_FALSE(f.IsNewSaveFile());
  EXPECT_EQ(f.Flags(), (std::vector<std::string>{"NAME", "SFX_VOLUME", "BACKGROUND_VOLUME", "VERSION", "PLAYED_INTRO"}));
  EXPECT_EQ(f["NAME"].AsString(), "Ana Maria");
  EXPECT_EQ(f["SFX_VOLUME"].AsFloat(), 0.7f);
  EXPECT_EQ(f["BACKGROUND_VOLUME"].AsFloat(), 0.126f);
  EXPECT_EQ(f["VERSION"].AsInt(), 11);
  EXPECT_EQ(f["VERSION"].AsFloat(), 11.0f);
  EXPECT_FALSE(f["PLAYED_INTRO"].AsBool());
  EXPECT_EQ(f["NAME"].AsInt(), 0);  // text that is no number
  EXPECT_EQ(f["SFX_VOLUME"].AsInt(), 0);
}

TEST(SaveDocument, DefaultsAndMissingKeys) {
  Harness h;
  Document defaults = Document::object();
  defaults["LEVEL"] = "3";
  {
    SaveFile fresh("Revista", "scores", false, defaults, false, TestCipher());
    EXPECT_TRUE(fresh.IsNewSaveFile());
    EXPECT_EQ(fresh.Flags(), std::vector<std::string>{"LEVEL"});
    SaveFile bare("Revista", "bare", false, std::nullopt, false, TestCipher());
  }
  // A stored document without the key: reading it copies the default in, and the next flush stores it.
  SaveFile f("Revista", "bare", false, defaults, false, TestCipher());
  EXPECT_FALSE(f.IsNewSaveFile());
  EXPECT_FALSE(f.HasFlag("LEVEL"));
  EXPECT_EQ(f["LEVEL"].AsInt(), 3);
  EXPECT_TRUE(f.HasFlag("LEVEL"));
  f.Flush();
  EXPECT_EQ(Crypto(DocumentKey{kTestKey}).Decrypt(ReadWholeFile(h.dataDir() / "bare.sav")), R"({"LEVEL":"3"})");

  // Keys nobody holds: text reads add nothing, number and bool reads add their zero.
  SaveFile g("Revista", "other", true, std::nullopt, false, TestCipher());
  EXPECT_EQ(g["MISSING"].AsString(), "");
  EXPECT_FALSE(g.HasFlag("MISSING"));
  EXPECT_EQ(g["COUNT"].AsInt(), 0);
  EXPECT_EQ(g["ON"].AsBool(), false);
  EXPECT_EQ(g["RATE"].AsFloat(), 0.0f);
  EXPECT_EQ(g.Flags(), (std::vector<std::string>{"COUNT", "ON", "RATE"}));
  EXPECT_EQ(SaveFile::Render(*g.CurSaveFile()), R"({"COUNT":"0", "ON":"false", "RATE":"0"})");
  g["ON"] = "TRUE";
  EXPECT_TRUE(g["ON"].AsBool());
  g["RATE"] = "nan";
  EXPECT_EQ(g["RATE"].AsFloat(), 0.0f);
}

TEST(SaveDocument, ForceNewIgnoresAndOverwritesStoredCopies) {
  Harness h;
  {
    SaveFile f("Revista", "settings", false, std::nullopt, false, TestCipher());
    f["A"] = "kept?";
    f.Flush();
  }
  SaveFile f("Revista", "settings", true, std::nullopt, false, TestCipher());
  EXPECT_TRUE(f.IsNewSaveFile());
  EXPECT_FALSE(f.HasFlag("A"));
  EXPECT_EQ(ReadWholeFile(h.dataDir() / "settings.sav"), "2tqWAKPRCAc=");
  EXPECT_EQ(engine::Prefs::GetString("settings"), "2tqWAKPRCAc=");
}

// Each damage to the file copy either falls back to the good preferences copy, or, with the spare
// copy bad too, starts from the defaults with warnings. Nothing crashes.
TEST(SaveDocument, DamagedCopiesNeverLoseTheGoodOne) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> damage;  // the file's new text from its old one
  };
  const Crypto c(DocumentKey{kTestKey});
  auto flip = [](std::size_t at, char mask) {
    return [at, mask](const std::string& s) {
      std::string t = s;
      const std::size_t i = at == std::string::npos ? t.size() - 3 : std::min(at, t.size() - 1);
      t[i] = static_cast<char>(t[i] ^ mask);
      return t;
    };
  };
  const std::vector<Case> cases = {
      {"truncated", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
      {"truncated at a block", [](const std::string& s) { return s.substr(0, 12); }},
      {"empty", [](const std::string&) { return std::string(); }},
      {"zero-filled", [](const std::string& s) { return std::string(s.size(), '\0'); }},
      {"first byte flipped", flip(0, 0x01)},
      {"middle byte flipped", flip(40, 0x01)},
      {"middle byte case-flipped", flip(41, 0x20)},
      {"late byte flipped", flip(std::string::npos, 0x01)},
      {"Base64 garbage", [](const std::string& s) { return std::string(s.size(), 'A'); }},
      {"not Base64", [](const std::string&) { return std::string("}{ not even close"); }},
      {"JSON but no object", [&](const std::string&) { return c.Encrypt("[1,2,3]"); }},
      {"deeply nested", [&](const std::string&) { return c.Encrypt(std::string(100000, '[')); }},
      {"another key", [](const std::string&) { return Crypto(DocumentKey{"OtherKey"}).Encrypt(R"({"SFX_VOLUME":"1"})"); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Harness h;
    const fs::path file = h.dataDir() / "settings.sav";
    {
      SaveFile f("Revista", "settings", false, std::nullopt, false, TestCipher());
      f["SFX_VOLUME"] = 0.25f;
      f["NAME"] = "Ioana";
      f.Flush();
    }
    WriteText(file, k.damage(ReadWholeFile(file)));
    h.ClearLogs();
    SaveFile f("Revista", "settings", false, std::nullopt, false, TestCipher());
    EXPECT_FALSE(f.IsNewSaveFile());
    EXPECT_EQ(f["SFX_VOLUME"].AsFloat(), 0.25f);
    EXPECT_EQ(f["NAME"].AsString(), "Ioana");
    EXPECT_EQ(h.CountLogs("Failed to read SaveFile settings using AndroidSaveFileIO.", kWarning), 1);
    EXPECT_EQ(h.CountLogs("Failed to read SaveFile", kWarning), 1);
    // The next flush mends the file.
    f.Flush();
    EXPECT_EQ(c.Decrypt(ReadWholeFile(file)), R"({"SFX_VOLUME":"0.25", "NAME":"Ioana"})");

    // With the spare copy bad as well: defaults, warnings, no crash.
    WriteText(file, k.damage(ReadWholeFile(file)));
    engine::Prefs::SetString("settings", "garbage");
    h.ClearLogs();
    SaveFile fresh("Revista", "settings", false, std::nullopt, false, TestCipher());
    EXPECT_TRUE(fresh.IsNewSaveFile());
    EXPECT_FALSE(fresh.HasFlag("SFX_VOLUME"));
    EXPECT_EQ(h.CountLogs("Failed to read SaveFile settings using FallbackSaveFileIO.", kWarning), 1);
    EXPECT_EQ(h.CountLogs("Failed to read SaveFile settings using any available method. Will create new file!", kWarning), 1);
  }
}

// The corruption matrix, continued: the file copy is valid but older than the spare, because its
// writes kept failing while the preferences store took each one. The newest copy serves every start,
// with a warning, and the next flush that reaches the file heals it.
TEST(SaveDocument, FileCopyOlderThanTheSpareNeverWins) {
  struct Case {
    const char* name;
    int failedFlushes;     // flushes whose file write fails in a row
    bool obstacleStays;    // the cause is still there at the next start
    const char* newest;    // the stored form of the last volume written
  };
  const Crypto c(DocumentKey{kTestKey});
  for (const Case& k : {Case{"one failed write, cause gone", 1, false, "0.375"},
                        Case{"one failed write, cause stays", 1, true, "0.375"}, Case{"writes keep failing", 3, true, "0.625"}}) {
    SCOPED_TRACE(k.name);
    Harness h;
    const fs::path file = h.dataDir() / "settings.sav";
    std::optional<FullDisk> full;
    std::string older;
    {
      SaveFile f("Revista", "settings", false, std::nullopt, false, TestCipher());
      f["SFX_VOLUME"] = 0.25f;
      f.Flush();
      older = ReadWholeFile(file);
      full.emplace();  // the file copy can no longer be replaced
      for (int i = 1; i <= k.failedFlushes; ++i) {
        f["SFX_VOLUME"] = 0.25f + 0.125f * static_cast<float>(i);
        f.Flush();
      }
    }
    EXPECT_EQ(ReadWholeFile(file), older);  // still valid, only older
    const float newest = 0.25f + 0.125f * static_cast<float>(k.failedFlushes);
    if (!k.obstacleStays) full.reset();
    h.Restart();
    {
      SaveFile f("Revista", "settings", false, std::nullopt, false, TestCipher());
      EXPECT_FALSE(f.IsNewSaveFile());
      EXPECT_EQ(f["SFX_VOLUME"].AsFloat(), newest);
      EXPECT_EQ(f.LoadedFrom(), "FallbackSaveFileIO");
      EXPECT_EQ(h.CountLogs("SaveFile settings: the copy in AndroidSaveFileIO is older than the one in FallbackSaveFileIO.", kWarning), 1);
      // Another change while the cause stays is kept as well.
      f["NAME"] = "Ioana";
      f.Flush();
    }
    h.Restart();
    {
      SaveFile f("Revista", "settings", false, std::nullopt, false, TestCipher());
      EXPECT_EQ(f["SFX_VOLUME"].AsFloat(), newest);
      EXPECT_EQ(f["NAME"].AsString(), "Ioana");
      // Healed: the next flush that reaches the file writes the newest document there.
      full.reset();
      f.Flush();
    }
    EXPECT_EQ(c.Decrypt(ReadWholeFile(file)), std::string("{\"SFX_VOLUME\":\"") + k.newest + "\", \"NAME\":\"Ioana\"}");
    h.Restart();
    h.ClearLogs();
    SaveFile f("Revista", "settings", false, std::nullopt, false, TestCipher());
    EXPECT_EQ(f["SFX_VOLUME"].AsFloat(), newest);
    EXPECT_EQ(f.LoadedFrom(), "AndroidSaveFileIO");
    EXPECT_EQ(h.CountLogs("", kWarning), 0);
    EXPECT_FALSE(engine::Prefs::HasKey(f.StaleMarkerKey()));
  }
}

// The file copy is replaced after a failed write, but the process ends before the preferences store
// commits: the marker names a copy that is no longer there, and the newer file serves.
TEST(SaveDocument, FileCopyWrittenAfterTheMarkerServes) {
  Harness h;
  const Crypto c(DocumentKey{kTestKey});
  const fs::path file = h.dataDir() / "settings.sav";
  {
    SaveFile f("Revista", "settings", false, std::nullopt, false, TestCipher());
    f["SFX_VOLUME"] = 0.25f;
    f.Flush();
    {
      FullDisk full;
      f["SFX_VOLUME"] = 0.5f;
      f.Flush();
    }
    ASSERT_TRUE(engine::Prefs::HasKey(f.StaleMarkerKey()));
  }
  // The same text as the stale copy once held: only the new file's stamp tells it apart.
  ASSERT_TRUE(IO::ReplaceFile(file, c.Encrypt(R"({"SFX_VOLUME":"0.25"})")).empty());
  h.Restart();
  h.ClearLogs();
  SaveFile f("Revista", "settings", false, std::nullopt, false, TestCipher());
  EXPECT_EQ(f.LoadedFrom(), "AndroidSaveFileIO");
  EXPECT_EQ(f["SFX_VOLUME"].AsFloat(), 0.25f);
  EXPECT_EQ(h.CountLogs("", kWarning), 0);
}

// Temporary files beside the document: what writers that are gone left is removed when the document
// is opened; a running writer's file, other documents' files and other names stay.
TEST(SaveDocument, LeftoverTemporaryFilesOfGoneWritersAreRemovedAtTheNextStart) {
  Harness h;
  const fs::path dir = h.dataDir();
  const fs::path file = dir / "settings.sav";
  {
    SaveFile f("Revista", "settings", false, std::nullopt, false, TestCipher());
    f["SFX_VOLUME"] = 0.5f;
    f.Flush();
  }
  EXPECT_TRUE(IO::TemporariesOf(file).empty());
  // A process that has ended: its id names a writer that is gone.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string goneId = std::to_string(gone), liveId = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removed;
  };
  const std::vector<Case> cases = {
      {"settings.sav.tmp-" + goneId + "-0", true},   // a writer killed half way
      {"settings.sav.tmp-" + goneId + "-17", true},  // a later write of the same writer
      {"settings.sav.tmp", true},                    // the fixed name earlier versions wrote
      {"settings.sav.tmp-" + liveId + "-99999", false},  // a writer still running (this process)
      {"other.sav.tmp-" + goneId + "-0", false},         // another document's
      {"settings.savx.tmp-" + goneId + "-0", false},
      {"settings.sav.tmp-" + goneId, false},
      {"settings.sav.tmp-" + goneId + "-1-2", false},
      {"settings.sav.tmp-" + goneId + "-x", false},
      {"settings.sav.tmp-notes", false},
      {"settings.sav.tmpl", false},
      {"settings.sav.bak", false},
  };
  for (const Case& k : cases) WriteText(dir / k.name, "half a docu");
  // A folder of the same pattern is no file a writer left.
  fs::create_directories(dir / ("settings.sav.tmp-" + goneId + "-5"));
  h.ClearLogs();
  SaveFile f("Revista", "settings", false, std::nullopt, false, TestCipher());
  EXPECT_FALSE(f.IsNewSaveFile());
  EXPECT_EQ(f["SFX_VOLUME"].AsFloat(), 0.5f);
  EXPECT_EQ(h.CountLogs("", kWarning), 0);
  for (const Case& k : cases) EXPECT_EQ(fs::exists(dir / k.name), !k.removed) << k.name;
  EXPECT_TRUE(fs::is_directory(dir / ("settings.sav.tmp-" + goneId + "-5")));
  f["SFX_VOLUME"] = 0.75f;
  f.Flush();
  EXPECT_EQ(Crypto(DocumentKey{kTestKey}).Decrypt(ReadWholeFile(file)), R"({"SFX_VOLUME":"0.75"})");
  // The flush leaves no temporary of its own.
  EXPECT_EQ(IO::TemporariesOf(file).size(), 2u);  // the running writer's file and the folder
}

TEST(SaveDocument, WriteFailuresAreReportedAndTheOtherLayersStillWrite) {
  Harness h;
  // The file layer cannot replace a folder.
  fs::create_directories(h.dataDir() / "settings.sav" / "in-the-way");
  SaveFile f("Revista", "settings", false, std::nullopt, false, TestCipher());
  EXPECT_TRUE(f.FileWriteDone());
  EXPECT_EQ(h.CountLogs("Failed to write data: settings - 2 bytes", kWarning), 1);
  EXPECT_EQ(engine::Prefs::GetString("settings"), "2tqWAKPRCAc=");
  // The log names the document and its size; its text stays out, as it stays encrypted on disk.
  f["child"] = "Ana-Maria";
  f.Flush();
  EXPECT_EQ(h.CountLogs("Failed to write data: settings - 21 bytes", kWarning), 1);
  EXPECT_EQ(h.CountLogs("Ana-Maria"), 0);

  // A cipher that cannot encrypt: the file layer throws, the preferences layer reports.
  struct Broken : IO::Common::ICrypto {
    std::string Encrypt(std::string_view) const override { throw engine::InvalidOperationException("no cipher"); }
    std::string Decrypt(std::string_view) const override { throw engine::FormatException("no cipher"); }
  };
  h.ClearLogs();
  SaveFile b("Revista", "broken", true, std::nullopt, false, std::make_shared<Broken>());
  EXPECT_EQ(h.CountLogs("Failed to write SaveFile broken using AndroidSaveFileIO.", kWarning), 1);
  EXPECT_EQ(h.CountLogs("Failed to write data: broken - 2 bytes", kWarning), 1);
  EXPECT_FALSE(fs::exists(h.dataDir() / "broken.sav"));
}

TEST(SaveDocument, DebugDocumentsLogThroughTheFrontWithTheirTag) {
  Harness h;
  KivUtils::Common::Logging::KIVLogger::Init();
  SaveFile f("Revista", "profile", false, std::nullopt, true, TestCipher());
  EXPECT_EQ(h.CountLogs("[SAVE_FILE] Flushing save file profile"), 1);
  SaveFile plain("Revista", "plain", false, std::nullopt, false, TestCipher());
  EXPECT_EQ(h.CountLogs("[SAVE_FILE] Flushing save file plain"), 0);
  EXPECT_EQ(h.CountLogs("Flushing save file plain"), 1);
}

TEST(SaveDocument, DesktopLayerCompletesLater) {
  Harness h;
  SaveFile::Layers layers;
  layers.push_back(std::make_unique<IO::StandaloneSaveFileIO>(TestCipher(), std::chrono::milliseconds(0)));
  SaveFile f("Revista", "settings", false, std::nullopt, false, std::move(layers));
  ASSERT_TRUE(testing_support::PollUntil([&] { return f.FileWriteDone(); }));
  ASSERT_TRUE(testing_support::PollUntil([&] {
    return !static_cast<IO::StandaloneSaveFileIO&>(*f.IOLayers()[0]).Busy();
  }));
  EXPECT_EQ(ReadWholeFile(h.userRoot() / "documents" / "Revista" / "settings.sav"), "2tqWAKPRCAc=");
}
