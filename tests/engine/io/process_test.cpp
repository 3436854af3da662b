// External processes by argument vector: output lines on reader threads, exit codes, kill, kill at quit;
// native dialogs where none can be shown.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/exceptions.h"
#include "engine/io/native_dialogs.h"
#include "engine/io/process.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

// Collects lines from a reader thread.
struct Lines {
  // Guards both vectors, since the handler runs on a reader thread while the test thread owns the
  // object.
  std::mutex m;
  std::vector<std::string> lines;
  std::vector<std::thread::id> threads;
  // The handler keeps a pointer to this object, so it must outlive the process's output. The tests
  // declare it before the process and read the vectors without the lock only after WaitOutput has
  // succeeded.
  Process::LineHandler Handler() {
    return [this](const std::string& l) {
      std::lock_guard g(m);
      lines.push_back(l);
      threads.push_back(std::this_thread::get_id());
    };
  }
};

// Exit and end of output are separate events: lines may still be in the pipe when the program is
// gone, so tests wait for both before comparing.
bool WaitOutput(const Process& p) { return p.WaitForOutput(10000) && p.outputDone(); }

TEST(Process, ArgumentsReachTheProgramLiterally) {
  // Text a shell would expand, split or run stays one argument each.
  const std::vector<std::string> args = {"-c", "import sys\nfor a in sys.argv[1:]: print(a)", "two words", "$(touch /tmp/x)",
                                         "a;b|c", "'quoted' \"too\"", "*", ""};
  Lines out;
  Process::Options o;
  o.onStdoutLine = out.Handler();
  auto p = Process::Start("python3", args, o);
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->WaitForExit(10000));
  ASSERT_TRUE(WaitOutput(*p));
  EXPECT_EQ(p->exitCode(), 0);
  // Python takes "-c" and the script for itself, so the printed arguments begin at index 2. The
  // last one is empty and must arrive as an empty line.
  EXPECT_EQ(out.lines, std::vector<std::string>(args.begin() + 2, args.end()));
}

TEST(Process, StandardErrorLineByLineOnAReaderThreadAndExitCode) {
  Lines err;
  Process::Options o;
  o.onStderrLine = err.Handler();
  // Progress meters redraw with "\r"; each piece is a line of its own.
  auto p = Process::Start("python3",
                          {"-c", "import sys\nsys.stderr.write('  5 100\\r 50 100\\r\\n100 100\\nlast')\nsys.exit(6)"}, o);
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->WaitForExit(10000));
  ASSERT_TRUE(WaitOutput(*p));
  EXPECT_EQ(p->exitCode(), 6);
  // "\r\n" counts as one break, or an empty line would follow " 50 100". "last" has no line end
  // and is still delivered when the stream closes.
  EXPECT_EQ(err.lines, (std::vector<std::string>{"  5 100", " 50 100", "100 100", "last"}));
  for (auto id : err.threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(Process, KillEndsARunningProgram) {
  // The sleep is much longer than the 10-second wait below, so a natural end can't be mistaken for
  // a kill.
  auto p = Process::Start("python3", {"-c", "import time\ntime.sleep(60)"});
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->hasExited());
  // There is no code while the program runs; the optional stays empty rather than holding 0, which
  // would read as success.
  EXPECT_FALSE(p->exitCode());
  p->Kill();
  ASSERT_TRUE(p->WaitForExit(10000));
  // Death by a signal is reported as 128 plus its number, as shells do; SIGKILL is 9.
  EXPECT_EQ(p->exitCode(), 128 + 9);
  p->Kill();  // once exited, nothing happens
}

TEST(Process, MissingProgramIsReportedNotThrown) {
  std::string why;
  // A failed start gives a null pointer, and the reason, with the program's name in it, goes to
  // the string passed last.
  EXPECT_EQ(Process::Start("no-such-program-revista", {}, {}, &why), nullptr);
  EXPECT_NE(why.find("no-such-program-revista"), std::string::npos);
  EXPECT_EQ(Process::Start("/nonexistent/dir/tool", {}, {}, &why), nullptr);
  EXPECT_TRUE(Process::FindProgram("python3"));
}

TEST(Process, KilledWhenTheApplicationQuits) {
  testing::Harness h;
  auto p = Process::Start("python3", {"-c", "import time\ntime.sleep(60)"});
  ASSERT_TRUE(p);
  Application::Quit();
  h.Step();
  ASSERT_TRUE(p->WaitForExit(10000));
  // Nothing in this test calls Kill, so a SIGKILL code shows that quitting ended the program.
  EXPECT_EQ(p->exitCode(), 128 + 9);
}

TEST(NativeDialogs, HeadlessRunsAreNotSupportedUnlessAnswered) {
  testing::Harness h;
  EXPECT_FALSE(NativeDialogs::supported());
  EXPECT_THROW(NativeDialogs::ShowYesNo("Title", "Question?"), NotSupportedException);
  EXPECT_THROW(NativeDialogs::ShowInfo("Title", "Info"), NotSupportedException);
  std::vector<DialogRequest> seen;
  // With a responder set, requests are answered by this function instead of throwing. It captures
  // a local by reference, so it must be removed before the test returns.
  NativeDialogs::SetResponder([&](const DialogRequest& r) {
    seen.push_back(r);
    return r.message == "Yes?";
  });
  EXPECT_TRUE(NativeDialogs::supported());
  EXPECT_TRUE(NativeDialogs::ShowYesNo("T", "Yes?"));
  EXPECT_FALSE(NativeDialogs::ShowYesNo("T", "No?"));
  NativeDialogs::ShowError("E", "Broken");
  // The two questions and the error make three; the calls that threw came before the responder was
  // set.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].kind, DialogKind::Error);
  NativeDialogs::SetResponder(nullptr);
}

}  // namespace
}  // namespace engine
