// The logger front, its back-ends and the log files of a run, on a real data folder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/testing/harness.h"
#include "framework/logging/kiv_logger.h"

namespace fs = std::filesystem;
using namespace KivUtils::Common::Logging;
using namespace KivUtils::Common::Logging::File;
using engine::testing::Harness;

namespace {

// Follows log messages from the KIVLogger front and from engine::Log down to the text in real
// files, and compares that with what the platform log received. Time comes from g_now through
// FakeNow, so file names and stamps are known in advance; moving it changes the stamps of later
// entries and the names of files opened later. The fixture installs that clock, and each test
// calls KIVLogger::Init itself, one of them after placing old files. The writers and back-ends
// declared here vary one rule or another, such as the tags, the number of files or a failing disk.
std::chrono::system_clock::time_point g_now;
std::chrono::system_clock::time_point FakeNow() { return g_now; }

// 18 Dec 2026 01:30:59 in the test's time zone (UTC).
std::chrono::system_clock::time_point At(int hour, int minute, int second) {
  // tm_year counts from 1900 and tm_mon from 0, so 11 is December. timegm takes the fields as UTC,
  // which agrees with the zone set in SetUp; names and stamps then show the same hour.
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 18;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return std::chrono::system_clock::from_time_t(timegm(&t));
}

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the line
// ends as they were written.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Empty lines are left out, because an entry is followed by blank ones; one kept line then stands
// for one entry as long as its text has no line break or stack part.
std::vector<std::string> Lines(const fs::path& p) {
  std::vector<std::string> out;
  std::istringstream in(ReadAll(p));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// "[HH-mm-ss]" at the start of the line.
bool Stamped(const std::string& l) {
  // The length is tested first, so the positions up to 9 exist. In "[14-05-09]plain line" the
  // marks sit at 0, 3, 6 and 9 and the digits in between.
  if (l.size() < 10 || l[0] != '[' || l[3] != '-' || l[6] != '-' || l[9] != ']') return false;
  for (int i : {1, 2, 4, 5, 7, 8})
    if (!std::isdigit(static_cast<unsigned char>(l[i]))) return false;
  return true;
}

// Counts lines, not finds: a needle that occurs twice in one line adds 1.
int Count(const std::vector<std::string>& lines, const std::string& needle) {
  int n = 0;
  for (const auto& l : lines)
    if (l.find(needle) != std::string::npos) ++n;
  return n;
}

// The error code keeps a missing folder from throwing; the result is then empty. Sorting is by
// name, which agrees with time for the files of one day, as the date in the name starts with the
// day.
std::vector<fs::path> FilesLike(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

class LoggingTest : public ::testing::Test {
 protected:
  // Runs after the harness member has been constructed, so the clock is set last. tzset is needed
  // for the new TZ value to take effect.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    g_now = At(1, 30, 59);
    LogFileWriter::SetClock(&FakeNow);
  }
  fs::path GeneralFile() const { return KIVLogger::GetFileLogger()->defaultFileWriter()->FullFilePath(); }
  std::vector<std::string> General() const { return Lines(GeneralFile()); }

  Harness h;
};

// A writer for the tags NET and net, three old files at most, in its own folder.
class NetWriter : public LogFileWriter {
 public:
  NetWriter() : LogFileWriter("NETLOG") {
    // Just the exact tag NET is in the set, so a message tagged net does not come here.
    handledTags_ = std::set<std::string>{"NET"};
    maxFileCount_ = 3;
    folderPath_ = engine::Paths::persistentDataPath() / "net";
    // Opens the file from the constructor, after the tags, limit and folder are set; the base
    // constructor does not do it, as ForgetfulWriter shows.
    CreateFile();
  }
};

class OtherWriter : public LogFileWriter {
 public:
  OtherWriter() : LogFileWriter("OTHER") {
    handledTags_ = std::set<std::string>{"OTHER"};
    folderPath_ = GetDefaultLogFolder();
    CreateFile();
  }
};

class UntaggedWriter : public LogFileWriter {
 public:
  UntaggedWriter() : LogFileWriter("UNTAGGED") {
    folderPath_ = GetDefaultLogFolder();
    CreateFile();
  }
};

// Its disk is always full.
class FullDiskWriter : public LogFileWriter {
 public:
  FullDiskWriter() : LogFileWriter("DISKFULL") {
    handledTags_ = std::set<std::string>{"DISK"};
    CreateFile();
  }
  void CreateFile() override {
    // The override replaces the base CreateFile, so it has to record the call itself.
    MarkCreateCalled();
    // /dev/full is a Linux device that opens normally and fails writes with "No space left on
    // device", so the error comes at the first write and not at opening.
    OpenFile("/dev/full");
  }
};

// Forgets to open its file, and wants every captured error.
class ForgetfulWriter : public LogFileWriter {
 public:
  ForgetfulWriter() : LogFileWriter("FORGETFUL") { handledTags_ = std::set<std::string>{"ERROR"}; }
};

// Writes under its own name, without a limit on old files.
class NamedWriter : public LogFileWriter {
 public:
  explicit NamedWriter(const std::string& base) : LogFileWriter(base) {
    handledTags_ = std::set<std::string>{"NAMED"};
    guardFileCount_ = false;
    folderPath_ = GetDefaultLogFolder();
    CreateFile();
  }
};

// Adds one for each call of the four overridden methods, whatever the message. The using line
// keeps the base class's other Log overloads visible, which the override would hide.
class CountingLogger : public UnfilteredLogger {
 public:
  using UnfilteredLogger::Log;
  void LogError(const TagList&, const LogText&, const engine::SceneObject*) override { ++count; }
  void LogException(const TagList&, const std::exception&, const engine::SceneObject*) override { ++count; }
  void LogWarning(const TagList&, const LogText&, const engine::SceneObject*) override { ++count; }
  void Log(const TagList&, const LogText&, const engine::SceneObject*) override { ++count; }
  std::atomic<int> count{0};
};

class QuietFiltered : public FilteredLogger {
 public:
  using FilteredLogger::FilteredLogger;
  using FilteredLogger::Log;
  void LogError(const TagList&, const LogText&, const engine::SceneObject*) override {}
  void LogException(const TagList&, const std::exception&, const engine::SceneObject*) override {}
  void LogWarning(const TagList&, const LogText&, const engine::SceneObject*) override {}
  void Log(const TagList&, const LogText&, const engine::SceneObject*) override {}
};

}  // namespace

TEST_F(LoggingTest, MessageReachesTheGeneralFileOfTheRunWithTimeStampAndTags) {
  KIVLogger::Init();
  EXPECT_EQ(GeneralFile(), h.dataDir() / "GENERAL_18-12-2026-01-30-59.log");
  ASSERT_EQ(KIVLogger::Loggers().size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<DefaultLogger>(KIVLogger::Loggers()[0]));
  EXPECT_EQ(KIVLogger::Loggers()[1], KIVLogger::GetFileLogger());

  g_now = At(14, 5, 9);
  KIVLogger::LogError("disk is fine", CommonTags::FILE_TAG);
  KIVLogger::Log("plain line");
  KIVLogger::LogWarning(LogText(nullptr), TagList{"a", "b"});
  KIVLogger::Log(0.126f);

  // One entry: the stamped first line, an empty stack part, and the line end the stream adds.
  EXPECT_NE(ReadAll(GeneralFile()).find("[14-05-09][ERROR][SAVE_FILE] disk is fine\n\n\n"), std::string::npos);
  const auto lines = General();
  EXPECT_EQ(Count(lines, "[14-05-09]plain line"), 1);
  // The null text is written as null, and the tags a and b appear in upper case in the general
  // file.
  EXPECT_EQ(Count(lines, "[14-05-09][WARNING][A][B] null"), 1);
  EXPECT_EQ(Count(lines, "[14-05-09]0.126"), 1);
  // The platform got the error through the default back-end, with its tag in the given letters.
  EXPECT_EQ(h.CountLogs("[SAVE_FILE] disk is fine", static_cast<int>(engine::LogType::Error)), 1);
  for (const auto& l : lines) EXPECT_TRUE(Stamped(l)) << l;
}

TEST_F(LoggingTest, PlatformMessagesAreCapturedOnceAndNeverWrittenBack) {
  KIVLogger::Init();
  h.ClearLogs();
  engine::Log::Warning("low battery");
  engine::Log::Error("no sound device");
  engine::Log::Assert("frame count");
  engine::Log::Info("scene loaded");
  engine::Log::Exception(engine::IOException("cannot read"));
  KIVLogger::LogWarning("from the front");

  const auto lines = General();
  EXPECT_EQ(Count(lines, "[WARNING] low battery"), 1);
  EXPECT_EQ(Count(lines, "[ERROR] no sound device"), 1);
  EXPECT_EQ(Count(lines, "[ERROR][ASSERT] frame count"), 1);
  // A tag is followed by a space, so the bracket directly before the text shows that plain
  // information carries no tag.
  EXPECT_EQ(Count(lines, "]scene loaded"), 1);
  EXPECT_EQ(Count(lines, "[ERROR][EXCEPTION] IOException: cannot read"), 1);
  // The front's own platform output is not captured a second time.
  EXPECT_EQ(Count(lines, "from the front"), 1);
  for (const char* m : {"low battery", "no sound device", "frame count", "scene loaded", "cannot read", "from the front"})
    EXPECT_EQ(h.CountLogs(m), 1) << m;
}

TEST_F(LoggingTest, ExceptionsCarryTheirTagsToThePlatformAndTheFile) {
  KIVLogger::Init();
  engine::IOException e("sector lost");
  KIVLogger::LogException(e, TagList{"A", "B"});
  // LogException stores the tags in the exception itself, joined by a comma, so the caller's
  // object is changed.
  EXPECT_EQ(e.data["Tags"], "A,B");
  EXPECT_EQ(h.CountLogs("IOException: sector lost", static_cast<int>(engine::LogType::Exception)), 1);
  EXPECT_EQ(Count(General(), "[EXCEPTION][A][B] IOException: sector lost"), 1);
}

TEST_F(LoggingTest, TagWriterGetsOnlyItsTagsByExactLetters) {
  KIVLogger::Init();
  KIVLogger::RegisterFileWriter<NetWriter>();
  auto net = KIVLogger::GetFileLogger()->WritersOf("NET");
  ASSERT_EQ(net.size(), 1u);
  EXPECT_EQ(net[0]->FullFilePath(), h.dataDir() / "net" / "NETLOG_18-12-2026-01-30-59.log");

  KIVLogger::Log("request sent", "NET");
  KIVLogger::Log("lower case", "net");
  KIVLogger::Log("untagged");
  KIVLogger::LogWarning("both", TagList{"SAVE_FILE", "NET"});

  // Four messages went out and two arrive: NET alone and NET in a list. The one tagged net is
  // missing here, although the general file prints it as [NET] too.
  const auto netLines = Lines(net[0]->FullFilePath());
  ASSERT_EQ(netLines.size(), 2u);
  EXPECT_NE(netLines[0].find("[NET] request sent"), std::string::npos);
  EXPECT_NE(netLines[1].find("[WARNING][SAVE_FILE][NET] both"), std::string::npos);
  // The general file has everything, tags in upper case.
  const auto general = General();
  for (const char* m : {"[NET] request sent", "[NET] lower case", "]untagged", "[WARNING][SAVE_FILE][NET] both"})
    EXPECT_EQ(Count(general, m), 1) << m;

  EXPECT_TRUE(KIVLogger::RemoveFileWriter<NetWriter>());
  KIVLogger::Log("after removal", "NET");
  EXPECT_EQ(Lines(net[0]->FullFilePath()).size(), 2u);
  EXPECT_FALSE(KIVLogger::RemoveFileWriter<NetWriter>());
  EXPECT_EQ(h.CountLogs("File writer not registered"), 1);
}

TEST_F(LoggingTest, RegistrationRulesAndTheirMessages) {
  KIVLogger::Init();
  auto file = KIVLogger::GetFileLogger();

  // Back-ends.
  auto counting = std::make_shared<CountingLogger>();
  KIVLogger::RegisterLogger(counting);
  KIVLogger::RegisterLogger(counting);
  EXPECT_EQ(h.CountLogs("Logger already registered"), 1);
  EXPECT_EQ(KIVLogger::Loggers().size(), 3u);
  // The refusal above was logged too and may have reached this logger, so counting starts again
  // from zero.
  counting->count = 0;
  KIVLogger::Log("once");
  EXPECT_EQ(counting->count, 1);
  KIVLogger::RemoveLogger(counting);
  KIVLogger::RemoveLogger(counting);
  EXPECT_EQ(h.CountLogs("Logger not registered"), 1);
  EXPECT_THROW(KIVLogger::RemoveLogger(std::shared_ptr<AbstractLogger>()), engine::ArgumentNullException);
  try {
    KIVLogger::RemoveLogger(std::shared_ptr<AbstractLogger>());
  } catch (const engine::ArgumentException& e) {
    EXPECT_EQ(e.paramName(), "logger");
  }

  auto filtered = std::make_shared<QuietFiltered>(std::vector<std::string>{});
  EXPECT_EQ(h.CountLogs("You created a FilteredLogger that can handle no tags!", static_cast<int>(engine::LogType::Error)), 1);
  EXPECT_FALSE(filtered->CanHandle(TagList{"SAVE_FILE"}, false));
  QuietFiltered saves({"SAVE_FILE"});
  EXPECT_TRUE(saves.CanHandle(TagList{"X", "SAVE_FILE"}, true));
  EXPECT_FALSE(saves.CanHandle(TagList{"save_file"}, false));
  EXPECT_FALSE(saves.CanHandle(TagList{}, false));
  EXPECT_EQ(saves.WriteTag(TagList{"A", "B"}, nullptr), "[A][B] null");

  KIVLogger::RemoveLogger<DefaultLogger>();
  EXPECT_EQ(h.CountLogs("Removing default logger", static_cast<int>(engine::LogType::Warning)), 2);
  ASSERT_EQ(KIVLogger::Loggers().size(), 1u);

  // File writers.
  EXPECT_FALSE(file->RegisterWriter<DefaultFileWriter>());
  EXPECT_EQ(h.CountLogs("DefaultFileWriter cannot be registered"), 1);
  EXPECT_TRUE(file->RegisterWriter<OtherWriter>());
  EXPECT_FALSE(file->RegisterWriter<OtherWriter>());
  EXPECT_FALSE(file->RegisterWriter<UntaggedWriter>());
  EXPECT_EQ(h.CountLogs("Custom file writers must have non null HandledTags"), 1);
  EXPECT_FALSE(file->RemoveWriter<DefaultFileWriter>());

  // The factory form: a none parameter is refused, and the refusal offers the file logger again.
  std::function<std::shared_ptr<NamedWriter>(const std::shared_ptr<std::string>&)> make =
      [](const std::shared_ptr<std::string>& base) { return std::make_shared<NamedWriter>(*base); };
  // The factory reads through its pointer without a check, so it must not be called with the null
  // parameter.
  KIVLogger::RegisterFileWriter<std::shared_ptr<std::string>, NamedWriter>(nullptr, make);
  // The first of the two came from registering counting twice, the second from this refusal.
  EXPECT_EQ(h.CountLogs("Logger already registered"), 2);
  KIVLogger::RegisterFileWriter<std::shared_ptr<std::string>, NamedWriter>(std::make_shared<std::string>("NAMED"), make);
  EXPECT_EQ(file->WritersOf("NAMED").size(), 1u);

  // AddTag puts the new tag in front, skips one that is already there and ignores a blank one.
  EXPECT_EQ(FileLogger::AddTag(TagList{}, "ERROR"), (TagList{"ERROR"}));
  EXPECT_EQ(FileLogger::AddTag(TagList{"ERROR"}, "ERROR"), (TagList{"ERROR"}));
  EXPECT_EQ(FileLogger::AddTag(TagList{"A"}, " "), (TagList{"A"}));
  EXPECT_EQ(FileLogger::AddTag(TagList{"A", "B"}, "ERROR"), (TagList{"ERROR", "A", "B"}));
}

TEST_F(LoggingTest, PruningKeepsTheConfiguredNumberOfFiles) {
  const fs::path dir = h.dataDir();
  const auto base = fs::file_time_type::clock::now() - std::chrono::hours(100);
  for (int i = 0; i < 10; ++i) {
    const fs::path p = dir / ("GENERAL_0" + std::to_string(i) + "-01-2020-00-00-00.log");
    std::ofstream(p) << "old " << i;
    // The write time is set after the temporary stream has closed the file, as the write would
    // otherwise replace it. File 0 becomes the oldest, and file 9 is nine hours newer.
    fs::last_write_time(p, base + std::chrono::hours(i));
  }
  std::ofstream(dir / "notes.txt") << "not a log";
  std::ofstream(dir / "OTHER_01-01-2020-00-00-00.log") << "another writer";

  KIVLogger::Init();  // the eleventh run
  auto general = FilesLike(dir, "GENERAL_");
  // Ten old files and the new one make eleven; the limit of ten costs the oldest, number 0. Names
  // without the GENERAL_ start are not touched.
  EXPECT_EQ(general.size(), 10u);
  EXPECT_FALSE(fs::exists(dir / "GENERAL_00-01-2020-00-00-00.log"));
  EXPECT_TRUE(fs::exists(dir / "GENERAL_01-01-2020-00-00-00.log"));
  EXPECT_TRUE(fs::exists(dir / "notes.txt"));
  EXPECT_TRUE(fs::exists(dir / "OTHER_01-01-2020-00-00-00.log"));

  // A writer with a limit of three, started five times.
  for (int run = 0; run < 5; ++run) {
    g_now = At(2, 0, run);
    NetWriter w;
    w.Write("run " + std::to_string(run));
    // Spreads the runs one hour apart, since files written in quick succession could share a time.
    // With a limit of three, runs 2, 3 and 4 are left.
    fs::last_write_time(w.FullFilePath(), base + std::chrono::hours(20 + run));
  }
  auto net = FilesLike(dir / "net", "NETLOG_");
  ASSERT_EQ(net.size(), 3u);
  EXPECT_EQ(net.front().filename(), "NETLOG_18-12-2026-02-00-02.log");
  EXPECT_EQ(net.back().filename(), "NETLOG_18-12-2026-02-00-04.log");
}

TEST_F(LoggingTest, SameSecondGetsNumberedNamesUntilTheyRunOut) {
  KIVLogger::Init();
  std::vector<std::unique_ptr<NamedWriter>> writers;
  // The clock stands still, so all eleven want the same name: the first gets it plain, the others
  // get _1 to _10. The twelfth, below, finds nothing free and stays unusable.
  for (int i = 0; i < 11; ++i) {
    writers.push_back(std::make_unique<NamedWriter>("SAME"));
    EXPECT_TRUE(writers.back()->IsUsable());
  }
  EXPECT_EQ(writers[0]->FullFilePath().filename(), "SAME_18-12-2026-01-30-59.log");
  EXPECT_EQ(writers[1]->FullFilePath().filename(), "SAME_18-12-2026-01-30-59_1.log");
  EXPECT_EQ(writers[10]->FullFilePath().filename(), "SAME_18-12-2026-01-30-59_10.log");
  NamedWriter last("SAME");
  EXPECT_FALSE(last.IsUsable());
  EXPECT_EQ(h.CountLogs("Failed to find available file name (SAME)", static_cast<int>(engine::LogType::Warning)), 1);
  // Writing through an unusable writer has to pass quietly.
  last.Write("goes nowhere");

  NamedWriter blank(" ");
  EXPECT_FALSE(blank.IsUsable());
  EXPECT_EQ(h.CountLogs("BaseFileName or FolderPath is null or empty ( )"), 1);
}

TEST_F(LoggingTest, InjectedWriteErrorGivesOneWarningAndNoHang) {
  KIVLogger::Init();
  KIVLogger::RegisterFileWriter<FullDiskWriter>();
  auto disk = KIVLogger::GetFileLogger()->WritersOf("DISK");
  ASSERT_EQ(disk.size(), 1u);
  ASSERT_TRUE(disk[0]->IsUsable());

  for (int i = 0; i < 3; ++i) KIVLogger::Log("payload " + std::to_string(i), "DISK");
  // The first failed write makes the writer unusable, so payloads 1 and 2 are not tried and there
  // is one warning for three messages.
  EXPECT_FALSE(disk[0]->IsUsable());
  EXPECT_EQ(h.CountLogs("Error during file writing (DISKFULL) - ", static_cast<int>(engine::LogType::Warning)), 1);
  EXPECT_EQ(h.CountLogs("Error during file writing (DISKFULL) - No space left on device - [DISK] payload 0"), 1);
  // The warning came back through the capture into the general file, once.
  EXPECT_EQ(Count(General(), "[WARNING] Error during file writing (DISKFULL)"), 1);
  // The bracket before [DISK] is the end of the time stamp. It keeps the warning line out of the
  // count, as that one quotes payload 0 after a dash.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Count(General(), "][DISK] payload " + std::to_string(i)), 1);
}

TEST_F(LoggingTest, WriterThatNeverOpenedItsFileSaysSoOnce) {
  KIVLogger::Init();
  EXPECT_TRUE(KIVLogger::GetFileLogger()->RegisterWriter<ForgetfulWriter>());
  // Its own error is tagged ERROR when captured, and comes back to it.
  KIVLogger::LogError("first");
  KIVLogger::LogError("second");
  EXPECT_EQ(h.CountLogs("CreateFile should be called before Write (FORGETFUL)"), 1);
}

TEST_F(LoggingTest, MessagesFromSeveralThreadsAllArrive) {
  KIVLogger::Init();
  KIVLogger::RegisterFileWriter<NetWriter>();
  // Odd numbers go through the front with the tag NET, even ones through the platform: 75 of each
  // per thread, 900 messages in all.
  constexpr int kThreads = 6, kEach = 150;
  std::atomic<bool> stop{false};
  // Back-ends come and go while the others log.
  std::thread churn([&] {
    while (!stop) {
      auto l = std::make_shared<QuietFiltered>(std::vector<std::string>{"NET"});
      KIVLogger::RegisterLogger(l);
      KIVLogger::RemoveLogger(l);
    }
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        // The closing # keeps t1-1 from being found in t1-10.
        const std::string id = "t" + std::to_string(t) + "-" + std::to_string(i) + "#";
        if (i % 2) KIVLogger::Log("front " + id, "NET");
        else engine::Log::Info("platform " + id);
      }
    });
  // The logging threads are joined before stop is set, so back-ends can keep changing until the
  // last message is out.
  for (auto& th : threads) th.join();
  stop = true;
  churn.join();

