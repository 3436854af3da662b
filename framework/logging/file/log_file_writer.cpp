/*
 * Keeps one log file per writer: names it after the base name and local time, deletes old files of
 * the same base name, and appends entries. CreateFile must run before Write; it prunes, makes the
 * folder, picks a free name and opens the stream. The stream sits in a shared Sink whose lock
 * covers writing, replacing and closing. After a failure isUsable_ makes Write give up early,
 * which also stops the warnings logged here from looping back into the same file.
 */
#include "framework/logging/file/log_file_writer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace KivUtils::Common::Logging::File {
namespace fs = std::filesystem;

// Shared by the writer and the quit handler, either of which may close it first. Once disposed is
// set it stays set, so OpenFile cannot bring the stream back.
struct LogFileWriter::Sink {
  std::mutex lock;  // held while one entry goes into the file
  std::FILE* file = nullptr;
  fs::path path;
  bool disposed = false;

  void Close() {
    std::lock_guard g(lock);
    if (disposed) return;
    disposed = true;
    if (file) {
      std::fflush(file);
      std::fclose(file);
      file = nullptr;
    }
  }
};

namespace {
std::atomic<LogFileWriter::Clock> g_clock{nullptr};

std::string Format(std::chrono::system_clock::time_point t, const char* fmt) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  // localtime_r fills the caller's own struct, so threads stamping entries at once do not share
  // the static buffer of localtime.
  localtime_r(&tt, &local);
  char buf[64];
  const std::size_t n = std::strftime(buf, sizeof buf, fmt, &local);
  return std::string(buf, n);
}

// The extension is cut off before the search, so the base name log does not match x.log, while
// GENERAL does match old_GENERAL_1.log.
bool MatchesLogPattern(const std::string& name, const std::string& base) {
  // "*" + base + "*.log"
  static const std::string ext = ".log";
  if (name.size() < ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return false;
  return name.substr(0, name.size() - ext.size()).find(base) != std::string::npos;
}

bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// Changes ASCII letters alone, so other bytes of UTF-8 text pass through and the locale has no
// effect.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}
}  // namespace

std::string FileStampText(std::chrono::system_clock::time_point t) { return Format(t, "%d-%m-%Y-%H-%M-%S"); }
std::string EntryStampText(std::chrono::system_clock::time_point t) { return Format(t, "%H-%M-%S"); }

void LogFileWriter::SetClock(Clock clock) { g_clock = clock; }
std::chrono::system_clock::time_point LogFileWriter::Now() {
  Clock c = g_clock.load();
  return c ? c() : std::chrono::system_clock::now();
}

fs::path LogFileWriter::GetDefaultLogFolder() { return engine::Paths::persistentDataPath(); }

LogFileWriter::LogFileWriter(std::string baseFileName)
    : baseFileName_(std::move(baseFileName)), sink_(std::make_shared<Sink>()) {
  // Closed when the application quits; the handler holds only a weak link to the stream.
  std::weak_ptr<Sink> weak = sink_;
  engine::Event<>::Handler close = [weak] {
    if (auto s = weak.lock()) s->Close();
  };
  engine::Application::quitting().Add(static_cast<const void*>(sink_.get()), std::move(close));
}

LogFileWriter::~LogFileWriter() { sink_->Close(); }

bool LogFileWriter::IsDisposed() const {
  std::lock_guard g(sink_->lock);
  return sink_->disposed;
}

fs::path LogFileWriter::FullFilePath() const {
  std::lock_guard g(sink_->lock);
  return sink_->path;
}

void LogFileWriter::SetFullFilePath(fs::path path) {
  std::lock_guard g(sink_->lock);
  sink_->path = std::move(path);
}

bool LogFileWriter::OpenFile(const fs::path& path) {
  // "e": the descriptor is not inherited by child processes.
  std::FILE* f = std::fopen(path.c_str(), "ae");
  if (!f) return false;
  {
    std::lock_guard g(sink_->lock);
    // Dispose or the quit handler may have closed the sink before this point; the new stream is
    // closed here, since the sink will not close a second time.
    if (sink_->disposed) {
      std::fclose(f);
      return false;
    }
    if (sink_->file) std::fclose(sink_->file);
    sink_->file = f;
    sink_->path = path;
  }
  isUsable_ = true;
  return true;
}

