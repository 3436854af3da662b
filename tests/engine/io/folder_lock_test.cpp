// The lock that keeps a data folder to one run: a second holder is refused while the first lives, and
// the folder is free again once the first is released or its process is killed.
#include "engine/io/folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;
using engine::FolderLock;

namespace {

fs::path Folder(const char* name) {
  const fs::path p = fs::temp_directory_path() / (std::string("revista-lock-") + name + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

TEST(FolderLock, ASecondHolderIsRefusedUntilTheFirstIsReleased) {
  const fs::path dir = Folder("release");
  std::unique_ptr<FolderLock> first, second;
  ASSERT_EQ(FolderLock::TryAcquire(dir, first, nullptr), FolderLock::Result::Acquired);
  EXPECT_EQ(FolderLock::TryAcquire(dir, second, nullptr), FolderLock::Result::InUse);
  EXPECT_EQ(second, nullptr);
  first.reset();
  EXPECT_EQ(FolderLock::TryAcquire(dir, second, nullptr), FolderLock::Result::Acquired);
  second.reset();
  fs::remove_all(dir);
}

TEST(FolderLock, AKilledHolderLeavesNoStaleLock) {
  const fs::path dir = Folder("killed");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::unique_ptr<FolderLock> held;
    const char ok = FolderLock::TryAcquire(dir, held, nullptr) == FolderLock::Result::Acquired ? 'y' : 'n';
    if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
    for (;;) ::pause();  // held until killed
  }
  ::close(ready[1]);
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(ok, 'y');
  std::unique_ptr<FolderLock> lock;
  EXPECT_EQ(FolderLock::TryAcquire(dir, lock, nullptr), FolderLock::Result::InUse);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(fs::exists(dir / FolderLock::kFileName));  // the file stays; the lock does not
  EXPECT_EQ(FolderLock::TryAcquire(dir, lock, nullptr), FolderLock::Result::Acquired);
  lock.reset();
  fs::remove_all(dir);
}

TEST(FolderLock, AFolderThatCannotHoldTheFileIsAFailureNotAHolder) {
  const fs::path dir = Folder("missing");
  std::string error;
  std::unique_ptr<FolderLock> lock;
  EXPECT_EQ(FolderLock::TryAcquire(dir / "nowhere", lock, &error), FolderLock::Result::Failed);
  EXPECT_EQ(lock, nullptr);
  EXPECT_NE(error.find("nowhere"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
