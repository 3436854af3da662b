#pragma once
// An exclusive lock on a folder, held through a lock file in it for as long as the object lives. The
// operating system drops the lock with the process, so a run that was killed leaves none behind.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class FolderLock {
 public:
  enum class Result { Acquired, InUse, Failed };

  // Tries once, without waiting. Acquired: lock holds the folder. InUse: another holder has it.
  // Failed: no lock file could be made or opened (error says why); the folder is then not held.
  static Result TryAcquire(const std::filesystem::path& folder, std::unique_ptr<FolderLock>& lock, std::string* error);

  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  static constexpr const char* kFileName = ".revista.lock";

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
