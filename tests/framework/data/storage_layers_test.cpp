// The three storage layers on real files and a real preferences store.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "engine/core/exceptions.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/testing/harness.h"
#include "framework/data/io/android_save_file_io.h"
#include "framework/data/io/fallback_save_file_io.h"
#include "framework/data/io/file_text.h"
#include "framework/data/io/standalone_save_file_io.h"
#include "test_support.h"
#include "data_test_util.h"

namespace fs = std::filesystem;
using namespace KivUtils::Data::IO;
using engine::testing::Harness;

namespace {

std::shared_ptr<const Common::ICrypto> Cipher() { return std::make_shared<testing_support::WrapCipher>(); }

// The counters are atomic because the desktop layer can report from its worker thread while the
// test thread reads them.
struct Outcomes {
  std::atomic<int> ok{0}, failed{0};
  // The callback keeps a pointer to this object, so an Outcomes must stay in place and alive for
  // as long as a watched layer can still report.
  void Watch(Common::ISaveFileIO& layer) {
    layer.SubscribeFileWriteCompelte([this](bool success) { (success ? ok : failed)++; });
  }
};

// Binary mode keeps the bytes exactly as given, and any earlier content is replaced.
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

using datatest::MessageOf;

}  // namespace

TEST(StorageLayers, FileLayerStoresEncryptedTextBesideTheDataFolderAndReadsItBack) {
  Harness h;
  AndroidSaveFileIO layer(Cipher());
  Outcomes out;
  out.Watch(layer);
  EXPECT_FALSE(layer.SaveFileExists("ignored", "settings"));

  layer.WriteFile("ignored", "settings", R"({"A":"1"})", true);
  EXPECT_EQ(out.ok, 1);
  const fs::path file = h.dataDir() / "settings.sav";
  EXPECT_EQ(ReadWholeFile(file), R"(E({"A":"1"}))");
  EXPECT_TRUE(TemporariesOf(file).empty());
  // The first argument plays no part in this layer: the entry written under "ignored" is found
  // under "other" and "x" too.
  EXPECT_TRUE(layer.SaveFileExists("other", "settings"));
  EXPECT_EQ(layer.ReadFile("x", "settings", true), R"({"A":"1"})");
  EXPECT_EQ(layer.ReadFile("x", "settings", false), R"(E({"A":"1"}))");

  // Stored text encrypted twice reads back as the document.
  WriteText(file, R"(E(E({"B":"2"})))");
  EXPECT_EQ(layer.ReadFile("x", "settings", true), R"({"B":"2"})");

  struct Case {
    const char* stored;
    const char* message;
  };
  // Reading unwraps once, and a second time if the result is not JSON. "E(not json)" therefore
  // fails in the cipher on the second unwrap, while "E(E(not json))" passes both and fails only in
  // the parser.
  for (const Case& c : {Case{"garbage", "not wrapped"}, Case{"E(not json)", "not wrapped"},
                        Case{"E(E(not json))", "Could not parse data"}, Case{"E([[[[[[[[[[)", "not wrapped"}}) {
    WriteText(file, c.stored);
    EXPECT_EQ(MessageOf([&] { layer.ReadFile("x", "settings", true); }), c.message) << c.stored;
  }
}

TEST(StorageLayers, NamesThatLeaveTheFolderAreRefused) {
  Harness h;
  AndroidSaveFileIO file(Cipher());
  StandaloneSaveFileIO desk(Cipher(), std::chrono::milliseconds(0));
  Outcomes out;
  out.Watch(file);
  out.Watch(desk);
  for (const char* name : {"../outside", "/etc/passwd"}) {
    file.WriteFile("", name, "{}", true);
    desk.WriteFile("", name, "{}", true);
    desk.WriteFile("../../up", "settings", "{}", true);
    EXPECT_FALSE(file.SaveFileExists("", name));
    EXPECT_THROW(file.ReadFile("", name, true), engine::ArgumentException);
  }
  EXPECT_EQ(out.ok, 0);
  // Three refused writes for each of the two names: one by the file layer, and two by the desktop
  // layer, for a bad name and for a bad folder.
  EXPECT_EQ(out.failed, 6);
  EXPECT_FALSE(fs::exists(h.userRoot() / "outside.sav"));
}

