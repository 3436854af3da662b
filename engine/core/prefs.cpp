/*
 * Keeps integer and string preferences in memory and writes them to a SQLite table on request.
 * Open loads every row; reads then touch memory only, and changes update memory and note what is
 * pending. Save sends the pending changes in one transaction, and Close drops those not saved. All
 * of it shares one Store, whose mutex each public method takes.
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

struct Store {
  std::mutex lock;
  sqlite3* db = nullptr;
  std::filesystem::path file;
  // std::less<> lets find take a string_view without building a string.
  std::map<std::string, Value, std::less<>> values;
  // A key is never in both dirty and deleted: Set takes it out of one and DeleteKey out of the
  // other, so the last call decides what Save does.
  std::set<std::string, std::less<>> dirty;
  std::set<std::string, std::less<>> deleted;
  // Save applies this before the single keys: DeleteAll then SetInt("a", 5) empties the table and
  // leaves a = 5.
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
  s.deleted.erase(k);
  // Moved from last, since k is still needed above.
  s.dirty.insert(std::move(k));
}

}  // namespace

void Prefs::Open(const std::filesystem::path& file) {
  // Must come before the lock is taken: Close locks the same mutex, which is not recursive.
  Close();
  Store& s = S();
  std::lock_guard g(s.lock);
  s.file = file;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (sqlite3_open(file.string().c_str(), &s.db) != SQLITE_OK) {
    Log::Error("Preferences store cannot be opened: " + file.string());
    // SQLite usually hands back a handle even when opening fails, and it has to be closed. With db
    // null, values still work in memory, but Save throws if anything is pending.
    sqlite3_close(s.db);
    s.db = nullptr;
    return;
  }
  // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(s.db, 2000);
  Exec(s.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
  Exec(s.db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, ivalue INTEGER, svalue TEXT)");
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(s.db, "SELECT key, ivalue, svalue FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      // The filled column tells the type: a non-null svalue means a string, even an empty one, and
      // otherwise ivalue is read.
      if (sqlite3_column_type(st, 2) != SQLITE_NULL)
        s.values[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
      else
        s.values[key] = static_cast<std::int32_t>(sqlite3_column_int(st, 1));
    }
  }
  sqlite3_finalize(st);
}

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
  // A value stored as the other type counts as absent: after SetString("a", "5"), GetInt("a", 1)
  // returns 1. HasKey still reports it.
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
  s.dirty.erase(k);
  // Recorded even if the key isn't in memory; deleting a row that doesn't exist is no error.
  s.deleted.insert(std::move(k));
}

void Prefs::DeleteAll() {
  Store& s = S();
  std::lock_guard g(s.lock);
  s.values.clear();
  // Earlier single changes are dropped because clearing the table covers them.
  s.dirty.clear();
  s.deleted.clear();
  s.deleteAll = true;
}

void Prefs::Save() {
  Store& s = S();
  std::lock_guard g(s.lock);
  // Checked before the handle, so saving with no changes succeeds even when the store isn't open.
  if (!s.dirty.size() && !s.deleted.size() && !s.deleteAll) return;
  if (!s.db) throw IOException("The preferences store cannot be written: " + s.file.string());
  // Takes the write lock at the start, so waiting for another writer happens here and not halfway
  // through the changes.
  if (!Exec(s.db, "BEGIN IMMEDIATE")) throw IOException("The preferences store cannot be written");
  bool ok = true;
  if (s.deleteAll) ok = Exec(s.db, "DELETE FROM prefs");
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* put = nullptr;
  // From here on, the first failure turns ok false and the remaining steps are skipped.
  ok = ok && sqlite3_prepare_v2(s.db, "DELETE FROM prefs WHERE key = ?", -1, &del, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_prepare_v2(s.db, "INSERT OR REPLACE INTO prefs (key, ivalue, svalue) VALUES (?, ?, ?)", -1, &put,
                                nullptr) == SQLITE_OK;
  for (const auto& k : s.deleted) {
    if (!ok) break;
    // SQLITE_TRANSIENT makes SQLite copy the text, so it needn't outlive the call.
    sqlite3_bind_text(del, 1, k.c_str(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(del) == SQLITE_DONE;
    // A statement must be reset before it can be bound and run for the next key.
    sqlite3_reset(del);
  }
  for (const auto& k : s.dirty) {
    if (!ok) break;
    const Value& v = s.values[k];
    sqlite3_bind_text(put, 1, k.c_str(), -1, SQLITE_TRANSIENT);
    if (auto* i = std::get_if<std::int32_t>(&v)) {
      sqlite3_bind_int(put, 2, *i);
      // Bindings survive a reset, so the unused column is cleared explicitly; a string left from
      // the previous key would make this integer load as text.
      sqlite3_bind_null(put, 3);
    } else {
      sqlite3_bind_null(put, 2);
      sqlite3_bind_text(put, 3, std::get<std::string>(v).c_str(), -1, SQLITE_TRANSIENT);
    }
    ok = sqlite3_step(put) == SQLITE_DONE;
    sqlite3_reset(put);
  }
  // Finalizing null does nothing, so this also holds when a prepare failed or was skipped.
  sqlite3_finalize(del);
  sqlite3_finalize(put);
  if (!ok || !Exec(s.db, "COMMIT")) {
    // The pending sets are cleared only after a successful commit, so after this throw a later
    // Save tries the same changes again.
    Exec(s.db, "ROLLBACK");
    throw IOException("The preferences store cannot be written");
  }
  s.dirty.clear();
  s.deleted.clear();
  s.deleteAll = false;
}

}  // namespace engine
