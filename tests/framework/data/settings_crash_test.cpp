// Kills a process at random points of repeated settings flushes and checks that the next start
// reads the settings of the last finished flush or of the one under way, never the defaults.
//
// The child is this test program itself, started again with REVISTA_SETTINGS_CHILD naming its data
// folder: it then runs the flush loop before the test runner starts, and never returns.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/testing/harness.h"
#include "framework/data/crypto.h"
#include "framework/data/save_data_manager.h"

namespace fs = std::filesystem;
using KivUtils::Interface::Data::SaveDataManager;
using engine::testing::Harness;

namespace {

constexpr const char* kChildVariable = "REVISTA_SETTINGS_CHILD";
constexpr int kSteps = 10000;

volatile unsigned g_spinSink = 0;

float VolumeOfStep(int k) { return static_cast<float>(k) / kSteps; }

void UseTestStorage() {
  SaveDataManager::SetStorage({"RevistaTest", "settings", std::make_shared<KivUtils::Data::Crypto>(KivUtils::Data::DocumentKey("TestKey1"))});
}

void Say(const std::string& line) {
  const std::string l = line + "\n";
  [[maybe_unused]] auto n = ::write(STDOUT_FILENO, l.data(), l.size());
}

[[noreturn]] void RunChild(const char* dataDir) {
  engine::Log::SetEcho(false);
  Harness::Options o;
  o.dataDir = dataDir;
  Harness h(o);
  engine::Log::SetEcho(false);
  Say("root " + h.userRoot().string());
  UseTestStorage();
  SaveDataManager* m = SaveDataManager::getInstance();
  m->sfxVolume(VolumeOfStep(0));
  Say("done 0");
  for (int k = 1; k < kSteps; ++k) {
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

}  // namespace

TEST(SettingsCrash, KilledDuringFlushesKeepsOldOrNewNeverDefaults) {
  ASSERT_FALSE(kChild);
  const fs::path base = fs::temp_directory_path() / ("revista-crash-" + std::to_string(::getpid()));
  fs::create_directories(base);
  std::mt19937 rng(20261218);  // fixed: the same kill points every run
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path dataDir = base / std::to_string(round);
    const int killAt = 1 + static_cast<int>(rng() % 40);
    const unsigned spin = rng() % 400000;

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::setenv(kChildVariable, dataDir.c_str(), 1);
      char* const argv[] = {const_cast<char*>("settings-crash-child"), nullptr};
      ::execv("/proc/self/exe", argv);
      ::_exit(127);
    }
    ::close(out[1]);

    std::string buffer, line, childRoot;
    int lastDone = -1;
    bool killed = false;
    while (ReadLine(out[0], buffer, line)) {
      if (line.rfind("root ", 0) == 0) childRoot = line.substr(5);
      else if (line.rfind("done ", 0) == 0) lastDone = std::stoi(line.substr(5));
      else if (line == "begin " + std::to_string(killAt)) {
        // Somewhere inside this flush, or just before or after it.
        for (unsigned i = 0; i < spin; ++i) g_spinSink = i;
        ::kill(pid, SIGKILL);
        killed = true;
        break;
      }
    }
    // What the child managed to report before it died.
    while (ReadLine(out[0], buffer, line))
      if (line.rfind("done ", 0) == 0) lastDone = std::stoi(line.substr(5));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(killed) << "the child ended before step " << killAt;
    ASSERT_GE(lastDone, killAt - 1);

    {
      Harness::Options o;
      o.dataDir = dataDir;
      Harness next(o);
      UseTestStorage();
      SaveDataManager* m = SaveDataManager::getInstance();
      EXPECT_FALSE(m->saveFile().IsNewSaveFile());
      EXPECT_EQ(next.CountLogs("Will create new file!"), 0);
      const float v = m->sfxVolume();
      EXPECT_TRUE(v == VolumeOfStep(lastDone) || v == VolumeOfStep(lastDone + 1))
          << "read " << v << " after step " << lastDone << " was done";
    }
    std::error_code ec;
    if (!childRoot.empty()) fs::remove_all(childRoot, ec);
  }
  std::error_code ec;
  fs::remove_all(base, ec);
}
