// Kills a process in the middle of repeated settings flushes and checks, after each kill, that the
// file copy holds the document of the last finished flush or of the one under way (never a mix of
// the two), that it is the copy that serves the next start, and that the settings read are old or new.
//
// The child is this test program itself, started again with REVISTA_SETTINGS_CHILD naming its data
// folder: it then runs the flush loop before the test runner starts, and never returns. It is killed
// either at a random moment of one flush, or while it waits, half way through a file write, for a
// parent that never answers. The same checks run against a writer that truncates the file and writes
// it in pieces, and must catch it.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/testing/harness.h"
#include "framework/data/crypto.h"
#include "framework/data/io/file_text.h"
#include "framework/data/save_data_manager.h"
#include "framework/data/untrusted_json.h"

namespace fs = std::filesystem;
using KivUtils::Interface::Data::SaveDataManager;
using engine::testing::Harness;

namespace {

constexpr const char* kChildVariable = "REVISTA_SETTINGS_CHILD";
constexpr const char* kWriterVariable = "REVISTA_SETTINGS_CHILD_WRITER";  // "in-place": the unsafe writer
constexpr const char* kPauseVariable = "REVISTA_SETTINGS_CHILD_PAUSE";    // the step whose file write waits
constexpr const char* kStepsVariable = "REVISTA_SETTINGS_CHILD_STEPS";    // run this many steps, then end
constexpr const char* kTestKey = "TestKey1";
constexpr int kSteps = 10000;

volatile unsigned g_spinSink = 0;
int g_step = -1;
int g_pauseAt = -100;  // no step waits

float VolumeOfStep(int k) { return static_cast<float>(k) / kSteps; }

void UseTestStorage() {
  SaveDataManager::SetStorage({"RevistaTest", "settings", std::make_shared<KivUtils::Data::Crypto>(KivUtils::Data::DocumentKey(kTestKey))});
}

void Say(const std::string& line) {
  const std::string l = line + "\n";
  [[maybe_unused]] auto n = ::write(STDOUT_FILENO, l.data(), l.size());
}

// Half way through the file write of the chosen step: tell the parent and wait for the kill.
void PauseMidWrite() {
  if (g_step != g_pauseAt) return;
  Say("mid " + std::to_string(g_step));
  char c;
  [[maybe_unused]] auto n = ::read(STDIN_FILENO, &c, 1);
  ::_exit(3);
}

[[noreturn]] void RunChild(const char* dataDir) {
  engine::Log::SetEcho(false);
  const char* writer = std::getenv(kWriterVariable);
  if (const char* pause = std::getenv(kPauseVariable)) g_pauseAt = std::atoi(pause);
  KivUtils::Data::IO::SetFileWriteTestMode({writer && std::string(writer) == "in-place", &PauseMidWrite});
  Harness::Options o;
  o.dataDir = dataDir;
  Harness h(o);
  engine::Log::SetEcho(false);
  Say("root " + h.userRoot().string());
  UseTestStorage();
  SaveDataManager* m = SaveDataManager::getInstance();
  if (const char* steps = std::getenv(kStepsVariable)) {
    // A writer that is not killed: its steps, then how many of its writes failed.
    const int n = std::atoi(steps);
    for (int k = 0; k < n; ++k) m->sfxVolume(VolumeOfStep(k));
    Say("failures " + std::to_string(h.CountLogs("Failed to write")));
    ::_exit(0);
  }
  g_step = 0;
  m->sfxVolume(VolumeOfStep(0));
  Say("done 0");
  for (int k = 1; k < kSteps; ++k) {
    g_step = k;
    Say("begin " + std::to_string(k));
    m->sfxVolume(VolumeOfStep(k));
    Say("done " + std::to_string(k));
  }
  // Not killed: the parent has gone. End without running any test.
  ::_exit(0);
}

const bool kChild = [] {
  if (const char* dir = std::getenv(kChildVariable); dir && *dir) RunChild(dir);
  return false;
}();

// Reads one line from fd; false at the end or after a long silence (a child that hangs).
bool ReadLine(int fd, std::string& buffer, std::string& line) {
  for (;;) {
    if (auto nl = buffer.find('\n'); nl != std::string::npos) {
      line = buffer.substr(0, nl);
      buffer.erase(0, nl + 1);
      return true;
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 60000) <= 0) return false;
    char chunk[256];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

enum class Kill { AtRandom, MidWrite };

struct Round {
  bool inPlaceWriter;
  Kill kill;
  int killAt;     // the step under way when the child is killed
  unsigned spin;  // AtRandom: how long after the step began
};

struct Outcome {
  bool killed = false;
  int lastDone = -1;
  std::string fileCopy;  // "old", "new", or what else it held
  std::string servedBy;
  float read = -1;
  std::vector<std::string> violations;
};

// What the file copy holds, against the documents of steps lastDone and lastDone + 1.
std::string FileCopyOf(const fs::path& file, int lastDone) {
  std::string stored;
  try {
    stored = KivUtils::Data::IO::ReadWholeFile(file);
    const std::string text = KivUtils::Data::Crypto(KivUtils::Data::DocumentKey(kTestKey)).Decrypt(stored);
    const auto doc = KivUtils::Data::ParseUntrustedJson(text);
    if (!doc || !doc->is_object() || !doc->contains("SFX_VOLUME") || !(*doc)["SFX_VOLUME"].is_string())
      return "a mix: " + text;
    const float v = std::stof((*doc)["SFX_VOLUME"].get<std::string>());
    if (v == VolumeOfStep(lastDone)) return "old";
    if (v == VolumeOfStep(lastDone + 1)) return "new";
    return "another document: " + text;
  } catch (const std::exception& e) {
    return "a mix (" + std::to_string(stored.size()) + " stored bytes): " + e.what();
  }
}

// Starts this program as a settings child on dataDir; its output comes through the returned pipe end
// (-1 when it could not start).
pid_t StartChild(const fs::path& dataDir, const std::vector<std::pair<const char*, std::string>>& env, int& output) {
  int up[2];
  output = -1;
  if (::pipe(up) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(up[1], STDOUT_FILENO);
    ::close(up[0]);
    ::close(up[1]);
    ::setenv(kChildVariable, dataDir.c_str(), 1);
    for (const auto& [name, value] : env) ::setenv(name, value.c_str(), 1);
    char* const argv[] = {const_cast<char*>("settings-crash-child"), nullptr};
    ::execv("/proc/self/exe", argv);
    ::_exit(127);
  }
  ::close(up[1]);
  if (pid < 0) {
    ::close(up[0]);
    return -1;
  }
  output = up[0];
  return pid;
}

Outcome RunRound(const fs::path& dataDir, const Round& r) {
  Outcome out;
  int down[2], up[2];
  if (::pipe(down) != 0 || ::pipe(up) != 0) {
    out.violations.push_back("no pipe");
    return out;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(up[1], STDOUT_FILENO);
    ::dup2(down[0], STDIN_FILENO);
    ::close(up[0]);
    ::close(up[1]);
    ::close(down[0]);
    ::close(down[1]);
    ::setenv(kChildVariable, dataDir.c_str(), 1);
    if (r.inPlaceWriter) ::setenv(kWriterVariable, "in-place", 1);
    if (r.kill == Kill::MidWrite) ::setenv(kPauseVariable, std::to_string(r.killAt).c_str(), 1);
    char* const argv[] = {const_cast<char*>("settings-crash-child"), nullptr};
    ::execv("/proc/self/exe", argv);
    ::_exit(127);
  }
  ::close(up[1]);
  ::close(down[0]);
  std::string buffer, line, childRoot;
  while (pid > 0 && ReadLine(up[0], buffer, line)) {
    if (line.rfind("root ", 0) == 0) childRoot = line.substr(5);
    else if (line.rfind("done ", 0) == 0) out.lastDone = std::stoi(line.substr(5));
    else if (r.kill == Kill::AtRandom && line == "begin " + std::to_string(r.killAt)) {
      // Somewhere inside this flush, or just before or after it.
      for (unsigned i = 0; i < r.spin; ++i) g_spinSink = i;
      ::kill(pid, SIGKILL);
      out.killed = true;
      break;
    } else if (r.kill == Kill::MidWrite && line == "mid " + std::to_string(r.killAt)) {
      ::kill(pid, SIGKILL);
      out.killed = true;
      break;
    }
  }
  // What the child managed to report before it died.
  while (ReadLine(up[0], buffer, line))
    if (line.rfind("done ", 0) == 0) out.lastDone = std::stoi(line.substr(5));
  ::close(up[0]);
  ::close(down[1]);
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
  if (!out.killed || out.lastDone < r.killAt - 1) {
    out.violations.push_back("the child ended before step " + std::to_string(r.killAt));
    return out;
  }

  out.fileCopy = FileCopyOf(dataDir / "settings.sav", out.lastDone);
  if (out.fileCopy != "old" && out.fileCopy != "new") out.violations.push_back("the file copy is " + out.fileCopy);
  // Killed between writing its temporary file and renaming it: the file is still there.
  if (r.kill == Kill::MidWrite && !r.inPlaceWriter && KivUtils::Data::IO::TemporariesOf(dataDir / "settings.sav").size() != 1)
    out.violations.push_back("no temporary file left by the killed writer");
  {
    Harness::Options o;
    o.dataDir = dataDir;
    Harness next(o);
    UseTestStorage();
    SaveDataManager* m = SaveDataManager::getInstance();
    out.servedBy = m->saveFile().LoadedFrom();
    // The file copy always reads, so it is the one that serves.
    if (out.servedBy != "AndroidSaveFileIO") out.violations.push_back("served by " + out.servedBy);
    if (m->saveFile().IsNewSaveFile() || next.CountLogs("Will create new file!") != 0) out.violations.push_back("started from the defaults");
    out.read = m->sfxVolume();
    if (out.read != VolumeOfStep(out.lastDone) && out.read != VolumeOfStep(out.lastDone + 1))
      out.violations.push_back("read " + std::to_string(out.read) + " after step " + std::to_string(out.lastDone) + " was done");
    // What the killed writer left is gone with the next start.
    for (const auto& t : KivUtils::Data::IO::TemporariesOf(dataDir / "settings.sav"))
      out.violations.push_back("left over after the next start: " + t.filename().string());
  }
  std::error_code ec;
  if (!childRoot.empty()) fs::remove_all(childRoot, ec);
  return out;
}

std::string Describe(int index, const Round& r, const Outcome& o) {
  std::string s = "round " + std::to_string(index) + ": " + (r.inPlaceWriter ? "in-place writer, " : "") + "killed " +
                  (r.kill == Kill::MidWrite ? "mid-write" : "at random") + " in step " + std::to_string(r.killAt) +
                  "; file copy " + o.fileCopy + "; served by " + o.servedBy + "; read " + std::to_string(o.read);
  for (const auto& v : o.violations) s += "\n  ! " + v;
  return s;
}

// Runs the rounds; the lines say what each found.
std::vector<Outcome> RunRounds(const std::vector<Round>& rounds) {
  const fs::path base = fs::temp_directory_path() / ("revista-crash-" + std::to_string(::getpid()));
  fs::create_directories(base);
  std::vector<Outcome> outcomes;
  for (std::size_t i = 0; i < rounds.size(); ++i) {
    outcomes.push_back(RunRound(base / std::to_string(i), rounds[i]));
    std::cout << Describe(static_cast<int>(i), rounds[i], outcomes.back()) << std::endl;
  }
  std::error_code ec;
  fs::remove_all(base, ec);
  return outcomes;
}

}  // namespace

TEST(SettingsCrash, KilledDuringFlushesLeavesTheOldOrTheNewFileCopy) {
  ASSERT_FALSE(kChild);
  std::mt19937 rng(20261218);  // fixed: the same kill points every run
  std::vector<Round> rounds;
  for (int i = 0; i < 12; ++i) {
    const int killAt = 1 + static_cast<int>(rng() % 40);
    rounds.push_back({false, Kill::AtRandom, killAt, static_cast<unsigned>(rng() % 400000)});
  }
  for (int killAt : {1, 7, 23}) rounds.push_back({false, Kill::MidWrite, killAt, 0});
  const auto outcomes = RunRounds(rounds);
  for (std::size_t i = 0; i < rounds.size(); ++i)
    EXPECT_TRUE(outcomes[i].violations.empty()) << Describe(static_cast<int>(i), rounds[i], outcomes[i]);
}

// The same checks against a writer that truncates the file and writes it in pieces: a kill half way
// through its write leaves a mix, and the checks must say so.
TEST(SettingsCrash, TheChecksCatchAWriteThatIsNotAtomic) {
  ASSERT_FALSE(kChild);
  const std::vector<Round> rounds = {{true, Kill::MidWrite, 1, 0}, {true, Kill::MidWrite, 12, 0}};
  const auto outcomes = RunRounds(rounds);
  for (std::size_t i = 0; i < rounds.size(); ++i) {
    SCOPED_TRACE(Describe(static_cast<int>(i), rounds[i], outcomes[i]));
    EXPECT_EQ(outcomes[i].fileCopy.rfind("a mix", 0), 0u);
    EXPECT_EQ(outcomes[i].servedBy, "FallbackSaveFileIO");
    // The settings themselves survive through the spare copy: only the new checks see the damage.
    EXPECT_EQ(outcomes[i].read, VolumeOfStep(outcomes[i].lastDone));
  }
}

// Two runs writing the settings at once (the one-instance lock keeps the app from it, other programs
// on the folder may not): every write of both succeeds, the file copy reads as a whole document of
// one of them at any moment, the last write wins, and no temporary file is left.
TEST(SettingsCrash, TwoWritersOfOneDocumentNeverCorruptIt) {
  ASSERT_FALSE(kChild);
  constexpr int kWriterSteps = 120;
  const fs::path base = fs::temp_directory_path() / ("revista-writers-" + std::to_string(::getpid()));
  const fs::path file = base / "settings.sav";
  fs::create_directories(base);
  struct Writer {
    pid_t pid = -1;
    int output = -1;
    std::string buffer, root;
    int failures = -1;
  };
  Writer writers[2];
  for (Writer& w : writers) w.pid = StartChild(base, {{kStepsVariable, std::to_string(kWriterSteps)}}, w.output);
  ASSERT_GT(writers[0].pid, 0);
  ASSERT_GT(writers[1].pid, 0);
  int reads = 0;
  std::vector<std::string> badReads;
  const KivUtils::Data::Crypto cipher{KivUtils::Data::DocumentKey(kTestKey)};
  for (int open = 2; open > 0;) {
    pollfd p[2] = {{writers[0].output, POLLIN, 0}, {writers[1].output, POLLIN, 0}};
    if (::poll(p, 2, 60000) <= 0) break;  // a writer that hangs: its failures stay unknown
    for (int i = 0; i < 2; ++i) {
      if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP))) continue;
      char chunk[256];
      const ssize_t n = ::read(p[i].fd, chunk, sizeof chunk);
      if (n <= 0) {
        ::close(writers[i].output);
        writers[i].output = -1;
        --open;
        continue;
      }
      writers[i].buffer.append(chunk, static_cast<std::size_t>(n));
    }
    // The file copy between writes of both: always a whole document.
    std::error_code ec;
    if (!fs::exists(file, ec)) continue;
    ++reads;
    try {
      const auto doc = KivUtils::Data::ParseUntrustedJson(cipher.Decrypt(KivUtils::Data::IO::ReadWholeFile(file)));
      if (!doc || !doc->is_object()) badReads.push_back("not a document");
    } catch (const std::exception& e) {
      badReads.push_back(e.what());
    }
  }
  for (Writer& w : writers) {
    for (std::size_t nl; (nl = w.buffer.find('\n')) != std::string::npos; w.buffer.erase(0, nl + 1)) {
      const std::string line = w.buffer.substr(0, nl);
      if (line.rfind("root ", 0) == 0) w.root = line.substr(5);
      else if (line.rfind("failures ", 0) == 0) w.failures = std::stoi(line.substr(9));
    }
    int status = 0;
    ::waitpid(w.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(w.failures, 0) << "writes that failed in one writer";
  }
  EXPECT_GT(reads, 0);
  EXPECT_TRUE(badReads.empty()) << badReads.size() << " of " << reads << " reads, first: " << badReads.front();
  EXPECT_TRUE(KivUtils::Data::IO::TemporariesOf(file).empty());
  {
    Harness::Options o;
    o.dataDir = base;
    Harness next(o);
    UseTestStorage();
    SaveDataManager* m = SaveDataManager::getInstance();
    EXPECT_EQ(m->saveFile().LoadedFrom(), "AndroidSaveFileIO");
    EXPECT_EQ(m->sfxVolume(), VolumeOfStep(kWriterSteps - 1));
  }
  std::error_code ec;
  for (Writer& w : writers)
    if (!w.root.empty()) fs::remove_all(w.root, ec);
  fs::remove_all(base, ec);
}
