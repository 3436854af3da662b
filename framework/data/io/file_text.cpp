/*
 * Reads save files whole and replaces them through a temporary file that is flushed and then
 * renamed over the target. The process id in the temporary's name later lets
 * RemoveLeftoverTemporaries tell the remains of a dead writer from a file still being written. The
 * test mode is shared by the whole process and read without a lock, so it must be set before
 * writer threads start.
 */
#include "framework/data/io/file_text.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <atomic>
#include <optional>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/exceptions.h"

namespace KivUtils::Data::IO {
namespace fs = std::filesystem;

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw engine::IOException("Could not open " + path.string());
  std::ostringstream ss;
  // An empty file inserts nothing, which sets only the fail bit of ss; the result is then an empty
  // string, not an error.
  ss << in.rdbuf();
  if (in.bad()) throw engine::IOException("Could not read " + path.string());
  return ss.str();
}

std::string FileStamp(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  // The form is seconds.nanoseconds:size:inode. ReplaceFile creates the new file while the old one
  // still exists, so their inode numbers differ even when time and size agree.
  return std::to_string(static_cast<long long>(st.st_mtim.tv_sec)) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
         std::to_string(static_cast<long long>(st.st_size)) + ":" + std::to_string(static_cast<unsigned long long>(st.st_ino));
}

namespace {

constexpr std::string_view kTemporaryInfix = ".tmp";

// A temporary name no other writer uses: other processes differ in the id, writers of this process
// (threads included) in the counter.
fs::path NewTemporaryNameOf(const fs::path& path) {
  static std::atomic<unsigned long long> serial{0};
  return fs::path(path.string() + std::string(kTemporaryInfix) + "-" + std::to_string(::getpid()) + "-" +
                  std::to_string(serial.fetch_add(1)));
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The writer's process id in a temporary name of path's file; 0 for the old fixed name (no writer of
// this version uses it, so it is always a leftover); nothing when name is not a temporary of path.
std::optional<long long> WriterOf(const fs::path& path, const std::string& name) {
  const std::string base = path.filename().string() + std::string(kTemporaryInfix);
  // A path without a file name would leave just ".tmp" as the base and match unrelated files.
  if (base.size() == kTemporaryInfix.size() || name.compare(0, base.size(), base) != 0) return std::nullopt;
  std::string_view rest(name);
  rest.remove_prefix(base.size());
  if (rest.empty()) return 0;
  if (rest.front() != '-') return std::nullopt;
  rest.remove_prefix(1);
  // For a.sav and the name "a.sav.tmp-123-4", rest is now "123-4", which splits into process id
  // 123 and counter 4.
  const auto dash = rest.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view pid = rest.substr(0, dash), counter = rest.substr(dash + 1);
  // Nine digits at most keep the id within a 32-bit pid_t, so neither stoll nor the later cast can
  // overflow.
  if (!AllDigits(pid) || !AllDigits(counter) || pid.size() > 9) return std::nullopt;
  return std::stoll(std::string(pid));
}

bool ProcessRuns(long long pid) {
  // Covers the 0 of the old fixed name, and keeps kill from addressing a whole process group, as
  // it does for 0 and negative ids.
  if (pid <= 0) return false;
  // Signal 0 delivers nothing and only checks the target. Errors other than ESRCH, such as EPERM
  // for another user's process, count as running, so the file is kept.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

FileWriteTestMode g_testMode;

std::string WriteInPlace(const fs::path& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  constexpr std::size_t kPiece = 8;
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    const std::size_t n = std::min(kPiece, text.size() - at);
    if (::write(fd, text.data() + at, n) != static_cast<ssize_t>(n)) {
      const std::string err = std::strerror(errno);
      ::close(fd);
      return err;
    }
    if (at == 0 && g_testMode.midWrite) g_testMode.midWrite();
  }
  ::close(fd);
  return {};
}

}  // namespace

void SetFileWriteTestMode(const FileWriteTestMode& mode) { g_testMode = mode; }

bool IsTemporaryNameOf(const fs::path& path, const std::string& name) { return WriterOf(path, name).has_value(); }

std::vector<fs::path> TemporariesOf(const fs::path& path) {
  std::vector<fs::path> found;
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (IsTemporaryNameOf(path, it->path().filename().string())) found.push_back(it->path());
  return found;
}

int RemoveLeftoverTemporaries(const fs::path& path) {
  int removed = 0;
  for (const fs::path& tmp : TemporariesOf(path)) {
    const auto writer = WriterOf(path, tmp.filename().string());
    std::error_code ec;
    // symlink_status does not follow links, so a symbolic link with a matching name is left alone.
    // Temporaries of this very process stay too, since its own id is running.
    if (!writer || ProcessRuns(*writer) || !fs::is_regular_file(fs::symlink_status(tmp, ec)) || ec) continue;
    if (fs::remove(tmp, ec) && !ec) ++removed;
  }
  return removed;
}

std::string ReplaceFile(const fs::path& path, std::string_view text) {
  if (g_testMode.failWith != 0) return std::strerror(g_testMode.failWith);
  if (g_testMode.inPlace) return WriteInPlace(path, text);
  const fs::path tmp = NewTemporaryNameOf(path);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The text is taken before close and unlink, which may change errno.
      const std::string err = std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return err;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (g_testMode.midWrite) g_testMode.midWrite();
  // The data must be on disk before the rename; otherwise a power cut could leave path naming a
  // file whose contents were never stored.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const std::string err = std::strerror(errno);
    ::unlink(tmp.c_str());
    return err;
  }
  // The temporary lies in the same folder because rename replaces a file in one step only within
  // one file system.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const std::string err = std::strerror(errno);
    ::unlink(tmp.c_str());
    return err;
  }
  // The rename itself must reach the disk too.
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // The new file is already in place here, so a failure to open or flush the folder is not
  // reported as a failed write.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

}  // namespace KivUtils::Data::IO
