/*
 * Downloads a file by running curl as a separate process, and tells its state, percentage and time
 * left through events. Init notes the address and target and clears an old file away; Download
 * then starts curl, whose error stream is read line by line for progress, while a routine waits
 * for the exit and turns the exit code into the final state. Helper and routine hold one shared
 * block, so the routine can outlive the helper. Cancel kills the process and removes what it
 * wrote.
 */
#include "framework/net/curl_helper.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/io/process.h"
#include "engine/net/limits.h"
#include "framework/common/detached_routine_runner.h"

namespace KivUtils::Data::Curl {

namespace fs = std::filesystem;

// One path for all helpers: the constructor fills it in only while it is empty, so a path set
// earlier stays.
std::filesystem::path CurlHelper::CurlBin;

// What the monitor routine and the reader thread share with the helper; it lives as long as any of them.
struct CurlHelper::Shared {
  std::atomic<CurlHelper*> owner{nullptr};
  std::atomic<CurlState> state{CurlState::NOT_STARTED};
  std::string url;
  fs::path target;
  std::unique_ptr<engine::Process> process;
  engine::Event<CurlHelper*, int> progress;
  engine::Event<CurlHelper*, const std::string&> eta;
  engine::Event<CurlHelper*> stateChanged;

  // The state is stored before the event is raised, so a listener that asks State() sees the new
  // value. The event is raised on every call, even when the state stays the same.
  void SetState(CurlState s) {
    state = s;
    stateChanged.Raise(owner);
  }
};

namespace {
// The longest a whole download may take.
constexpr int kDownloadSeconds = 3600;

// "H:MM:SS" or "HH:MM:SS", the time left as curl's progress meter writes it (checked by hand: the
// standard regular expressions draw a false uninitialised-use warning from the compiler here).
bool IsEta(const std::string& s) {
  auto digit = [&](std::size_t i) { return s[i] >= '0' && s[i] <= '9'; };
  // The length gives the number of hour digits: "0:12:34" has 7 characters and one, "10:12:34" has
  // 8 and two. It also keeps every index below inside the string. An unknown time, "--:--:--", has
  // the right length but fails the digit test.
  const std::size_t h = s.size() == 7 ? 1 : s.size() == 8 ? 2 : 0;
  if (h == 0) return false;
  for (std::size_t i = 0; i < h; ++i)
    if (!digit(i)) return false;
  return s[h] == ':' && digit(h + 1) && digit(h + 2) && s[h + 3] == ':' && digit(h + 4) && digit(h + 5);
}

// Follows the Linux link to the running program; where that cannot be read, the working directory
// is used instead.
fs::path ExecutableFolder() {
  std::error_code ec;
  const auto exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : exe.parent_path();
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Looks once per frame instead of blocking. Holding the shared pointer by value keeps the process
// and the events alive for as long as it waits.
engine::Routine Monitor(std::shared_ptr<CurlHelper::Shared> s) {
  while (s->process && !s->process->hasExited()) co_yield engine::wait::NextFrame{};
  if (!s->process) co_return;
  // Every line of the error stream is read before the outcome is told.
  s->process->WaitForOutput(2000);
  // Exit code 6 is curl's failed host lookup, the one failure told as NETWORK_ERROR. Others, such
  // as 28 for a time-out, become CURL_ERROR, and so does a missing code through the -1.
  const int code = s->process->exitCode().value_or(-1);
  s->SetState(code == 0 ? CurlState::COMPLETED : code == 6 ? CurlState::NETWORK_ERROR : CurlState::CURL_ERROR);
}

}  // namespace

CurlHelper::CurlHelper() : s_(std::make_shared<Shared>()) {
  s_->owner = this;
  if (CurlBin.empty()) CurlBin = ExecutableFolder() / "Tools" / "curl.exe";
}

// Makes no attempt to stop curl; that is what Cancel is for.
CurlHelper::~CurlHelper() {
  // Events raised after the helper is gone reach no one through it.
  s_->owner = nullptr;
  s_->progress.RemoveAll();
  s_->eta.RemoveAll();
  s_->stateChanged.RemoveAll();
}

CurlState CurlHelper::State() const { return s_->state; }
bool CurlHelper::IsNormalState() const {
  const auto st = State();
  return st == CurlState::NOT_STARTED || st == CurlState::WORKING || st == CurlState::COMPLETED;
}
const std::string& CurlHelper::Url() const { return s_->url; }
const fs::path& CurlHelper::TargetFile() const { return s_->target; }
engine::Event<CurlHelper*, int>& CurlHelper::Progress() { return s_->progress; }
engine::Event<CurlHelper*, const std::string&>& CurlHelper::ETAChanged() { return s_->eta; }
engine::Event<CurlHelper*>& CurlHelper::StateChanged() { return s_->stateChanged; }

void CurlHelper::Download(const std::string& url, const fs::path& localFile, bool debug) {
  Init(url, localFile);
  Download(debug);
}

// The target is kept as given, while the folder and old file are handled through its absolute
// form. Download accepts only an absolute, normalised target, so "update/a.zip" gets through here
// and ends there in LOCAL_ERROR.
void CurlHelper::Init(const std::string& url, const fs::path& localFile) {
  s_->url = url;
  s_->target = localFile;
  std::error_code ec;
  if (!fs::exists(CurlBin, ec)) {
    engine::Log::Error("[UPDATE]Curl not found");
    return;
  }
  if (localFile.empty()) {
    s_->SetState(CurlState::LOCAL_ERROR);
    return;
  }
  const fs::path full = fs::absolute(localFile, ec).lexically_normal();
  if (full.has_parent_path()) fs::create_directories(full.parent_path(), ec);
  // A leftover file has to go because curl is told to resume (-C -) and would carry on from the
  // end of it.
  if (fs::exists(full, ec) && !fs::remove(full, ec)) {
    s_->SetState(CurlState::LOCAL_ERROR);
    engine::Log::Error("[UPDATE]Local file " + full.string() + " already exists and delete failed!");
  }
}

bool CurlHelper::IsAcceptableUrl(const std::string& url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

std::vector<std::string> CurlHelper::Arguments(const std::string& url, const fs::path& target) {
  // The limits of the engine's own requests: a connect time-out, the low-speed floor, an overall limit
  // (longer, for a whole update), and no redirect from https down to plain http or to another protocol.
  const engine::NetLimits l = engine::NetDefaults::limits();
  const bool https = url.rfind("https://", 0) == 0;
  // With --fail an HTTP error status ends in a non-zero exit code instead of an error page saved
  // as the file. The overall limit is the larger of the two values: 600 seconds from the engine
  // gives 3600, 7200 stays 7200.
  return {"-C", "-", "-L", "--retry", "3", "--retry-delay", "0", "--fail",
          "--connect-timeout", std::to_string(l.connectTimeoutSeconds),
          "--speed-limit", std::to_string(l.lowSpeedBytesPerSecond),
          "--speed-time", std::to_string(l.lowSpeedSeconds),
          "--max-time", std::to_string(std::max(l.overallTimeoutSeconds, kDownloadSeconds)),
          "--max-redirs", "16", "--proto", "=http,https", "--proto-redir", https ? "=https" : "=http,https",
          url, "-o", target.string()};
}

void CurlHelper::Download(bool debug) {
  s_->SetState(CurlState::WORKING);
  const fs::path& target = s_->target;
  // Only an http(s) address and an absolute, normalised target reach curl: nothing a caller passes can
  // become one of curl's options.
  const bool targetOk = !target.empty() && target.is_absolute() && target == target.lexically_normal() &&
                        target.has_filename();
  // Built before the checks, so the debug log shows the arguments of a refused download as well.
  const auto args = Arguments(s_->url, target);
  if (debug) {
    std::string line;
    for (const auto& a : args) line += (line.empty() ? "" : " ") + a;
    engine::Log::Info("[UPDATE]Running curl with arguments: " + line);
  }
  std::unique_ptr<engine::Process> process;
  if (IsAcceptableUrl(s_->url) && targetOk) {
    engine::ProcessOptions options;
    // The shared block owns the process and the process holds this callback, so a strong pointer
    // here would keep both alive in a circle.
    std::weak_ptr<Shared> weak = s_;
    options.onStderrLine = [weak](const std::string& line) {
      if (auto s = weak.lock())
        if (CurlHelper* owner = s->owner) owner->ReadProgressLine(line);
    };
    process = engine::Process::Start(CurlBin.string(), args, std::move(options));
  }
  if (!process) {
    engine::Log::Error("[UPDATE]Curl process failed to start");
    s_->SetState(CurlState::LOCAL_ERROR);
    return;
  }
  // Must be stored before the routine starts, since Monitor ends at once when it finds no process.
  s_->process = std::move(process);
  Common::DetachedRoutineRunner::StartRoutine(Monitor(s_), "CURL_MONITOR", Common::DestroyMode::DELAYED, false);
}

// Splits a row of curl's progress meter at the spaces: the first field is the percentage, the
// eleventh the time left. "42 100M 42 42.0M 0 0 5000k 0 0:00:20 0:00:08 0:00:12 5100k" raises
// 0:00:12 and then 42.
void CurlHelper::ReadProgressLine(const std::string& raw) {
  const std::string line = Trim(raw);
  try {
    // The meter's headings and curl's messages do not start with a digit and are skipped here.
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line.front()))) return;
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string f; in >> f;) fields.push_back(f);
    int percent = -1;
    try {
      std::size_t used = 0;
      percent = std::stoi(fields[0], &used);
      // stoi stops at the first character that is no digit, so a field such as "42k" would
      // otherwise pass as 42.
      if (used != fields[0].size()) percent = -1;
    } catch (const std::exception&) {
      percent = -1;
    }
    if (fields.size() > 10 && IsEta(fields[10])) s_->eta.Raise(this, fields[10]);
    if (percent > 0) s_->progress.Raise(this, percent);
  } catch (const std::exception& e) {
    engine::Log::Error("[UPDATE]Error parsing curl progress: " + (line.empty() ? std::string("<null>") : line) + "\n" +
                       e.what());
  }
}

// Blocks the caller for up to five seconds while the killed process ends. It sets no state itself;
// Monitor does that when it sees the exit.
void CurlHelper::Cancel() {
  const std::string path = s_->target.string();
  auto& p = s_->process;
  if (p && !p->hasExited()) {
    engine::Log::Info("[UPDATE]Killing curl process");
    p->Kill();
    p->WaitForExit(5000);
  }
  std::error_code ec;
  // The file is removed only after the exit, when curl can no longer write to it. A process that
  // had ended before the call passes this test too, so a finished download is removed as well.
  if (p && p->hasExited() && fs::exists(s_->target, ec)) {
    engine::Log::Info("[UPDATE]Cleaning up file after canceling download: " + path);
    if (!fs::remove(s_->target, ec)) engine::Log::Error("[UPDATE]Failed to clean up file after canceling download: " + path);
  } else {
    engine::Log::Info("[UPDATE]Curl process is null or has already exited, no need to clean up file: " + path);
  }
}

}  // namespace KivUtils::Data::Curl
