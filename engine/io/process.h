#pragma once
// An external program started by argument vector (never through a shell), with its output redirected:
// standard error (and output) read line by line on reader threads, exit code, kill. A running process is
// killed when the application quits and when its Process object goes.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

using ProcessLineHandler = std::function<void(const std::string& line)>;

struct ProcessOptions {
  // Empty: the current working folder.
  std::filesystem::path workingDirectory;
  // Called on a reader thread for each line (split at "\n", "\r" or "\r\n"); output without a handler
  // is read and dropped, so the program never blocks on a full pipe.
  ProcessLineHandler onStdoutLine;
  ProcessLineHandler onStderrLine;
  bool killAtQuit = true;
};

class Process {
 public:
  using LineHandler = ProcessLineHandler;
  using Options = ProcessOptions;

  // program is a path, or a name looked up in PATH. None when it cannot be started; error says why.
  static std::unique_ptr<Process> Start(const std::string& program, const std::vector<std::string>& args,
                                        Options options = {}, std::string* error = nullptr);
  // The full path the program name resolves to (as Start looks it up), none when there is none.
  static std::optional<std::filesystem::path> FindProgram(const std::string& program);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  int pid() const;
  bool hasExited() const;
  // The exit status once exited; a program ended by a signal gives 128 + the signal number.
  std::optional<int> exitCode() const;
  // Waits up to the given milliseconds; true once exited.
  bool WaitForExit(int milliseconds) const;
  // Ends the program at once (SIGKILL); nothing when it has exited already.
  void Kill();
  // True once both output streams have been read to their end (every line handler has run).
  bool outputDone() const;
  // Waits up to the given milliseconds for that; true once it is so.
  bool WaitForOutput(int milliseconds) const;

  struct Impl;

 private:
  Process();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
