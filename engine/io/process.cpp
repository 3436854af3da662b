/*
 * Starts a child program with its output piped back, and tracks it with three threads: one reader
 * for each of stdout and stderr, and a waiter that collects the exit code. The readers split
 * output into lines and call the handlers on their own threads. The threads report through fields
 * guarded by one mutex and signal a shared condition variable, on which the timed waits sleep.
 * Exit and end of output are tracked separately, since either can come first. Destruction kills
 * the child if it is still running and joins the threads.
 */
#include "engine/io/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/log.h"

extern char** environ;

namespace engine {

// The threads and the quit handler hold references to this object, so it lives on the heap at a
// fixed address and must outlast them.
struct Process::Impl {
  pid_t pid = -1;
  mutable std::mutex m;
  mutable std::condition_variable cv;
  bool exited = false;
  int code = 0;
  int readersLeft = 0;
  std::thread waiter, outReader, errReader;
  Event<>::Token quitToken = 0;
  bool quitSubscribed = false;

  // Ends a line at "\n", "\r" or "\r\n"; lastWasCr outlives each read, so a pair split across two
  // buffers still counts once. Output is drained even without a handler, or the child could block
  // on a full pipe. Handlers run without the lock held.
  void Read(int fd, LineHandler handler) {
    std::string pending;
    char buf[4096];
    bool lastWasCr = false;
    for (;;) {
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) {
        const char c = buf[i];
        if (c == '\n' && lastWasCr) {
          lastWasCr = false;
          continue;  // the "\n" of a "\r\n"
        }
        lastWasCr = c == '\r';
        if (c == '\n' || c == '\r') {
          if (handler) Guarded([&] { handler(pending); });
          pending.clear();
        } else {
          pending.push_back(c);
        }
      }
    }
    // Delivers a last line that had no line ending. readersLeft drops only after this, so once it
    // reaches 0 every line has been handed over.
    if (!pending.empty() && handler) Guarded([&] { handler(pending); });
    close(fd);
    std::lock_guard g(m);
    --readersLeft;
    cv.notify_all();
  }

  void Wait() {
    // Waits without reaping first, so Kill (under the lock) never signals a pid that was reused.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    // The child has ended but is still a zombie, so its pid is not free yet. Reaping it and
    // setting exited under one lock keeps Kill from acting in between.
    std::lock_guard g(m);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A normal exit keeps its own code; death by signal gives 128 plus the signal number, so
    // SIGKILL (9) reads as 137.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    exited = true;
    cv.notify_all();
  }

  void Kill() {
    std::lock_guard g(m);
    if (!exited && pid > 0) kill(pid, SIGKILL);
  }
};

Process::Process() : impl_(std::make_unique<Impl>()) {}

// The quit handler goes first because it refers to the Impl. The kill comes before the joins, as
// the waiter returns only once the child has ended.
Process::~Process() {
  if (impl_->quitSubscribed) Application::quitting().Remove(impl_->quitToken);
  impl_->Kill();
  if (impl_->waiter.joinable()) impl_->waiter.join();
  if (impl_->outReader.joinable()) impl_->outReader.join();
  if (impl_->errReader.joinable()) impl_->errReader.join();
}

// A name containing "/" is taken as a path and PATH is not searched. Otherwise the first match in
// PATH order wins.
std::optional<std::filesystem::path> Process::FindProgram(const std::string& program) {
  if (program.empty()) return std::nullopt;
  auto runnable = [](const std::filesystem::path& p) {
    struct stat st{};
    // Directories usually pass the X_OK test too, so the regular-file check is needed as well.
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
  };
  if (program.find('/') != std::string::npos) {
    if (runnable(program)) return std::filesystem::path(program);
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // For "a:b" the entries start at 0 and 2; the last one ends at size 3, start becomes 4 and the
  // loop stops. Empty entries are skipped.
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty()) {
      const auto candidate = std::filesystem::path(dir) / program;
      if (runnable(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

// Returns null on failure, with the reason in *error if given, after closing any pipe ends already
// opened.
std::unique_ptr<Process> Process::Start(const std::string& program, const std::vector<std::string>& args, Options o,
                                        std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<Process> {
    if (error) *error = why;
    return nullptr;
  };
  const auto exe = FindProgram(program);
  if (!exe) return fail("Program not found: " + program);

  int outPipe[2], errPipe[2];
  // Close-on-exec keeps the original pipe ends out of the new program, while the copies made by
  // dup2 below stay open as its stdout and stderr.
  if (pipe2(outPipe, O_CLOEXEC) != 0) return fail(std::string("Cannot make a pipe: ") + std::strerror(errno));
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return fail(std::string("Cannot make a pipe: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&fa, errPipe[1], STDERR_FILENO);
  if (!o.workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&fa, o.workingDirectory.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with default signal handling and its own process group.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<std::string> argvStore;
  argvStore.push_back(program);
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argvStore must be complete before pointers are taken, since growing it could move the strings.
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int rc = posix_spawn(&pid, exe->c_str(), &fa, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  // The parent must drop its write ends, or the readers would never see end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  // posix_spawn returns the error number itself, so rc is used here and not errno.
  if (rc != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    return fail("Cannot start " + program + ": " + std::strerror(rc));
  }

  std::unique_ptr<Process> p(new Process());
  Impl& m = *p->impl_;
  // These fields are set before the threads start, because the threads use them straight away.
  m.pid = pid;
  m.readersLeft = 2;
  m.outReader = std::thread([&m, fd = outPipe[0], h = std::move(o.onStdoutLine)] { m.Read(fd, h); });
  m.errReader = std::thread([&m, fd = errPipe[0], h = std::move(o.onStderrLine)] { m.Read(fd, h); });
  m.waiter = std::thread([&m] { m.Wait(); });
  if (o.killAtQuit) {
    m.quitToken = Application::quitting().Add([&m] { m.Kill(); });
    m.quitSubscribed = true;
  }
  return p;
}

int Process::pid() const { return impl_->pid; }

bool Process::hasExited() const {
  std::lock_guard g(impl_->m);
  return impl_->exited;
}

std::optional<int> Process::exitCode() const {
  std::lock_guard g(impl_->m);
  if (!impl_->exited) return std::nullopt;
  return impl_->code;
}

// A timeout of zero or less just checks the current state. True says nothing about output, which
// may still be arriving; WaitForOutput covers that.
bool Process::WaitForExit(int milliseconds) const {
  std::unique_lock lock(impl_->m);
  return impl_->cv.wait_for(lock, std::chrono::milliseconds(std::max(0, milliseconds)), [&] { return impl_->exited; });
}

void Process::Kill() { impl_->Kill(); }

bool Process::WaitForOutput(int milliseconds) const {
  std::unique_lock lock(impl_->m);
  return impl_->cv.wait_for(lock, std::chrono::milliseconds(std::max(0, milliseconds)),
                            [&] { return impl_->readersLeft == 0; });
}

bool Process::outputDone() const {
  std::lock_guard g(impl_->m);
  return impl_->readersLeft == 0;
}

}  // namespace engine
