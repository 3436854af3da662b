// Preferences store, platform log, folders, randomness, application.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

// Follows values through two restarts: the first checks writes and a delete, the second checks
// that DeleteAll also reaches the stored copy.
TEST(PrefsStore, ValuesSurviveARestartOnlyOnceSaved) {
  Harness h;
  Prefs::SetInt("LOGO_RETRY_COUNT", 2);
  Prefs::SetString("BLOCK_ANDROID_VIDEO_ERROR", "1700000000");
  Prefs::SetString("gone", "x");
  Prefs::Save();
  // Deleted after Save, so the stored copy still holds "gone" at this point. The removal itself
  // has to be carried over the restart, just like the new value "unsaved".
  Prefs::DeleteKey("gone");
  Prefs::SetInt("unsaved", 5);
  h.Restart();  // a shutdown saves what is pending
  EXPECT_EQ(Prefs::GetInt("LOGO_RETRY_COUNT", -1), 2);
  EXPECT_EQ(Prefs::GetString("BLOCK_ANDROID_VIDEO_ERROR", "-1"), "1700000000");
  EXPECT_FALSE(Prefs::HasKey("gone"));
  EXPECT_EQ(Prefs::GetInt("unsaved"), 5);
  EXPECT_EQ(Prefs::GetInt("BLOCK_ANDROID_VIDEO_ERROR", 9), 9);  // a text value is no number
  EXPECT_EQ(Prefs::GetString("missing", "default"), "default");
  Prefs::DeleteAll();
  Prefs::Save();
  h.Restart();
  EXPECT_FALSE(Prefs::HasKey("LOGO_RETRY_COUNT"));
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Sql(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// A store damaged by something other than this program: the start goes on, what can be read is read,
// a store that cannot be read is kept under another name beside a new one, and each is said once.
TEST(PrefsStore, ADamagedStoreNeitherStopsTheStartNorIsLost) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> damage;
    bool keptAside;      // the old file is moved aside and a new store made
    const char* warning;  // said once, at the first start after the damage
    bool goodRowKept;    // the row "GOOD" = 7 is still read
  };
  const Case cases[] = {
      {"a row without a key",
       [](const std::filesystem::path& f) { Sql(f, "INSERT INTO prefs (key, ivalue, svalue) VALUES (NULL, 1, 'x')"); },
       false, "1 row without a key was skipped", true},
      {"three rows without a key",
       [](const std::filesystem::path& f) {
         Sql(f, "INSERT INTO prefs (key, ivalue) VALUES (NULL, 1); INSERT INTO prefs (key, svalue) VALUES (NULL, 'y');"
                "INSERT INTO prefs (key) VALUES (NULL)");
       },
       false, "3 rows without a key were skipped", true},
      {"a file that is no database",
       [](const std::filesystem::path& f) {
         std::filesystem::remove(std::filesystem::path(f.string() + "-wal"));
         std::filesystem::remove(std::filesystem::path(f.string() + "-shm"));
         std::ofstream(f, std::ios::binary | std::ios::trunc) << std::string(4096, 'Z');
       },
       true, "cannot be read (file is not a database); it is kept as prefs.sqlite.damaged", false},
      {"a table of another shape",
       [](const std::filesystem::path& f) { Sql(f, "DROP TABLE prefs; CREATE TABLE prefs (name TEXT, value BLOB)"); },
       true, "cannot be read (no such column: key); it is kept as prefs.sqlite.damaged", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::path file;
    std::string damagedBytes;
    {
      Harness h;
      file = Paths::persistentDataPath() / "prefs.sqlite";
      Prefs::SetInt("GOOD", 7);
      Prefs::Save();
      Prefs::Close();
      c.damage(file);
      damagedBytes = ReadFile(file);
      h.Restart();
      EXPECT_EQ(h.CountLogs(c.warning, static_cast<int>(LogType::Warning)), 1);
      EXPECT_EQ(Prefs::GetInt("GOOD", -1), c.goodRowKept ? 7 : -1);
      const std::filesystem::path aside = file.string() + ".damaged";
      EXPECT_EQ(std::filesystem::exists(aside), c.keptAside);
      if (c.keptAside) {
        EXPECT_EQ(ReadFile(aside), damagedBytes);
      }
      // The store works again: a value written now survives the next start, which says nothing more.
      Prefs::SetString("AFTER", "yes");
      Prefs::Save();
      h.ClearLogs();
      h.Restart();
      EXPECT_EQ(Prefs::GetString("AFTER"), "yes");
      EXPECT_EQ(Prefs::GetInt("GOOD", -1), c.goodRowKept ? 7 : -1);
      EXPECT_EQ(h.CountLogs("Preferences store"), 0);
    }
  }
}

// Six threads log 50 warnings each, and the listener answers each one with an echo that comes back
// to it. That makes 6 * 50 * 2 = 600 calls, and a log that held a plain lock while calling
// listeners would hang here.
TEST(PlatformLog, EventReachesListenersOnEveryThreadAndListenersMayLogAgain) {
  Harness h;
  // Atomic because the listener runs on the logging threads at the same time.
  std::atomic<int> seen{0};
  // One flag per thread, so a thread busy echoing does not silence the echo of another. The lambda
  // can use it without capturing it, as it has static storage duration.
  thread_local bool inside = false;
  auto token = Log::AddListener([&](const std::string& m, const std::string&, LogType) {
    ++seen;
    if (!inside && m.rfind("worker", 0) == 0) {
      inside = true;  // a listener that logs again, as a capturing logger does
      Log::Info("echo of " + m);
      inside = false;
    }
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) Log::Warning("worker " + std::to_string(t));
    });
  // All workers must finish before the listener goes, or late messages would be missing from the
  // count.
  for (auto& t : threads) t.join();
  // The listener holds a reference to seen, a local of this test, so it must be removed before the
  // test returns.
  Log::RemoveListener(token);
  EXPECT_EQ(seen.load(), 6 * 50 * 2);
  EXPECT_EQ(h.CountLogs("echo of worker 3"), 50);
}

