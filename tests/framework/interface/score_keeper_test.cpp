// The score keeper: one score per game scene of a profile, in its own save document.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/testing/harness.h"
#include "framework/interface/scores/score_keeper.h"

using namespace engine;
using namespace KivUtils::Interface::Scorekeeping;

namespace {

// Stores scores through ScoreKeeper and checks the values, the lists per chapter and the writes to
// disk. Each profile starts with createInstance; getInstance() then gives the current keeper and
// throws while there is none. Flushes counts the log lines about one profile's document, so a
// difference between two calls gives the writes made in between. Persistence is checked by
// restarting the harness and creating the same profile again.
int Flushes(const Harness& h, const std::string& profile) {
  return h.CountLogs("Flushing save file " + profile + "_points.sav");
}

TEST(ScoreKeeper, HighScoreOnlyKeepsTheBestAndWritesOnlyChanges) {
  Harness h;
  struct Case {
    // When true, only a better score is stored: 75 then 50 keeps 75 after one flush, and an equal
    // 75 is not better, so it is not written either. When false, the last score wins and every
    // call flushes, even 75 after 75.
    bool highScoreOnly;
    std::vector<float> stored;
    float kept;
    int writes;  // flushes made by the setScore calls
  } cases[] = {
      {true, {50, 75}, 75, 2},
      {true, {75, 50}, 75, 1},
      {true, {75, 75}, 75, 1},
      {false, {75, 50}, 50, 2},
      {false, {75, 75}, 75, 2},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case has its own profile, p0 to p4, so no score is carried over from the case before.
    const std::string profile = "p" + std::to_string(n++);
    ScoreKeeper::createInstance(profile, c.highScoreOnly);
    ScoreKeeper& k = ScoreKeeper::getInstance();
    // Taken after the instance is made, so a flush caused by creating it is not counted as a
    // setScore write.
    const int before = Flushes(h, profile);
    for (float s : c.stored) k.setScore("cap1game1", s);
    EXPECT_EQ(k.getScore("cap1game1"), c.kept) << profile;
    EXPECT_EQ(Flushes(h, profile) - before, c.writes) << profile;
  }
  // The int form stores the same value.
  ScoreKeeper::getInstance().setScore("cap2game3", 100);
  EXPECT_EQ(ScoreKeeper::getInstance().getScore("cap2game3"), 100.0f);
  // A game without a stored score reads as 0, with no error.
  EXPECT_EQ(ScoreKeeper::getInstance().getScore("cap9game9"), 0.0f);
}

TEST(ScoreKeeper, AChapterCollectsItsOwnGamesByNumber) {
  Harness h;
  ScoreKeeper::createInstance("demo", true);
  ScoreKeeper& k = ScoreKeeper::getInstance();
  k.setScore("cap1game2", 75);
  h.ClearLogs();
  // A game's place in the list is its number minus one: game 2 puts 75 at index 1, and the list is
  // filled with zeros up to the expected three.
  EXPECT_EQ(k.getScoresForCap(1, 3), (std::vector<float>{0, 75, 0}));
  // The empty text matches every message, so this rules out warnings of any kind since ClearLogs.
  EXPECT_EQ(h.CountLogs("", static_cast<int>(LogType::Warning)), 0);

  // Chapter 10's games begin with "cap1" too, and are not chapter 1's; the plain prefix still sees them.
  k.setScore("cap10game2", 50);
  EXPECT_EQ(k.getScoresForCap(1, 3), (std::vector<float>{0, 75, 0}));
  EXPECT_EQ(k.getScoresForCap(10, 3), (std::vector<float>{0, 50, 0}));
  // Both cap1game2 and cap10game2 match this prefix and both are game 2, so they share index 1;
  // the 50 stored later replaces the 75.
  EXPECT_EQ(k.getScoresStartingWith("cap1", 3), (std::vector<float>{0, 50, 0}));

  // "profile" is never a score.
  EXPECT_EQ(k.saveFile()["profile"].AsString(), "demo");
  // The profile's name is the first entry of the same document that holds the scores, so code that
  // walks the entries has to tell it apart from them.
  EXPECT_EQ(k.saveFile().Flags()->front(), "profile");
  EXPECT_EQ(k.getScoresStartingWith("cap", 2), (std::vector<float>{0, 50}));

  // A game beyond the expected count: the longer list and the warning.
  k.setScore("cap1game3", 100);
  h.ClearLogs();
  // Game 3 needs index 2, so the list grows to three entries although two were expected.
  EXPECT_EQ(k.getScoresForCap(1, 2), (std::vector<float>{0, 75, 100}));
  EXPECT_EQ(h.CountLogs("Saved scores count and expectedCount do not match!", static_cast<int>(LogType::Warning)), 1);
}

TEST(ScoreKeeper, BadStoredKeysFailWithTheirErrorsInsteadOfReadingOutsideTheList) {
  Harness h;
  ScoreKeeper::createInstance("keys", false);
  ScoreKeeper& k = ScoreKeeper::getInstance();
  k.setScore("cap1game0", 50);
  // Game 0 would land at index -1.
  EXPECT_THROW(k.getScoresForCap(1, 3), ArgumentOutOfRangeException);
  // A fresh profile is needed, since the bad key stored above would throw first.
  ScoreKeeper::createInstance("keys2", false);
  ScoreKeeper::getInstance().setScore("cap1gamex", 50);
  EXPECT_THROW(ScoreKeeper::getInstance().getScoresForCap(1, 3), FormatException);
  // A huge stored game number is refused instead of growing the list to that length.
  ScoreKeeper::createInstance("keys3", false);
  ScoreKeeper::getInstance().setScore("cap1game2000000000", 50);
  EXPECT_THROW(ScoreKeeper::getInstance().getScoresForCap(1, 3), ArgumentOutOfRangeException);
}

TEST(ScoreKeeper, ClearedScoresStayClearedAfterARestart) {
  Harness h;
  ScoreKeeper::createInstance("child1", true);
  ScoreKeeper::getInstance().setScore("cap1game1", 75);
  h.Restart();
  ScoreKeeper::createInstance("child1", true);
  // The 75 can only come from the saved document, as nothing has been stored since the restart.
  EXPECT_EQ(ScoreKeeper::getInstance().getScore("cap1game1"), 75.0f);
  ScoreKeeper::getInstance().ClearSavedData();
  EXPECT_EQ(ScoreKeeper::getInstance().getScore("cap1game1"), 0.0f);
  // Clearing removes the scores but the document still names its profile.
  EXPECT_EQ(ScoreKeeper::getInstance().saveFile()["profile"].AsString(), "child1");
  h.Restart();
  ScoreKeeper::createInstance("child1", true);
  // Reading 0 after a second restart shows that the clearing reached the disk and not just the
  // memory.
  EXPECT_EQ(ScoreKeeper::getInstance().getScore("cap1game1"), 0.0f);
  // A valid name keeps its file: the document's name plus the layer's ".sav".
  EXPECT_TRUE(std::filesystem::exists(h.dataDir() / "child1_points.sav.sav"));
}

TEST(ScoreKeeper, SceneNamesAreBuiltAndTakenApart) {
  DefaultSceneNameHandler n;
  EXPECT_EQ(n.contruct(2, 3), "cap2game3");
  EXPECT_EQ(n.parse("cap2game3"), (std::array<std::int32_t, 2>{2, 3}));
  // Both numbers may have more than one digit, so parsing cannot rely on fixed positions.
  EXPECT_EQ(n.parse("cap10game12"), (std::array<std::int32_t, 2>{10, 12}));
  // A missing game part and a chapter that is no number give the same kind of error.
  EXPECT_THROW(n.parse("cap2"), FormatException);
  EXPECT_THROW(n.parse("capxgame1"), FormatException);
}

TEST(ScoreKeeper, ItMustBeMadeFirstAndItsProfileNameMustBeOneFileName) {
  Harness h;
  try {
    ScoreKeeper::getInstance();
    // Reached only if getInstance() returns. The try block is used because EXPECT_THROW would
    // check the type but not the message.
    ADD_FAILURE() << "nothing thrown";
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "ScoreKeeper not initalized!");
  }
  // The last name is given its length of 3, because building it from the literal alone would stop
  // at the zero byte and leave "a", a valid name.
  for (const std::string& bad : {std::string(""), std::string("."), std::string(".."), std::string("../x"), std::string("a/b"),
                                std::string("a\\b"), std::string("c:x"), std::string("a\nb"), std::string("a\0b", 3)}) {
    try {
      ScoreKeeper::createInstance(bad, true);
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const ArgumentException& e) {
      EXPECT_EQ(e.paramName(), "profileName") << bad;
    }
  }
  // A refused name must leave no half-made keeper behind.
  EXPECT_FALSE(ScoreKeeper::HasInstance());
  ScoreKeeper::createInstance("Ana Maria-2", true);
  EXPECT_TRUE(ScoreKeeper::HasInstance());
  ScoreKeeper::CleanUp();
  EXPECT_FALSE(ScoreKeeper::HasInstance());
}

}  // namespace
