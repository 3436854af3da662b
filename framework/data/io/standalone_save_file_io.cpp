/*
 * Stores save documents as .sav files under the documents folder, writing them on background
 * threads. Each path has a slot with at most one running worker and only the newest pending text,
 * so a burst of writes collapses while every call still gets its outcome event. The slots are
 * shared between callers and workers and are touched only under lock_; file work and events happen
 * outside it.
 */
#include "framework/data/io/standalone_save_file_io.h"

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "framework/data/io/file_text.h"

namespace KivUtils::Data::IO {
namespace fs = std::filesystem;

StandaloneSaveFileIO::StandaloneSaveFileIO(std::shared_ptr<const Common::ICrypto> crypto, std::chrono::milliseconds retryWait)
    : AbstractSaveFileIO(std::move(crypto)), baseFolder_(engine::Paths::documentsPath()), retryWait_(retryWait) {}

StandaloneSaveFileIO::~StandaloneSaveFileIO() {
  std::unique_lock g(lock_);
  // Workers clear running only once nothing is pending, so accepted texts are written, or have
  // used up their retries, before the members go away.
  idle_.wait(g, [this] {
    for (auto& [path, slot] : slots_)
      if (slot.running) return false;
    return true;
  });
  // Joining under the lock cannot deadlock: a worker clears running in its last locked section and
  // takes no lock after it.
  for (auto& [path, slot] : slots_)
    if (slot.worker.joinable()) slot.worker.join();
}

std::optional<fs::path> StandaloneSaveFileIO::FolderOf(const std::string& folderName) const {
  if (folderName.empty()) return baseFolder_;
  return engine::Paths::SafeJoin(baseFolder_, folderName);
}

std::optional<fs::path> StandaloneSaveFileIO::PathOf(const std::string& folderName, const std::string& fileName) const {
  const auto folder = FolderOf(folderName);
  if (!folder) return std::nullopt;
  return engine::Paths::SafeJoin(*folder, fileName + ".sav");
}

void StandaloneSaveFileIO::RemoveLeftovers(const std::string& folderName, const std::string& fileName) {
  if (const auto path = PathOf(folderName, fileName)) RemoveLeftoverTemporaries(*path);
}

std::string StandaloneSaveFileIO::CopyStamp(const std::string& folderName, const std::string& fileName) {
  const auto path = PathOf(folderName, fileName);
  return path ? FileStamp(*path) : std::string();
}

bool StandaloneSaveFileIO::Busy() const {
  std::lock_guard g(lock_);
  for (const auto& [path, slot] : slots_)
    if (slot.running) return true;
  return false;
}

std::string StandaloneSaveFileIO::ReadFile(const std::string& folderName, const std::string& fileName, bool encrypted) {
  const auto path = PathOf(folderName, fileName);
  if (!path) throw engine::ArgumentException("Invalid save file name", "fileName");
  return Decode(ReadWholeFile(*path), encrypted, "Cpuld not parse data");
}

bool StandaloneSaveFileIO::SaveFileExists(const std::string& folderName, const std::string& fileName) {
  const auto path = PathOf(folderName, fileName);
  std::error_code ec;
  return path && fs::is_regular_file(*path, ec) && !ec;
}

void StandaloneSaveFileIO::WriteFile(const std::string& folderName, const std::string& fileName, const std::string& data,
                                     bool encrypted) {
  const auto folder = FolderOf(folderName);
  const auto path = PathOf(folderName, fileName);
  std::error_code ec;
  // The comma expression tests ec, not the result of create_directories, which is also false when
  // the folder already exists.
  if (!folder || !path || (fs::create_directories(*folder, ec), ec)) {
    RaiseFileWriteCompelte(false);
    return;
  }
  // Encrypting before the slot is touched means that an exception reaches the caller with no write
  // queued and no report owed.
  std::string stored = encrypted ? crypto->Encrypt(data) : data;
  std::thread finished;
  {
    std::lock_guard g(lock_);
    Slot& slot = slots_[*path];
    // Replaces a text not yet taken. If B and C arrive while A is being written, C is written once
    // and its outcome is raised twice, for B and C.
    slot.pending = std::move(stored);
    ++slot.reports;
    if (slot.running) return;  // the running worker takes the newest text when it is done
    slot.running = true;
    finished = std::move(slot.worker);
    slot.worker = std::thread([this, p = *path] { Work(p); });
  }
  // The worker of an earlier burst has ended (running was false); collect it.
  if (finished.joinable()) finished.join();
}

void StandaloneSaveFileIO::Work(fs::path path) {
  for (;;) {
    std::string text;
    int reports = 0;
    {
      std::lock_guard g(lock_);
      Slot& slot = slots_[path];
      // Checked under the same lock WriteFile uses, so a new text is either seen here or finds
      // running false and starts a new worker.
      if (!slot.pending) {
        slot.running = false;
        idle_.notify_all();
        return;
      }
      text = std::move(*slot.pending);
      slot.pending.reset();
      reports = std::exchange(slot.reports, 0);
    }
    engine::Log::Info("Writing to " + path.string());
    bool ok = false;
    for (int attempt = 0; attempt < MAX_RETRIES && !ok; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(retryWait_);
      ok = ReplaceFile(path, text).empty();
    }
    // Raised while running is still true, so a handler that writes the same document again only
    // queues its text and never joins its own thread.
    for (int i = 0; i < reports; ++i) RaiseFileWriteCompelte(ok);
  }
}

}  // namespace KivUtils::Data::IO
