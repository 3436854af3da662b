/*
 * Loads an SQLite table into memory on Open, answers reads from that copy and writes changes back
 * in Save. Setters and deletions touch memory and note the key as dirty or deleted; Save replays
 * those notes in one transaction. One static store, guarded by one mutex, is shared by the whole
 * class. A damaged file is moved aside and replaced, while one that cannot be opened leaves a
 * store that works in memory only, where Save throws if there are changes to write.
 */
#include "engine/core/prefs.h"

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <set>
#include <variant>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using Value = std::variant<std::int32_t, std::string>;

// The values map is what readers see; the two sets and the flag record how it differs from the
// file. A key is in at most one of dirty and deleted.
struct Store {
  std::mutex lock;
  sqlite3* db = nullptr;
  std::filesystem::path file;
  // The transparent comparator lets find take a string_view without building a string.
  std::map<std::string, Value, std::less<>> values;
  std::set<std::string, std::less<>> dirty;
  std::set<std::string, std::less<>> deleted;
  bool deleteAll = false;
};
Store& S() {
  static Store s;
  return s;
}

bool Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    Log::Error(std::string("Preferences store: ") + (err ? err : "unknown error"));
    sqlite3_free(err);
    return false;
  }
  return true;
}

void Set(std::string_view key, Value v) {
  Store& s = S();
  std::lock_guard g(s.lock);
  std::string k(key);
  s.values[k] = std::move(v);
  // The later action on a key wins, so setting it cancels a pending deletion. The key is moved
  // from only in the last step, because this line still needs it.
  s.deleted.erase(k);
  s.dirty.insert(std::move(k));
}

}  // namespace

namespace {

enum class ReadResult { Ok, Damaged, Unavailable };

// Extended SQLite codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267
// & 0xff is 11, which is SQLITE_CORRUPT.
bool IsDamage(int code) {
  code &= 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT;
}

// Opens the store and reads every row into `s.values`. Rows without a key are skipped (and removed, so
// that the warning is said once). Damaged: the file is no store this code can read (not a database,
// damaged pages, a table of another shape). Unavailable: it cannot be opened at all (no access).
ReadResult OpenAndRead(Store& s, std::string& problem) {
  s.values.clear();
  const std::string name = s.file.string();
  // SQLite usually hands back a connection even when opening fails. The message and code must be
  // read from it before it is closed.
  if (sqlite3_open(name.c_str(), &s.db) != SQLITE_OK) {
    problem = s.db ? sqlite3_errmsg(s.db) : "out of memory";
    const int code = s.db ? sqlite3_extended_errcode(s.db) : SQLITE_NOMEM;
    sqlite3_close(s.db);
    s.db = nullptr;
    return IsDamage(code) ? ReadResult::Damaged : ReadResult::Unavailable;
  }
  sqlite3_busy_timeout(s.db, 2000);
  // False on damage; other failures are logged (a store in a folder that cannot be written can
  // still be read).
  auto run = [&](const char* sql) {
    if (sqlite3_exec(s.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    problem = sqlite3_errmsg(s.db);
    if (IsDamage(sqlite3_extended_errcode(s.db))) return false;
    Log::Error("Preferences store: " + problem);
    return true;
  };
  // In WAL mode, synchronous=FULL syncs the log at each commit, which is what makes a finished
  // Save durable. CREATE TABLE IF NOT EXISTS leaves a table of another shape as it is, so a
  // mismatch only shows when the SELECT below is prepared.
  if (!run("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;") ||
      !run("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, ivalue INTEGER, svalue TEXT)"))
    return ReadResult::Damaged;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(s.db, "SELECT key, ivalue, svalue FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
    // The table is there but not in this shape (or the file is damaged).
    problem = sqlite3_errmsg(s.db);
    // A lock held by another process is neither an SQL error nor damage, so it gives Unavailable
    // and Open leaves the file where it is.
    const int code = sqlite3_extended_errcode(s.db) & 0xff;
    sqlite3_finalize(st);
    return code == SQLITE_ERROR || IsDamage(code) ? ReadResult::Damaged : ReadResult::Unavailable;
  }
  int skipped = 0, rc = SQLITE_ROW;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // SQLite allows NULL in a TEXT PRIMARY KEY, so such rows can exist.
    if (!key) {
      ++skipped;
      continue;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    // The text column decides the type: a row with text becomes a string, and any other row is
    // read as an integer.
    if (sqlite3_column_type(st, 2) != SQLITE_NULL && text)
      s.values[key] = std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, 2)));
    else
      s.values[key] = static_cast<std::int32_t>(sqlite3_column_int(st, 1));
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    problem = sqlite3_errmsg(s.db);
    if (IsDamage(rc)) return ReadResult::Damaged;
  }
  if (skipped) {
    Log::Warning("Preferences store " + name + ": " + std::to_string(skipped) +
                 (skipped == 1 ? " row without a key was" : " rows without a key were") + " skipped");
    Exec(s.db, "DELETE FROM prefs WHERE key IS NULL");
  }
  return ReadResult::Ok;
}

