/*
 * Creates, fills and cleans up temporary files in the persistent data folder, and reports the free
 * space there. Streams are copied in chunks after a space check, while streaming assets are
 * downloaded by a web request straight into a temporary file. Such a load has no callback: it
 * completes when its owner polls it, and an exception is kept until the result is asked for. The
 * file names made here and the pattern used for cleaning must stay in step. A replaceable probe,
 * guarded by a mutex, can stand in for the real space query.
 */
#include "framework/data/io/io_utility.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/singletons.h"
#include "engine/net/web_request.h"

namespace KivUtils::Data::IO {
namespace fs = std::filesystem;
namespace {

std::mutex g_probeLock;
std::function<std::int64_t(const std::string&)> g_probe;

// Exists for its initialiser, which registers a callback that drops the installed probe.
const bool kRegistered = [] {
  engine::Singletons::Register("KivUtils.IOUtility", [] { IOUtility::SetFreeSpaceProbe(nullptr); });
  return true;
}();

}  // namespace

void IOUtility::SetFreeSpaceProbe(std::function<std::int64_t(const std::string&)> probe) {
  std::lock_guard g(g_probeLock);
  g_probe = std::move(probe);
}

// Strips all leading dots, so "mp4", ".mp4" and "..mp4" all give "mp4"; a text of dots alone gives
// an empty extension.
std::string IOUtility::NormaliseExtension(std::string_view extension) {
  while (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  return std::string(extension);
}

bool IOUtility::IsTempFileName(std::string_view name) {
  // "kiv_tmp*.*"
  constexpr std::string_view prefix = "kiv_tmp";
  // The dot is searched for from index 7, after the prefix: "kiv_tmp.mp4" and "kiv_tmp0+.mp4"
  // match, "kiv_tmp" does not.
  return name.substr(0, prefix.size()) == prefix && name.find('.', prefix.size()) != std::string_view::npos;
}

std::string IOUtility::GetTempFolder() {
  const fs::path folder = engine::Paths::persistentDataPath();
  std::error_code ec;
  // A failure is not reported here; it shows when a file is later opened in the folder.
  fs::create_directories(folder, ec);
  std::string s = folder.string();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

// Returns a name only and creates no file. The plain name is preferred, and an old file under it
// is deleted to free it.
std::optional<std::string> IOUtility::GetTempFile(std::string_view extension) {
  const std::string ext = NormaliseExtension(extension);
  // The extension comes from asset names: it names a file, never a path.
  if (ext.find('/') != std::string::npos || ext.find('\\') != std::string::npos || ext.find('\0') != std::string::npos ||
      ext == "." || ext == "..")
    throw engine::ArgumentException("The extension must not contain a path", "extension");
  const fs::path folder = GetTempFolder();
  fs::path p = folder / ("kiv_tmp." + ext);
  int i = 0;
  std::error_code ec;
  // symlink_status looks at a link itself, so a link with a missing target still counts as a taken
  // name.
  while (fs::exists(fs::symlink_status(p, ec))) {
    if (fs::remove(p, ec) && !ec) return p.string();
    engine::Log::Error("Could not delete old temp....");
    // Tried when the old file cannot be removed: first "kiv_tmp0+.mp4", then "kiv_tmp1+.mp4",
    // until the attempt limit gives no name at all.
    p = folder / ("kiv_tmp" + std::to_string(i) + "+." + ext);
    ++i;
    if (i >= kMaxNameAttempts) return std::nullopt;
  }
  return p.string();
}

// Wraps the bytes in a read-only stream buffer without copying them. The buffer does not support
// seeking, so the overload below uses the length passed here.
std::string IOUtility::WriteToTempFile(const std::vector<std::uint8_t>& data, std::string_view extension) {
  struct Buf : std::streambuf {
    Buf(const std::vector<std::uint8_t>& d) {
      char* b = const_cast<char*>(reinterpret_cast<const char*>(d.data()));
      setg(b, b, b + d.size());
    }
  } buf(data);
  std::istream in(&buf);
  return WriteToTempFile(&in, static_cast<std::int64_t>(data.size()), extension);
}

std::string IOUtility::WriteToTempFile(std::istream* source, std::int64_t sourceLength, std::string_view extension) {
  if (!source) throw engine::ArgumentNullException("source");
  // A stream that can seek tells its own length.
  const std::istream::pos_type here = source->tellg();
  const bool canSeek = here != std::istream::pos_type(-1);
  if (canSeek) {
    if (sourceLength <= 0) {
      source->seekg(0, std::ios::end);
      const std::int64_t end = static_cast<std::int64_t>(source->tellg());
      sourceLength = std::max<std::int64_t>(0, end - static_cast<std::int64_t>(here));
    }
    // A seekable stream is rewound, so the copy starts at its first byte wherever the caller left
    // it.
    source->clear();
    source->seekg(0, std::ios::beg);
  } else {
    // A stream already in a failed state also reports no position; without the clear, read would
    // deliver nothing.
    source->clear();
  }

  const std::string folder = GetTempFolder();
  const std::int64_t free = GetAvailableSpace(folder);
  // The maximum value is what the Android branch returns when space cannot be read, so it does not
  // block the write. An unknown length skips the check too; 1000 bytes free for 1500 needed
  // throws.
  const bool enough = free == std::numeric_limits<std::int64_t>::max() || sourceLength <= 0 || free >= sourceLength;
  if (!enough) throw engine::IOException("Not enough space on device!");

  // Asked for after the space check, because it may delete an older temporary file.
  const auto p = GetTempFile(extension);
  if (!p) throw engine::IOException("Could not delete old temp file or use new one withing reason!");

  // O_EXCL makes the open fail if something has taken the name since GetTempFile looked.
  const int fd = ::open(p->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) throw engine::IOException("Could not create " + *p + ": " + std::strerror(errno));
  std::vector<char> chunk(kCopyChunk);
  std::string error;
  while (error.empty()) {
    source->read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // The last, short read sets the fail bit, yet gcount still tells how many bytes arrived, so
    // the count decides and not the stream state.
    const std::streamsize got = source->gcount();
    if (got <= 0) break;
    const char* q = chunk.data();
    std::size_t left = static_cast<std::size_t>(got);
    while (left > 0) {
      const ssize_t n = ::write(fd, q, left);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = std::strerror(errno);
        break;
      }
      q += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  // The bad bit separates a source that broke from one that simply ended.
  if (source->bad() && error.empty()) error = "the source stream failed";
  // close can report a write error late; an earlier error is kept because it is nearer the cause.
  if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  if (!error.empty()) {
    // No half-written copy stays behind.
    std::error_code ec;
    fs::remove(*p, ec);
    throw engine::IOException("Could not write " + *p + ": " + error);
  }
  return *p;
}

// Starts the download and returns at once. Exceptions are stored in the load for result() to
// rethrow, so the caller gets a load object even when the start failed.
std::shared_ptr<StreamingAssetLoad> IOUtility::GetRawFileFromStreamingAsset(const std::string& assetName) {
  auto load = std::shared_ptr<StreamingAssetLoad>(new StreamingAssetLoad());
  load->assetName_ = assetName;
  try {
    // An asset name never leads out of the assets folder.
    const auto source = engine::Paths::SafeJoin(engine::Paths::streamingAssetsPath(), assetName);
    const auto temp = source ? GetTempFile(fs::path(assetName).extension().string()) : std::nullopt;
    // A rejected asset name or no free temporary name ends the load without an exception and
    // without a request.
    if (!source || !temp) {
      load->done_ = true;
      return load;
    }
    load->tempFile_ = *temp;
    load->request_ = engine::WebRequest::Get(engine::WebRequest::FileUrl(*source));
    load->request_->SetTimeout(StreamingAssetLoad::kTimeoutSeconds);
    load->request_->SetDownloadFile(*temp);
    load->request_->Send();
  } catch (...) {
    load->error_ = std::current_exception();
    load->done_ = true;
  }
  return load;
}

bool StreamingAssetLoad::isDone() const {
  // Polling is what completes a load: the first call that sees the request finished runs Finish.
  if (!done_ && request_ && request_->isDone()) Finish();
  return done_;
}

float StreamingAssetLoad::progress() const { return isDone() ? 1.0f : (request_ ? request_->progress() : 0.0f); }

const StreamingAssetsLoadResult& StreamingAssetLoad::result() const {
  // Called for its effect, so a finished request is turned into a result first. Before that point
  // the result is still the initial one.
  isDone();
  if (error_) std::rethrow_exception(error_);
  return result_;
}

void StreamingAssetLoad::Finish() const {
  // Set first, so Finish runs once even if a step below throws.
  done_ = true;
  try {
    if (request_->result() == engine::WebResult::Success) {
      engine::Log::Info("Extracted " + assetName_ + " to " + tempFile_);
      result_.Success = true;
      result_.FileName = tempFile_;
    } else {
      // Clears what a failed download may have left, using the name pattern and not just this
      // load's file.
      IOUtility::CleanTempFiles(true);
      result_ = {};
    }
    request_->Dispose();
  } catch (...) {
    error_ = std::current_exception();
  }
}

// True means that no matching file failed to be deleted, which includes having nothing to do. One
// failure does not stop the rest.
bool IOUtility::CleanTempFiles(bool canClean) {
  if (!canClean) return true;
  const fs::path folder = engine::Paths::persistentDataPath();
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return true;
  // Matches are collected first, so the folder is not changed while it is being iterated.
  std::vector<fs::path> matches;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fe;
    if (it->is_regular_file(fe) && IsTempFileName(it->path().filename().string())) matches.push_back(it->path());
  }
  bool ok = true;
  for (const auto& m : matches) {
    std::error_code re;
    if (!fs::remove(m, re) || re) ok = false;
  }
  return ok;
}

std::int64_t IOUtility::GetAvailableSpace(const std::optional<std::string>& path) {
  const std::string where = path ? *path : engine::Paths::persistentDataPath().string();
  {
    std::lock_guard g(g_probeLock);
    // The probe runs with the lock held, so it must not call SetFreeSpaceProbe itself.
    if (g_probe) return g_probe(where);
  }
#if defined(__ANDROID__)
  std::int64_t free = 0;
  if (TryGetSpaceAndroid(where, free)) return free;
  return std::numeric_limits<std::int64_t>::max();
#else
  return engine::Paths::FreeSpace(where);
#endif
}

bool IOUtility::TryGetSpaceAndroid(const std::string& path, std::int64_t& free) {
  free = 0;
  struct statvfs st{};
  if (::statvfs(path.c_str(), &st) != 0) {
    engine::Log::Error(std::string("StatFs failed: ") + std::strerror(errno));
    return false;
  }
  // Block counts are in units of f_frsize; f_bsize serves when that is zero. With 4096-byte blocks
  // and 1000 available, the result is 4096000.
  const std::int64_t blockSize = static_cast<std::int64_t>(st.f_frsize ? st.f_frsize : st.f_bsize);
  const std::int64_t available = static_cast<std::int64_t>(st.f_bavail);
  const std::int64_t count = static_cast<std::int64_t>(st.f_blocks);
  // A file system reporting zero blocks in total is treated as unknown, not as full.
  if (blockSize > 0 && available >= 0 && count > 0) {
    // Dividing first detects an overflow before the multiplication could cause it; the result is
    // then capped at the maximum.
    if (available > std::numeric_limits<std::int64_t>::max() / blockSize) free = std::numeric_limits<std::int64_t>::max();
    else free = blockSize * available;
    return true;
  }
  return false;
}

}  // namespace KivUtils::Data::IO
