// The verified file write, frame by frame on the harness.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "framework/data/io/file_text.h"
#include "framework/data/redundant_file_writer.h"
#include "test_support.h"

namespace fs = std::filesystem;
using KivUtils::Data::RedundantFileWriter;
using KivUtils::Data::IO::ReadWholeFile;
using engine::testing::Harness;

namespace {
constexpr int kWarning = static_cast<int>(engine::LogType::Warning);
constexpr int kError = static_cast<int>(engine::LogType::Error);

// Called after the test has made its Harness. The test cipher only wraps text as E(...), so
// encrypted output can be compared in plain sight.
RedundantFileWriter* Writer() {
  RedundantFileWriter* w = RedundantFileWriter::getInstance();
  w->SetCrypto(std::make_shared<testing_support::WrapCipher>());
  return w;
}
}  // namespace

TEST(RedundantFileWriter, WritesVerifiesAndLivesAcrossSceneLoads) {
  Harness h;
  RedundantFileWriter* w = Writer();
  EXPECT_EQ(w->sceneObject().name(), "REDUNDANT_FILE_WRITER");
  EXPECT_EQ(RedundantFileWriter::getInstance(), w);

  const fs::path plain = h.dataDir() / "plain.json";
  w->WriteFile(plain.string(), R"({"A":"1"})", true, false, 0);
  EXPECT_EQ(ReadWholeFile(plain), R"({"A":"1"})");
  const fs::path secret = h.dataDir() / "secret.sav";
  w->WriteFile(secret.string(), R"({"B":"2"})", true, true, 0);
  EXPECT_EQ(ReadWholeFile(secret), R"(E({"B":"2"}))");
  // Writes that succeed log nothing, so later tests can count "Write to:" lines as failures.
  EXPECT_EQ(h.CountLogs("Write to:"), 0);

  h.LoadScene("Empty");
  h.Step();
  engine::Ref<RedundantFileWriter> kept(w);
  EXPECT_TRUE(kept);
  EXPECT_EQ(RedundantFileWriter::getInstance(), w);
}

TEST(RedundantFileWriter, RetriesAtTheEndOfEachFrameThenGivesUp) {
  Harness h;
  RedundantFileWriter* w = Writer();
  // A plain file stands where the path needs a folder, so every attempt fails whatever rights the
  // user has.
  std::ofstream(h.dataDir() / "not-a-folder") << "x";
  const std::string path = (h.dataDir() / "not-a-folder" / "file.json").string();

  w->WriteFile(path, "{}", false, false, 0);
  // The first attempt runs inside WriteFile and counts as retry 0; only after it fails is the
  // write queued.
  EXPECT_EQ(h.CountLogs("Write to: " + path + " failed temporaraly, will retry next frame.(retry count: 0)", kWarning), 1);
  EXPECT_EQ(w->writes().size(), 1u);
  for (int frame = 1; frame <= 3; ++frame) {
    h.Step();
    EXPECT_EQ(h.CountLogs("failed temporaraly", kWarning), frame + 1) << frame;
    EXPECT_EQ(h.CountLogs("(retry count: " + std::to_string(frame) + ")"), 1);
  }
  // Retries 1 to 3 have each logged a warning. The fourth step gives up: one error, and the write
  // leaves the queue. That makes five lines in all, and the further steps below must add none.
  h.Step();
  EXPECT_EQ(h.CountLogs("failed temporaraly", kWarning), 4);
  EXPECT_EQ(h.CountLogs("Write to: " + path + " failed permenantly!", kError), 1);
  EXPECT_TRUE(w->writes().empty());
  h.Step(5);
  EXPECT_EQ(h.CountLogs("Write to:"), 5);
}

TEST(RedundantFileWriter, ContentsThatAreNotJsonFailEveryAttempt) {
  Harness h;
  RedundantFileWriter* w = Writer();
  const std::string path = (h.dataDir() / "broken.json").string();
  w->WriteFile(path, "not json", true, false, 0);
  // Four steps are enough to reach the final error; the two extra ones would show an attempt too
  // many.
  h.Step(6);
  EXPECT_EQ(h.CountLogs("failed temporaraly", kWarning), 4);
  EXPECT_EQ(h.CountLogs("failed permenantly!", kError), 1);
}

TEST(RedundantFileWriter, NewestWriteOfAPathCancelsThePendingRetry) {
  Harness h;
  RedundantFileWriter* w = Writer();
  const std::string path = (h.dataDir() / "doc.json").string();
  const std::string other = (h.dataDir() / "other.json").string();
  // Contents that cannot succeed keep both writes queued, so there is a pending retry to cancel.
  w->WriteFile(path, "not json", true, false, 0);
  w->WriteFile(other, "not json either", true, false, 0);
  EXPECT_EQ(w->writes().size(), 2u);
  w->WriteFile(path, R"({"ok":"yes"})", true, false, 0);
  // The good write went through at once and took the old entry for its path with it, leaving the
  // other path's retry alone.
  ASSERT_EQ(w->writes().size(), 1u);
  EXPECT_EQ(w->writes()[0].path, other);
  h.Step(8);
  EXPECT_EQ(ReadWholeFile(path), R"({"ok":"yes"})");
  // The one line is the warning from the first attempt; a retry that was still alive would have
  // added more.
  EXPECT_EQ(h.CountLogs("Write to: " + path), 1);
  EXPECT_EQ(h.CountLogs("Write to: " + other + " failed permenantly!"), 1);
}
