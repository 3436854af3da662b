/*
 * Reads whole files, replaces them through a temporary file and describes a stored copy by a short
 * stamp. A replacement goes through write, sync, rename and folder sync in that order, and each
 * step relies on the one before. Reading reports failure by exception, replacing by returned error
 * text, and stamping by an empty string. A process-wide test mode can swap in a direct write or
 * run a hook midway.
 */
#include "framework/data/io/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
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
  // For an empty file this sets the fail bit on ss, not on in, so the result is an empty string
  // and no error.
  ss << in.rdbuf();
  if (in.bad()) throw engine::IOException("Could not read " + path.string());
  return ss.str();
}

std::string FileStamp(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  // Seconds, nanoseconds, size and inode: 12 s and 5 ns, 300 bytes, inode 77 gives "12.5:300:77".
  // The inode helps tell a replaced file from the old one when time and size agree.
  return std::to_string(static_cast<long long>(st.st_mtim.tv_sec)) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
         std::to_string(static_cast<long long>(st.st_size)) + ":" + std::to_string(static_cast<unsigned long long>(st.st_ino));
}

fs::path TemporaryNameOf(const fs::path& path) { return fs::path(path.string() + ".tmp"); }

namespace {

FileWriteTestMode g_testMode;

std::string WriteInPlace(const fs::path& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  constexpr std::size_t kPiece = 8;
  // Twenty bytes go out as 8, 8 and 4; the hook runs after the first 8.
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

std::string ReplaceFile(const fs::path& path, std::string_view text) {
  if (g_testMode.inPlace) return WriteInPlace(path, text);
  const fs::path tmp = TemporaryNameOf(path);
  // O_TRUNC lets a temporary file left by an earlier crash be reused.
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
    // write may accept fewer bytes than asked, so the loop goes on from where it stopped.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The full text is in the temporary file here, while path still holds the old document.
  if (g_testMode.midWrite) g_testMode.midWrite();
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const std::string err = std::strerror(errno);
    ::unlink(tmp.c_str());
    return err;
  }
  // Comes after the sync, since otherwise a crash could leave the new name on data that never
  // reached the disk.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const std::string err = std::strerror(errno);
    ::unlink(tmp.c_str());
    return err;
  }
  // The rename itself must reach the disk too.
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // The new file is already in place, so failing to open the folder does not turn the result into
  // an error.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

}  // namespace KivUtils::Data::IO
