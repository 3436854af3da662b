// Language tables: both tables answer every key, unknown keys warn, texts come back exactly as stored.
#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "framework/interface/language_provider.h"

using namespace KivUtils::Interface;

namespace {

// Looks texts up through getText on both language tables and compares the answers with literal
// strings. The key list comes from LanguageProvider::Keys(), so one loop covers both tables with
// the same keys. Failed lookups are seen through the warnings that the harness counts, which is
// why the tests that count logs create a Harness before the tables.
TEST(LanguageTables, BothTablesAnswerEveryKeyWithTheirOwnText) {
  engine::Harness h;
  RomanianLanguageProvider ro;
  EnglishLanguageProvider en;
  const auto& keys = LanguageProvider::Keys();
  ASSERT_EQ(keys.size(), 33u);
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(ro.getText(key).empty());
    EXPECT_FALSE(en.getText(key).empty());
  }
  // The loop would not notice a table with extra rows: with 34 texts all 33 keys still answer, and
  // only this size check fails.
  EXPECT_EQ(ro.texts().size(), 33u);
  EXPECT_EQ(en.texts().size(), 33u);
  EXPECT_EQ(h.CountLogs("Invalid language label!"), 0);

  // A few rows read as the user sees them (diacritics, quotes, placeholders).
  struct Case {
    const char* key;
    const char* ro;
    const char* en;
  } cases[] = {
      {"MOBILE_VIDEO_PLAYBACK_MODE_FILE", "din fișier", "from file"},
      {"ANDROID_VIDEO_ERROR_ACKNOWLEDGE", "Am înțeles!", "I understand"},
      {"DONT_ASK_AGAIN", "Nu mai afișa acest mesaj!", "Do not show this message again!"},
      {"VIDEO_CEHCK_NOT_RUN", "Vă rugăm să reporniți aplicația pentru a descărca animațiile.",
       "Please restart the app to start downloading the videos."},
      {"UPDATE_NO_DISK_SPACE_ERROR",
       "Nu aveti suficient spatiu pe disc-ul \"{0}\" pentru a descarca actualizarea. Va rugam sa eliberati spatiu si sa "
       "incercati din nou!",
       "There is not enough space on drive \"{0}\" to download the update. Please free up space and try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ro.getText(c.key), c.ro);
    EXPECT_EQ(en.getText(c.key), c.en);
  }
}

TEST(LanguageTables, UnknownKeyWarnsAndGivesEmptyOnEitherTable) {
  engine::Harness h;
  RomanianLanguageProvider ro;
  EnglishLanguageProvider en;
  // The braced list needs one element type, and the two addresses have different pointer types, so
  // both are cast to the interface.
  for (ILanguageTable* t : {static_cast<ILanguageTable*>(&ro), static_cast<ILanguageTable*>(&en)}) {
    // Without clearing, the second table would be charged with the first one's two warnings and
    // the count would be 4.
    h.ClearLogs();
    EXPECT_EQ(t->getText("NO_SUCH_KEY"), "");
    EXPECT_EQ(t->getText(""), "");
    EXPECT_EQ(h.CountLogs("Invalid language label!", static_cast<int>(engine::LogType::Warning)), 2);
  }
}

TEST(LanguageTables, TrailingBlankAndLineBreakAreKept) {
  RomanianLanguageProvider ro;
  EnglishLanguageProvider en;
  EXPECT_EQ(ro.getText("UPDATE_ETA"), "Timp ramas: ");
  EXPECT_EQ(en.getText("UPDATE_ETA"), "Time remaining: ");
  for (const std::string& t : {ro.getText("UPDATE_DOWNLOAD_COMPLETE"), en.getText("UPDATE_DOWNLOAD_COMPLETE")}) {
    const auto at = t.find(". \n");
    ASSERT_NE(at, std::string::npos) << t;
    // The match starts at the full stop, so the blank is at + 1 and the line break at + 2; no
    // earlier line break may exist.
    EXPECT_EQ(t.find('\n'), at + 2);
    // A backslash would mean the break was stored as two characters instead of a real line break.
    EXPECT_EQ(t.find('\\'), std::string::npos);
  }
}

TEST(LanguageTables, TheCurrentTableIsRomanian) {
  EXPECT_EQ(LanguageProvider::currentLanguage().getText("UPDATE_ERROR_TITLE"), "Eroare");
  // The cast gives null for another class, so this pins the table's type and not just one of its
  // texts.
  EXPECT_NE(dynamic_cast<RomanianLanguageProvider*>(&LanguageProvider::currentLanguage()), nullptr);
}

}  // namespace