void LogFileWriter::CreateFile() {
  createWasCalled_ = true;
  const fs::path folder = FolderPath();
  if (Blank(baseFileName_) || folder.empty()) {
    engine::Log::Warning("BaseFileName or FolderPath is null or empty (" + baseFileName_ + ")");
    return;
  }
  const std::string stem = baseFileName_ + "_" + FileStampText(Now());
  // Pruning runs before the new file exists, so that file is no candidate for deletion. If old
  // files cannot be pruned, no new one is added.
  if (!EnforceFileCountGuard()) {
    isUsable_ = false;
    engine::Log::Warning("Failed to enforce file count guard, will not log to file (" + baseFileName_ + ")");
    return;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    engine::Log::Warning("Error during file creation (" + baseFileName_ + ")");
    return;
  }
  fs::path chosen;
  // Names already taken within the same second get a suffix: stem.log, then stem_1.log up to
  // stem_10.log, eleven tries in all.
  for (int i = 0; i <= 10; ++i) {
    fs::path candidate = folder / ((i == 0 ? stem : stem + "_" + std::to_string(i)) + ".log");
    // ec separates a name that is taken from one that could not be checked; the latter ends the
    // search with a warning.
    if (!fs::exists(candidate, ec) && !ec) {
      chosen = std::move(candidate);
      break;
    }
    if (ec) {
      engine::Log::Warning("Error during file creation (" + baseFileName_ + ")");
      return;
    }
  }
  if (chosen.empty()) {
    isUsable_ = false;
    engine::Log::Warning("Failed to find available file name (" + baseFileName_ + ")");
    return;
  }
  if (!OpenFile(chosen)) {
    isUsable_ = false;
    engine::Log::Warning("Error during file creation (" + baseFileName_ + ")");
  }
}

bool LogFileWriter::EnforceFileCountGuard() {
  if (!GuardFileCount()) return true;
  const fs::path folder = FolderPath();
  std::error_code ec;
  // No folder yet means no old files; CreateFile makes it afterwards.
  if (!fs::is_directory(folder, ec)) return true;
  struct Old {
    fs::file_time_type time;
    fs::path path;
  };
  std::vector<Old> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fe;
    if (!it->is_regular_file(fe) || fe) continue;
    if (!MatchesLogPattern(it->path().filename().string(), baseFileName_)) continue;
    auto t = it->last_write_time(fe);
    if (fe) return false;
    files.push_back({t, it->path()});
  }
  if (ec) return false;
  // Oldest first; equal times fall back to the path, so the choice does not depend on directory
  // order.
  std::sort(files.begin(), files.end(), [](const Old& a, const Old& b) {
    return a.time != b.time ? a.time < b.time : a.path < b.path;
  });
  const long n = static_cast<long>(files.size());
  const long m = MaxFileCount();
  if (n >= m) {
    // One place is kept free for the new file: 12 files with a limit of 10 give min(12, 3) = 3
    // deletions, leaving 9. With a limit of 0 the min stops the count at the number of files there
    // are.
    const long remove = std::min(n, n - m + 1);
    for (long i = 0; i < remove; ++i) {
      fs::remove(files[static_cast<std::size_t>(i)].path, ec);
      if (ec) return false;
    }
  }
  return true;
}

std::string LogFileWriter::WriteTag(const TagList& tags, const LogText& message) const {
  if (tags.empty()) return message.str();
  std::string out;
  for (const auto& t : tags) out += "[" + Upper(t) + "]";
  out += ' ';
  out += message.str();
  return out;
}

void LogFileWriter::Write(const TagList& tags, const LogText& message) { Write(WriteTag(tags, message)); }

void LogFileWriter::Write(const std::string& text) {
  if (!createWasCalled_) {
    // Said once: the error comes back here through the capture and must not repeat itself.
    if (!reportedNoCreate_.exchange(true)) engine::Log::Error("CreateFile should be called before Write (" + baseFileName_ + ")");
    return;
  }
  if (!isUsable_) return;
  // No stack part: the entry keeps its layout with an empty one.
  const std::string entry = "[" + EntryStampText(Now()) + "]" + text + "\n" + "\n" + "\n";
  std::string error;
  {
    std::lock_guard g(sink_->lock);
    // Checked again under the lock: another thread may have closed the stream or failed a write
    // since the first test.
    if (!sink_->file || !isUsable_) return;
    // Cleared so that a failure that sets no errno is reported as "write failed" and not with a
    // leftover code.
    errno = 0;
    const bool ok = std::fwrite(entry.data(), 1, entry.size(), sink_->file) == entry.size() && std::fflush(sink_->file) == 0;
    if (!ok) {
      const int err = errno;
      error = err ? std::strerror(err) : "write failed";
      std::clearerr(sink_->file);
      // Unusable before the lock goes: the warning below comes back through the capture.
      isUsable_ = false;
    }
  }
  if (!error.empty())
    engine::Log::Warning("Error during file writing (" + baseFileName_ + ") - " + error + " - " + text);
}

void LogFileWriter::Dispose() { sink_->Close(); }

DefaultFileWriter::DefaultFileWriter() : LogFileWriter("GENERAL") {
  // CreateFile reads the folder, the count guard and the limit, so they are set first. Having no
  // tag set makes FileLogger::ProcessNewWriter refuse this writer.
  handledTags_ = std::nullopt;
  guardFileCount_ = true;
  maxFileCount_ = 10;
  folderPath_ = GetDefaultLogFolder();
  CreateFile();
}

}  // namespace KivUtils::Common::Logging::File