// A free name beside the store for keeping a damaged one.
std::filesystem::path AsideName(const std::filesystem::path& file) {
  std::error_code ec;
  for (int n = 0;; ++n) {
    std::filesystem::path p = file;
    // The suffix goes after the whole file name: prefs.db becomes prefs.db.damaged, then
    // prefs.db.damaged-1 if that is taken.
    p += n == 0 ? ".damaged" : ".damaged-" + std::to_string(n);
    if (!std::filesystem::exists(p, ec) || n > 1000) return p;
  }
}

}  // namespace

void Prefs::Open(const std::filesystem::path& file) {
  // Must come before the lock is taken: Close locks the same mutex, which is not recursive, and
  // would deadlock below it.
  Close();
  Store& s = S();
  std::lock_guard g(s.lock);
  s.file = file;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string problem;
  const ReadResult r = OpenAndRead(s, problem);
  if (r == ReadResult::Ok) return;
  // A failed read can leave the connection open. It is closed before the file is renamed, so
  // SQLite no longer holds the files being moved.
  if (s.db) sqlite3_close(s.db);
  s.db = nullptr;
  s.values.clear();
  if (r == ReadResult::Unavailable) {
    Log::Error("Preferences store cannot be opened: " + file.string() + " (" + problem + ")");
    return;
  }
  // A store that cannot be read is kept under another name (with its journal) and a new one is made.
  const std::filesystem::path aside = AsideName(file);
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    Log::Error("Preferences store " + file.string() + " cannot be read (" + problem + ") nor moved aside: " + ec.message());
    return;
  }
  // The write-ahead log may hold commits that have not reached the main file, so it has to travel
  // with it under the matching name. Left behind, it would sit beside the new store as if it
  // belonged to that one.
  for (const char* extra : {"-wal", "-shm", "-journal"}) {
    std::filesystem::path from = file, to = aside;
    from += extra, to += extra;
    std::error_code e2;
    if (std::filesystem::exists(from, e2)) std::filesystem::rename(from, to, e2);
  }
  Log::Warning("Preferences store " + file.string() + " cannot be read (" + problem + "); it is kept as " +
               aside.filename().string() + " and a new one is started");
  if (OpenAndRead(s, problem) != ReadResult::Ok) {
    Log::Error("Preferences store cannot be opened: " + file.string() + " (" + problem + ")");
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
    s.values.clear();
  }
}