TEST(StorageLayers, PreferencesLayerKeepsTheEntryAcrossARestart) {
  Harness h;
  {
    FallbackSaveFileIO layer(Cipher());
    Outcomes out;
    out.Watch(layer);
    EXPECT_FALSE(layer.SaveFileExists("", "settings"));
    EXPECT_EQ(MessageOf([&] { layer.ReadFile("", "settings", true); }), "Could not read SaveFile!");
    layer.WriteFile("", "settings", R"({"A":"1"})", true);
    EXPECT_EQ(out.ok, 1);
  }
  // The first layer is already destroyed here, so what the second one finds can only come from the
  // stored preferences.
  h.Restart();
  FallbackSaveFileIO layer(Cipher());
  EXPECT_TRUE(layer.SaveFileExists("", "settings"));
  EXPECT_EQ(engine::Prefs::GetString("settings"), R"(E({"A":"1"}))");
  EXPECT_EQ(layer.ReadFile("", "settings", true), R"({"A":"1"})");
  engine::Prefs::SetString("settings", "not Base64 at all");
  EXPECT_THROW(layer.ReadFile("", "settings", true), engine::FormatException);
}

TEST(StorageLayers, DesktopLayerSerialisesOverlappingWritesNewestWins) {
  Harness h;
  StandaloneSaveFileIO layer(Cipher(), std::chrono::milliseconds(0));
  Outcomes out;
  out.Watch(layer);
  EXPECT_EQ(layer.baseFolder(), h.userRoot() / "documents");
  constexpr int kWrites = 40;
  // The writes are issued without waiting in between. Every one must report success, even if a
  // newer one overtakes it, and the last, with N = 39, must be what stays on disk.
  for (int i = 0; i < kWrites; ++i) layer.WriteFile("Revista", "settings", R"({"N":")" + std::to_string(i) + R"("})", true);
  // A real worker thread: poll it, bounded.
  ASSERT_TRUE(testing_support::PollUntil([&] { return out.ok + out.failed == kWrites && !layer.Busy(); }));
  EXPECT_EQ(out.ok, kWrites);
  EXPECT_EQ(out.failed, 0);
  const fs::path file = h.userRoot() / "documents" / "Revista" / "settings.sav";
  EXPECT_EQ(ReadWholeFile(file), R"(E({"N":"39"}))");
  EXPECT_TRUE(layer.SaveFileExists("Revista", "settings"));
  EXPECT_EQ(layer.ReadFile("Revista", "settings", true), R"({"N":"39"})");
  // One wrapping more than reading undoes: after two unwraps E({}) is left, which is not JSON.
  WriteText(file, R"(E(E(E({}))))");
  EXPECT_EQ(MessageOf([&] { layer.ReadFile("Revista", "settings", true); }), "Cpuld not parse data");
  EXPECT_GE(h.CountLogs("Writing to " + file.string()), 1);
}

TEST(StorageLayers, DesktopLayerReportsFailuresAfterItsRetries) {
  Harness h;
  // Declared outside the layer's scope because the worker may still report into it while the layer
  // is being destroyed.
  Outcomes out;
  const fs::path docs = h.userRoot() / "documents";
  WriteText(docs / "Blocked", "a file where the folder should be");
  // A directory that is not empty stands where the save file belongs, so the folder can be used
  // but the file can never be put in place.
  fs::create_directories(docs / "Taken" / "settings.sav" / "inside");
  {
    StandaloneSaveFileIO layer(Cipher(), std::chrono::milliseconds(0));
    out.Watch(layer);
    layer.WriteFile("Blocked", "settings", "{}", true);
    EXPECT_EQ(out.failed, 1);  // at once: the folder cannot be made
    layer.WriteFile("Taken", "settings", "{}", true);
  }  // the layer waits for its worker before it goes
  // No polling is needed: leaving the scope has waited for the worker, so its failure is already
  // counted.
  EXPECT_EQ(out.failed, 2);
  EXPECT_EQ(out.ok, 0);
  EXPECT_TRUE(fs::is_directory(docs / "Taken" / "settings.sav"));
}