TEST(Folders, SafeJoinKeepsPathsInsideTheirRoot) {
  Harness h;
  const auto root = Paths::persistentDataPath();
  struct Case {
    const char* rel;
    bool ok;
  } cases[] = {{"a/b.txt", true}, {"./a", true},      {"a/../b", true},  {"../escape", false},
               {"a/../../x", false}, {"/etc/passwd", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(Paths::SafeJoin(root, c.rel).has_value(), c.ok) << c.rel;
  std::filesystem::create_symlink("/tmp", root / "link");
  EXPECT_FALSE(Paths::SafeJoin(root, "link/x").has_value());
  // A link as the last part is looked at too: one that leads out is refused, one that stays inside is
  // followed; parts that do not exist yet are inside.
  std::filesystem::create_directories(root / "inside");
  std::ofstream(root / "inside" / "f.txt") << "x";
  std::filesystem::create_symlink(root / "inside" / "f.txt", root / "near");
  std::filesystem::create_symlink(root.parent_path(), root / "up");
  EXPECT_TRUE(Paths::SafeJoin(root, "near").has_value());
  EXPECT_FALSE(Paths::SafeJoin(root, "up").has_value());
  EXPECT_FALSE(Paths::SafeJoin(root, "inside/../up/x").has_value());
  EXPECT_TRUE(Paths::SafeJoin(root, "inside/not/yet/there.txt").has_value());
  EXPECT_GT(Paths::FreeSpace(root), 0);
  EXPECT_TRUE(std::filesystem::is_directory(Paths::documentsPath()));
}

// The upper bound of the whole-number range is exclusive: Range(2, 5) gives 2, 3 or 4. Both ends
// must also turn up within the 2000 draws, and the fixed seed keeps the run repeatable.
TEST(Randomness, RangesKeepTheirBounds) {
  Random::Seed(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(2, 5);
    ASSERT_GE(v, 2);
    ASSERT_LT(v, 5);
    sawLow = sawLow || v == 2;
    sawHigh = sawHigh || v == 4;
    const float f = Random::value();
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty range returns its bound.
  EXPECT_EQ(Random::Range(3, 3), 3);
}

// Quit only notes the request; listeners hear of it during the next Step, which is why raised is
// still 0 right after the call.
TEST(ApplicationState, QuitRaisesTheEventAtTheEndOfTheFrame) {
  Harness h;
  int raised = 0;
  Application::quitting().Add([&] { ++raised; });
  Application::OpenURL("https://example.invalid/");
  EXPECT_EQ(h.openedUrls().size(), 1u);
  Application::Quit();
  EXPECT_EQ(raised, 0);
  h.Step();
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(h.engine().quitRequested());
  // The level is checked before use, and one out of range throws.
  EXPECT_THROW(QualitySettings::SetQualityLevel(3), ArgumentOutOfRangeException);
  QualitySettings::SetQualityLevel(1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  OnlineServices::InitializeAsync();
  // Start-up is finished by a frame, not by the call, so the state in between can be observed.
  EXPECT_EQ(OnlineServices::state(), OnlineServices::State::Initializing);
  h.Step();
  EXPECT_EQ(OnlineServices::state(), OnlineServices::State::Initialized);
}

}  // namespace