// Does not save: changes made since the last Save are dropped, so Save has to come first if they
// matter.
void Prefs::Close() {
  Store& s = S();
  std::lock_guard g(s.lock);
  if (s.db) sqlite3_close(s.db);
  s.db = nullptr;
  s.values.clear();
  s.dirty.clear();
  s.deleted.clear();
  s.deleteAll = false;
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t def) {
  Store& s = S();
  std::lock_guard g(s.lock);
  auto it = s.values.find(key);
  if (it == s.values.end()) return def;
  // Types are not converted. After SetString("volume", "7"), GetInt("volume", 3) returns 3,
  // although HasKey is true.
  if (auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
  return def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
  Store& s = S();
  std::lock_guard g(s.lock);
  auto it = s.values.find(key);
  if (it == s.values.end()) return std::string(def);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(def);
}

void Prefs::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) {
  Store& s = S();
  std::lock_guard g(s.lock);
  return s.values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
  Store& s = S();
  std::lock_guard g(s.lock);
  std::string k(key);
  s.values.erase(k);
  // A key left in dirty would make Save look up a value that is gone; the lookup would create an
  // integer 0 and write it back to the file.
  s.dirty.erase(k);
  s.deleted.insert(std::move(k));
}

void Prefs::DeleteAll() {
  Store& s = S();
  std::lock_guard g(s.lock);
  s.values.clear();
  s.dirty.clear();
  s.deleted.clear();
  // One flag replaces a list of all keys. Save empties the table before it writes dirty keys, so
  // DeleteAll followed by SetInt("a", 1) leaves just "a" in the file.
  s.deleteAll = true;
}

void Prefs::Save() {
  Store& s = S();
  std::lock_guard g(s.lock);
  // With nothing to write this returns before the connection is checked, so a store that failed to
  // open throws only when changes would be lost.
  if (!s.dirty.size() && !s.deleted.size() && !s.deleteAll) return;
  if (!s.db) throw IOException("The preferences store cannot be written: " + s.file.string());
  // IMMEDIATE takes the write lock at once, so any waiting for another writer happens before rows
  // are touched.
  if (!Exec(s.db, "BEGIN IMMEDIATE")) throw IOException("The preferences store cannot be written");
  bool ok = true;
  if (s.deleteAll) ok = Exec(s.db, "DELETE FROM prefs");
  // Both start as null because a failed step skips the later prepares, and sqlite3_finalize
  // accepts null.
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* put = nullptr;
  ok = ok && sqlite3_prepare_v2(s.db, "DELETE FROM prefs WHERE key = ?", -1, &del, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_prepare_v2(s.db, "INSERT OR REPLACE INTO prefs (key, ivalue, svalue) VALUES (?, ?, ?)", -1, &put,
                                nullptr) == SQLITE_OK;
  for (const auto& k : s.deleted) {
    if (!ok) break;
    sqlite3_bind_text(del, 1, k.c_str(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(del) == SQLITE_DONE;
    sqlite3_reset(del);
  }
  for (const auto& k : s.dirty) {
    if (!ok) break;
    const Value& v = s.values[k];
    sqlite3_bind_text(put, 1, k.c_str(), -1, SQLITE_TRANSIENT);
    // Bindings survive sqlite3_reset, so both value columns are set for each row. Otherwise an
    // integer written after a text would still carry the old text and be read back as a string.
    if (auto* i = std::get_if<std::int32_t>(&v)) {
      sqlite3_bind_int(put, 2, *i);
      sqlite3_bind_null(put, 3);
    } else {
      sqlite3_bind_null(put, 2);
      sqlite3_bind_text(put, 3, std::get<std::string>(v).c_str(), -1, SQLITE_TRANSIENT);
    }
    ok = sqlite3_step(put) == SQLITE_DONE;
    sqlite3_reset(put);
  }
  sqlite3_finalize(del);
  sqlite3_finalize(put);
  if (!ok || !Exec(s.db, "COMMIT")) {
    Exec(s.db, "ROLLBACK");
    throw IOException("The preferences store cannot be written");
  }
  // The notes are cleared only after the commit. When Save throws they remain, and a later Save
  // tries the same changes again.
  s.dirty.clear();
  s.deleted.clear();
  s.deleteAll = false;
}

}  // namespace engine