  const std::string text = ReadAll(GeneralFile());
  const auto lines = General();
  int front = 0, platform = 0;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEach; ++i) {
      const std::string id = "t" + std::to_string(t) + "-" + std::to_string(i) + "#";
      const int n = Count(lines, id);
      EXPECT_EQ(n, 1) << id;
      (i % 2 ? front : platform) += n;
    }
  EXPECT_EQ(front + platform, kThreads * kEach);
  // Entries never interleave: every line is a whole entry.
  for (const auto& l : lines) {
    if (l.find('#') != std::string::npos) {
      EXPECT_TRUE(Stamped(l) && l.back() == '#') << l;
    }
  }
  EXPECT_EQ(static_cast<int>(Lines(KIVLogger::GetFileLogger()->WritersOf("NET")[0]->FullFilePath()).size()),
            kThreads * kEach / 2);
}

TEST_F(LoggingTest, FilesCloseAtQuitAndEachRunOpensItsOwn) {
  KIVLogger::Init();
  auto writer = KIVLogger::GetFileLogger()->defaultFileWriter();
  const fs::path first = writer->FullFilePath();
  KIVLogger::Log("first run");
  h.Restart();
  EXPECT_TRUE(writer->IsDisposed());
  // A closed writer drops the text quietly; the file is read again below to prove it.
  writer->Write("after quit");

  // One second later, so the second run gets a name of its own.
  g_now = At(1, 31, 0);
  LogFileWriter::SetClock(&FakeNow);
  KIVLogger::Init();
  KIVLogger::Log("second run");
  EXPECT_NE(GeneralFile(), first);
  EXPECT_EQ(Count(Lines(first), "first run"), 1);
  EXPECT_EQ(Count(Lines(first), "after quit"), 0);
  EXPECT_EQ(Count(General(), "second run"), 1);
  EXPECT_EQ(Count(General(), "first run"), 0);
}
