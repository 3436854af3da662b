// The settings object on a real settings document: defaults, migration, validation, events,
// restarts and what the start-up applies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "framework/data/crypto.h"
#include "framework/data/io/file_text.h"
#include "framework/data/save_data_manager.h"
#include "framework/data/settings_factory.h"
#include "framework/data/settings_startup.h"
#include "framework/interface/product_config.h"
#include "data_test_util.h"

namespace fs = std::filesystem;
using namespace KivUtils::Data;
using KivUtils::Interface::Data::SaveDataManager;
using KivUtils::Interface::Data::SettingsStartup;
using engine::testing::Harness;

namespace {

// Eight ASCII characters, as DocumentKey demands. StoreDocument, the settings object and
// StoredText must all share this key, or one could not decrypt what another wrote.
constexpr const char* kTestKey = "TestKey1";
// CountLogs takes the log type as an int; passing this one limits the count to warnings.
constexpr int kWarning = static_cast<int>(engine::LogType::Warning);

std::shared_ptr<const Crypto> TestCipher() { return std::make_shared<Crypto>(DocumentKey(kTestKey)); }

// Sets the folder, document name and cipher that the settings object opens. Call it before
// getInstance() first opens the document, and again after h.Restart(), as the restart tests do.
void UseTestStorage() { SaveDataManager::SetStorage({"RevistaTest", "settings", TestCipher()}); }

// Decrypts the file copy, not the preferences copy or the document in memory, so an assertion on
// the result shows what has reached the disk. The name is given without ".sav".
std::string StoredText(const Harness& h, const std::string& name = "settings") {
  return Crypto(DocumentKey(kTestKey)).Decrypt(IO::ReadWholeFile(h.dataDir() / (name + ".sav")));
}

// Writes a document as an older build would have left it.
void StoreDocument(const Document& d) {
  // The first true forces a new document: stored copies are ignored and d goes in whole as the
  // defaults. The constructor itself flushes, so both layers hold d by the time this temporary is
  // gone.
  SaveFile f("RevistaTest", "settings", true, d, false, TestCipher());
}

using datatest::MessageOf;

// The harness is a member, so it exists before SetUp sets the storage, and each test gets a new
// one with no stored document. Tests that need a new harness for each case use plain TEST and make
// their own inside the loop.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { UseTestStorage(); }
  Harness h;
};

}  // namespace

TEST_F(SettingsTest, FirstRunWritesTheSixteenDefaults) {
  SaveDataManager* m = SaveDataManager::getInstance();
  EXPECT_EQ(SaveDataManager::getInstance(), m);
  EXPECT_TRUE(m->saveFile().IsNewSaveFile());
  // Compared as one string, so the order of the keys and the text form of each value count too:
  // the number 2 is stored as "2" and a bool as "false". A new default changes both this text and
  // the count of 16 below.
  const std::string expected =
      R"({"RESOLUTION":"1920x1080", "BACKGROUND_VOLUME":"0.126", "SFX_VOLUME":"0.7", "VOICE_VOLUME":"1", )"
      R"("MOVIE_VOLUME":"1", "QUALITY":"2", "PLAYED_INTRO":"false", "GGS_ASK_STATE":"true", "GGS_AUTO_LOGIN":"true", )"
      R"("VERSION":"11", "PROMPT_FOR_UPDATE":"true", "ACCEPTED_PRIVACY_POLICY":"false", "OFFLINE_VIDEO":"false", )"
      R"("MOBILE_VIDEO_LOAD_MODE":"0", "ANDROID_VIDEO_API":"0", "WINDOWS_VIDEO_API":"FORCE_MF_HW"})";
  EXPECT_EQ(StoredText(h), expected);
  EXPECT_EQ(m->saveFile().Flags()->size(), 16u);
  // A new document already carries version 11, so the upgrade has nothing to do and must not log.
  EXPECT_EQ(h.CountLogs("Performed SaveFileUpdate"), 0);

  EXPECT_FLOAT_EQ(m->backgroundVolume(), 0.126f);
  EXPECT_FLOAT_EQ(m->sfxVolume(), 0.7f);
  EXPECT_EQ(m->voiceVolume(), 1.0f);
  EXPECT_EQ(m->MovieVolume(), 1.0f);
  EXPECT_EQ(m->QualityLevel(), 2);
  EXPECT_EQ(m->QualityLevelName(), "High");
  EXPECT_FALSE(m->playedIntro());
  EXPECT_FALSE(m->OfflineVideoStorage());
  EXPECT_TRUE(m->GGSAskState());
  EXPECT_TRUE(m->GGSAutoLogin());
  EXPECT_FALSE(m->AcceptedPrivacyPolicy());
  EXPECT_EQ(m->MobileVideoLoadMode(), 0);
  EXPECT_EQ(m->AndroidVideoAPI(), AndroidVideoAPI::EXO_PLAYER);
  EXPECT_EQ(m->WindowsVideoAPI(), WindowsVideoAPI::FORCE_MF_HW);
  EXPECT_EQ(m->resolution(), (KivUtils::Common::Resolution{1920, 1080}));
  EXPECT_TRUE(m->isFullScreen());
  // Full screen has no key among the sixteen above. The setter changes only the running object,
  // and the value is back to true after a restart.
  m->isFullScreen(false);
  EXPECT_FALSE(m->isFullScreen());
}

// SetUp has already chosen the name "settings", so finding kivsettings.sav shows that the
// component's fields replaced the earlier storage.
TEST_F(SettingsTest, TheProductConfigurationNamesTheDocument) {
  // Built as the first scene builds it: the fields are read before the create hands them on.
  std::vector<engine::ContentProblem> problems;
  engine::SceneLoader::Options o;
  o.scene = engine::SceneManager::GetActiveScene();
  // The scene must be built before getInstance(), because the document is opened under whatever
  // names are set at that moment.
  engine::SceneLoader::Build(engine::Json::parse(R"([{"name": "CONFIG_DEBUG", "components": [{"type": "ProductConfig",
      "SAVEFILE_FOLDER_NAME": "RevistaKiv", "SETTINGS_FILE_NAME": "kivsettings"}]}])"),
                             "scenes/Start.json", o, problems);
  EXPECT_TRUE(problems.empty());
  // Called only for its effect: opening the missing document creates it in both layers. The file
  // and the preferences key both take the document's name; the folder name appears in neither.
  SaveDataManager::getInstance();
  EXPECT_TRUE(fs::exists(h.dataDir() / "kivsettings.sav"));
  EXPECT_TRUE(engine::Prefs::HasKey("kivsettings"));
}

// Each case stores an old document, opens the settings on it and compares chosen keys afterwards.
// The stored version decides how much is reset: a recent document keeps its values, one without a
// version loses the most.
TEST(Settings, OlderDocumentsAreMigrated) {
  struct Case {
    const char* name;
    Document stored;
    std::vector<std::pair<const char*, const char*>> expected;
  };
  // In the first case the old playback key's "1" overwrites the load mode's "0", and the old key
  // stays. Without that key the load mode keeps its own "1". With no version, a stored
  // OFFLINE_VIDEO of "true" goes back to "false", while version 4 keeps it and resets only the
  // privacy consent, from "true" to "false".
  const std::vector<Case> cases = {
      {"version 9 with the old key", {{"VERSION", "9"}, {"MOBILE_VIDEO_LOAD_MODE", "0"}, {"MOBILE_VIDEO_PLAYBACK_MODE", "1"}},
       {{"MOBILE_VIDEO_LOAD_MODE", "1"}, {"MOBILE_VIDEO_PLAYBACK_MODE", "1"}, {"VERSION", "11"}}},
      {"version 9 without it", {{"VERSION", "9"}, {"MOBILE_VIDEO_LOAD_MODE", "1"}}, {{"MOBILE_VIDEO_LOAD_MODE", "1"}, {"VERSION", "11"}}},
      {"no version", {{"OFFLINE_VIDEO", "true"}, {"GGS_ASK_STATE", "false"}, {"MOBILE_VIDEO_LOAD_MODE", "1"}},
       {{"OFFLINE_VIDEO", "false"}, {"GGS_ASK_STATE", "true"}, {"GGS_AUTO_LOGIN", "true"}, {"PROMPT_FOR_UPDATE", "true"},
        {"ACCEPTED_PRIVACY_POLICY", "false"}, {"MOBILE_VIDEO_LOAD_MODE", "0"}, {"VERSION", "11"}}},
      {"version 4", {{"VERSION", "4"}, {"OFFLINE_VIDEO", "true"}, {"GGS_ASK_STATE", "false"}, {"ACCEPTED_PRIVACY_POLICY", "true"}},
       {{"OFFLINE_VIDEO", "true"}, {"GGS_ASK_STATE", "false"}, {"PROMPT_FOR_UPDATE", "true"}, {"ACCEPTED_PRIVACY_POLICY", "false"},
        {"MOBILE_VIDEO_LOAD_MODE", "0"}, {"VERSION", "11"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each case; otherwise the settings object and document of the case before
    // would still be in place.
    Harness fresh;
    UseTestStorage();
    // Has to come before getInstance(), which reads the document when it opens it. IsNewSaveFile()
    // being false below confirms that this copy was found.
    StoreDocument(c.stored);
    SaveDataManager* m = SaveDataManager::getInstance();
    EXPECT_FALSE(m->saveFile().IsNewSaveFile());
    // One line for the whole upgrade, even for the document without a version, which has the
    // furthest to go.
    EXPECT_EQ(fresh.CountLogs("Performed SaveFileUpdate"), 1);
    for (const auto& [key, value] : c.expected) EXPECT_EQ(m->saveFile()[key].AsString(), value) << key;
    // It was stored, too.
    EXPECT_NE(StoredText(fresh).find(R"("VERSION":"11")"), std::string::npos);
  }
  // The version alone triggers the upgrade: this document lacks most keys, but as it says 11 it is
  // left as it is.
  Harness current;
  UseTestStorage();
  StoreDocument({{"VERSION", "11"}, {"SFX_VOLUME", "0.5"}});
  SaveDataManager::getInstance();
  EXPECT_EQ(current.CountLogs("Performed SaveFileUpdate"), 0);
}

// Events are counted along with the values, because a refused value must be neither stored nor
// announced.
TEST_F(SettingsTest, EveryAccessorChecksItsRange) {
  SaveDataManager* m = SaveDataManager::getInstance();
  std::vector<SettingsType> events;
  m->SettingsChanged().Add([&](SettingsType t) { events.push_back(t); });

  // Getter and setter share one name in the settings object, so a pair of lambdas tells them apart
  // and lets one loop check all four volumes.
  struct Volume {
    SettingsType type;
    std::function<void(float)> set;
    std::function<float()> get;
  };
  const std::vector<Volume> volumes = {
      {SettingsType::BACKGROUND_VOLUME, [&](float v) { m->backgroundVolume(v); }, [&] { return m->backgroundVolume(); }},
      {SettingsType::SFX_VOLUME, [&](float v) { m->sfxVolume(v); }, [&] { return m->sfxVolume(); }},
      {SettingsType::VOICE_VOLUME, [&](float v) { m->voiceVolume(v); }, [&] { return m->voiceVolume(); }},
      {SettingsType::MOVIE_VOLUME, [&](float v) { m->MovieVolume(v); }, [&] { return m->MovieVolume(); }},
  };
  for (const Volume& v : volumes) {
    SCOPED_TRACE(std::string(SettingsTypeName(v.type)));
    events.clear();
    // Both ends of the range are valid, and each accepted call raises one event.
    v.set(1.0f);
    v.set(0.0f);
    EXPECT_EQ(events, (std::vector<SettingsType>{v.type, v.type}));
    // The last good value, which every refused call below must leave in place. 0.25 has an exact
    // binary form, so it can be compared with ==.
    v.set(0.25f);
    // NaN needs its own case: it compares false with both bounds, so a check written as "below 0
    // or above 1" would let it through.
    for (float bad : {1.0001f, -0.0001f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
      EXPECT_EQ(MessageOf([&] { v.set(bad); }), "Invalid value, must be between 0f and 1f!") << bad;
      EXPECT_THROW(v.set(bad), engine::ArgumentException);
    }
    EXPECT_EQ(v.get(), 0.25f);
    // Three events for 1, 0 and 0.25. The eight refused calls, two for each bad value, added none.
    EXPECT_EQ(events.size(), 3u);
  }

  // The fixture has three quality levels.
  for (int bad : {3, -1, 100}) EXPECT_EQ(MessageOf([&] { m->QualityLevel(bad); }), "Invalid value, must be between 0 and 3!");
  // With three levels the valid indexes are 0 to 2, so this is the lowest one allowed.
  m->QualityLevel(0);
  EXPECT_EQ(m->QualityLevel(), 0);
  EXPECT_EQ(m->QualityLevelName(), "Low");
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);  // switching is the caller's
}

TEST_F(SettingsTest, ChangesAreAnnouncedAfterTheyAreStored) {
  SaveDataManager* m = SaveDataManager::getInstance();
  std::vector<SettingsType> events;
  std::string storedAtEvent;
  // The listener reads the file from inside the event. It finds the new value only if the setter
  // stores and flushes before it announces; a listener that reloads the document relies on that
  // order.
  m->SettingsChanged().Add([&](SettingsType t) {
    events.push_back(t);
    storedAtEvent = StoredText(h);
  });

  m->sfxVolume(0.3f);
  // Checked before the next setter runs, since every event overwrites storedAtEvent.
  EXPECT_NE(storedAtEvent.find(R"("SFX_VOLUME":"0.3")"), std::string::npos);
  m->backgroundVolume(0.2f);
  m->voiceVolume(0.9f);
  m->MovieVolume(0.5f);

  m->playedIntro(false);  // unchanged, announced all the same
  m->OfflineVideoStorage(true);
  m->GGSAskState(false);
  m->GGSAutoLogin(false);
  m->AcceptedPrivacyPolicy(true);
  m->MobileVideoLoadMode(1);
  m->WindowsVideoAPI(WindowsVideoAPI::FORCE_DIRECTSHOW_HW);
  m->resolution({1024, 768});
  m->QualityLevel(1);
  // Exactly one event for each of the thirteen calls, in call order, including the playedIntro
  // call that changed nothing.
  EXPECT_EQ(events, (std::vector<SettingsType>{SettingsType::SFX_VOLUME, SettingsType::BACKGROUND_VOLUME, SettingsType::VOICE_VOLUME,
                                               SettingsType::MOVIE_VOLUME, SettingsType::PLAYED_INTRO, SettingsType::OFFLINE_VIDEO,
                                               SettingsType::GGS_ASK_STATE, SettingsType::GGS_AUTO_LOGIN,
                                               SettingsType::ACCEPTED_PRIVACY_POLICY, SettingsType::MOBILE_VIDEO_LOAD_MODE,
                                               SettingsType::WINDOWS_VIDEO_API, SettingsType::RESOLUTION, SettingsType::QUALITY}));
  // The Windows back-end is stored by its name, whereas the Android one is stored as a number.
  EXPECT_NE(StoredText(h).find(R"("WINDOWS_VIDEO_API":"FORCE_DIRECTSHOW_HW")"), std::string::npos);

  // The Android back-end is stored only when it changes.
  events.clear();
  // Drops the flush lines of the setters above, so the count below covers the next call alone.
  h.ClearLogs();
  m->AndroidVideoAPI(AndroidVideoAPI::EXO_PLAYER);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(h.CountLogs("Flushing save file"), 0);
  m->AndroidVideoAPI(AndroidVideoAPI::MEDIA_PLAYER);
  EXPECT_EQ(events, std::vector<SettingsType>{SettingsType::ANDROID_VIDEO_API});
  EXPECT_EQ(m->AndroidVideoAPI(), AndroidVideoAPI::MEDIA_PLAYER);

  // Removes the listener added above. The setter after it still works, but there is nobody left to
  // tell.
  m->resetSettingsChangedEvent();
  events.clear();
  m->sfxVolume(0.4f);
  EXPECT_TRUE(events.empty());
}

TEST_F(SettingsTest, ValuesSurviveARestart) {
  {
    SaveDataManager* m = SaveDataManager::getInstance();
    m->sfxVolume(0.3f);
    m->backgroundVolume(0.05f);
    m->QualityLevel(1);
    m->OfflineVideoStorage(true);
    m->MobileVideoLoadMode(1);
    m->AndroidVideoAPI(AndroidVideoAPI::MEDIA_PLAYER);
    m->WindowsVideoAPI(WindowsVideoAPI::FORCE_MF_NO_HW);
    m->resolution({1024, 768});
    m->SetCustom("child", std::string("Ana"));
  }
  // The block above keeps the old pointer out of reach, because the restart ends the object it
  // pointed to. The storage has to be set again before the document is reopened.
  h.Restart();
  UseTestStorage();
  SaveDataManager* m = SaveDataManager::getInstance();
  EXPECT_FALSE(m->saveFile().IsNewSaveFile());
  // Exact equality holds because the stored text leads back to the same float: 0.3f is written as
  // "0.3", which parses to 0.3f again.
  EXPECT_EQ(m->sfxVolume(), 0.3f);
  EXPECT_EQ(m->backgroundVolume(), 0.05f);
  EXPECT_EQ(m->QualityLevel(), 1);
  EXPECT_TRUE(m->OfflineVideoStorage());
  EXPECT_EQ(m->MobileVideoLoadMode(), 1);
  EXPECT_EQ(m->AndroidVideoAPI(), AndroidVideoAPI::MEDIA_PLAYER);
  EXPECT_EQ(m->WindowsVideoAPI(), WindowsVideoAPI::FORCE_MF_NO_HW);
  EXPECT_EQ(m->resolution(), (KivUtils::Common::Resolution{1024, 768}));
  std::string child;
  // Custom flags live in the same document as the settings, so they come back with it.
  EXPECT_TRUE(m->GetCustom("child", child));
  EXPECT_EQ(child, "Ana");
  EXPECT_TRUE(m->isFullScreen());  // not stored
}

TEST_F(SettingsTest, ForeignValuesAreAnsweredWithDefaultsAtStart) {
  // Version 11 keeps the upgrade from running, so the foreign values reach the getters just as
  // they were stored.
  StoreDocument({{"VERSION", "11"}, {"QUALITY", "7"}, {"ANDROID_VIDEO_API", "5"}, {"WINDOWS_VIDEO_API", "BOGUS"},
                 {"RESOLUTION", "wide"}, {"SFX_VOLUME", "loud"}});
  SaveDataManager* m = SaveDataManager::getInstance();
  EXPECT_EQ(m->QualityLevel(), 2);
  EXPECT_EQ(h.CountLogs("Stored quality level 7 is out of range, using 2.", kWarning), 1);
  EXPECT_EQ(m->QualityLevelName(), "High");
  EXPECT_EQ(m->AndroidVideoAPI(), AndroidVideoAPI::EXO_PLAYER);
  EXPECT_EQ(h.CountLogs("Stored Android video API 5 is unknown", kWarning), 1);
  EXPECT_EQ(m->WindowsVideoAPI(), WindowsVideoAPI::FORCE_MF_HW);
  EXPECT_EQ(h.CountLogs("Stored Windows video API \"BOGUS\" is unknown", kWarning), 1);
  // A text that is no number must not read as 0, which would be a valid volume and mute the
  // effects; the default is given instead.
  EXPECT_EQ(m->sfxVolume(), 0.7f);
  // A stored resolution that is no resolution reads as the screen's, like the other tampered values.
  EXPECT_NO_THROW(m->resolution());
  EXPECT_EQ(h.CountLogs("The stored resolution is not valid; using the current one.", kWarning), 1);
  // False means nothing was switched: the stored 7 is answered as 2, and the engine is already at
  // level 2.
  EXPECT_FALSE(SettingsStartup::ApplyQualityLevel());
}

TEST_F(SettingsTest, CustomFlags) {
  SaveDataManager* m = SaveDataManager::getInstance();
  int events = 0;
  m->SettingsChanged().Add([&](SettingsType) { ++events; });
  EXPECT_EQ(MessageOf([&] { m->SetCustom("VERSION", std::int32_t{1}); }),
            "Invalid custom flag name, cannot be the same as a flag name defined in SettingsType!");
  // A name made of digits is refused whatever the value's type.
  EXPECT_EQ(MessageOf([&] { m->SetCustom("42", std::int32_t{1}); }), "Custom flag name cannot be number.");
  // 0.5 is a double and is refused, while the float 1.5f further down is accepted.
  EXPECT_EQ(MessageOf([&] { m->SetCustom("ratio", 0.5); }), "Invalid type for custom flag, it can be string, int, bool or float!");
  // Reserved names are compared with case, so "version" is allowed and is stored next to
  // "VERSION".
  EXPECT_EQ(MessageOf([&] { m->SetCustom("version", std::int32_t{3}); }), "(nothing thrown)");

  m->SetCustom("name", std::string("Ioana"));
  m->SetCustom("city", "Cluj");
  m->SetCustom("stars", std::int32_t{12});
  m->SetCustom("sound", true);
  m->SetCustom("speed", 1.5f);
  // Events carry a SettingsType, which a custom flag does not have, so none of these calls raises
  // one.
  EXPECT_EQ(events, 0);
  // Flags are stored as text in the order they were set, "version" first. The closing brace in the
  // expected text shows that they come last in the document.
  EXPECT_NE(StoredText(h).find(R"("version":"3", "name":"Ioana", "city":"Cluj", "stars":"12", "sound":"true", "speed":"1.5"})"),
            std::string::npos);

  std::string s;
  std::int32_t i = -1;
  bool b = false;
  float f = 0;
  EXPECT_TRUE(m->GetCustom("name", s));
  EXPECT_EQ(s, "Ioana");
  EXPECT_TRUE(m->GetCustom("stars", i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(m->GetCustom("sound", b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(m->GetCustom("speed", f));
  EXPECT_EQ(f, 1.5f);

  h.ClearLogs();
  // The variable still holds 12 from the read above, so the 0 shows that a miss overwrites the
  // caller's variable instead of leaving it alone.
  EXPECT_FALSE(m->GetCustom("missing", i));
  EXPECT_EQ(i, 0);
  s = "left over";
  EXPECT_FALSE(m->GetCustom("missing", s));
  EXPECT_EQ(s, "");
  EXPECT_EQ(h.CountLogs("Custom flag was not defined, returning null/0/false", kWarning), 2);
  double d = 0;
  // The flag exists, so it is the type of the output variable that is refused here: a double
  // throws, where a missing flag only returns false.
  EXPECT_EQ(MessageOf([&] { m->GetCustom("speed", d); }), "Invalid type for custom flag, it can be string, int, bool or float!");
  static_assert(SaveDataManager::CheckType<float>() && !SaveDataManager::CheckType<double>());
}

TEST_F(SettingsTest, TheSettingsReferenceIsSetOnce) {
  EXPECT_EQ(SettingsFactory::Settings(), nullptr);
  SaveDataManager& m = SettingsStartup::MakeSettingsCurrent();
  EXPECT_EQ(SettingsFactory::Settings(), &m);
  // The second call throws even though it passes the very object already set, and the reference
  // stays as it was.
  EXPECT_EQ(MessageOf([] { SettingsFactory::SetSettingsReference(SaveDataManager::getInstance()); }), "Settings reference already set!");
  EXPECT_EQ(SettingsFactory::Settings(), &m);
}

TEST_F(SettingsTest, StartUpAppliesStoredQualityAndVolumes) {
  {
    SaveDataManager* m = SaveDataManager::getInstance();
    m->QualityLevel(0);
    m->backgroundVolume(0.1f);
    m->sfxVolume(0.2f);
    m->voiceVolume(0.8f);
  }
  h.Restart();
  UseTestStorage();
  SettingsStartup::MakeSettingsCurrent();
  // The restart puts the engine back at level 2 although 0 is stored. Opening the settings does
  // not switch it; ApplyQualityLevel() does.
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
  EXPECT_TRUE(SettingsStartup::ApplyQualityLevel());
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
  // The result tells whether the level changed, so a second call returns false.
  EXPECT_FALSE(SettingsStartup::ApplyQualityLevel());
  // The volumes reach the sound layers through the sound side's binding (tests/framework/sound).
  EXPECT_FLOAT_EQ(SettingsStartup::Current().sfxVolume(), 0.2f);
}

TEST(Settings, TamperedStoredValuesReadAsTheirDefaultsWithAWarning) {
  struct Case {
    const char* key;
    const char* stored;
    // Volumes, levels and enums are all returned as double, so one table and one comparison serve
    // every getter.
    std::function<double(SaveDataManager&)> read;
    double expected;
    const char* warning;  // "" when the stored value is good
  };
  auto bg = [](SaveDataManager& m) { return double(m.backgroundVolume()); };
  auto sfx = [](SaveDataManager& m) { return double(m.sfxVolume()); };
  auto voice = [](SaveDataManager& m) { return double(m.voiceVolume()); };
  auto movie = [](SaveDataManager& m) { return double(m.MovieVolume()); };
  auto quality = [](SaveDataManager& m) { return double(m.QualityLevel()); };
  auto mode = [](SaveDataManager& m) { return double(m.MobileVideoLoadMode()); };
  auto android = [](SaveDataManager& m) { return double(static_cast<int>(m.AndroidVideoAPI())); };
  // The text itself is checked, not just the number it converts to: "1.5" is refused as a load
  // mode and not cut to 1, and "nan" gives the default instead of the 0 a plain document read
  // gives. An empty value leaves two spaces in its warning.
  const std::vector<Case> cases = {
      {"BACKGROUND_VOLUME", "1e30", bg, 0.126f, "Stored BACKGROUND_VOLUME 1e30 is out of range, using 0.126."},
      {"SFX_VOLUME", "-0.5", sfx, 0.7f, "Stored SFX_VOLUME -0.5 is out of range, using 0.7."},
      {"SFX_VOLUME", "loud", sfx, 0.7f, "Stored SFX_VOLUME loud is out of range, using 0.7."},
      {"VOICE_VOLUME", "nan", voice, 1.0, "Stored VOICE_VOLUME nan is out of range, using 1."},
      {"VOICE_VOLUME", "inf", voice, 1.0, "Stored VOICE_VOLUME inf is out of range, using 1."},
      {"MOVIE_VOLUME", "1.0001", movie, 1.0, "Stored MOVIE_VOLUME 1.0001 is out of range, using 1."},
      {"MOVIE_VOLUME", "", movie, 1.0, "Stored MOVIE_VOLUME  is out of range, using 1."},
      {"QUALITY", "high", quality, 2, "Stored quality level high is out of range, using 2."},
      {"QUALITY", "-1", quality, 2, "Stored quality level -1 is out of range, using 2."},
      {"MOBILE_VIDEO_LOAD_MODE", "7", mode, 0, "Stored MOBILE_VIDEO_LOAD_MODE 7 is out of range, using 0."},
      {"MOBILE_VIDEO_LOAD_MODE", "1.5", mode, 0, "Stored MOBILE_VIDEO_LOAD_MODE 1.5 is out of range, using 0."},
      {"ANDROID_VIDEO_API", "exo", android, 0, "Stored Android video API exo is unknown, using EXO_PLAYER."},
      // Good values read as stored, without a word.
      {"SFX_VOLUME", "0.25", sfx, 0.25f, ""},
      {"BACKGROUND_VOLUME", "0", bg, 0.0, ""},
      {"QUALITY", "1", quality, 1, ""},
      {"MOBILE_VIDEO_LOAD_MODE", "1", mode, 1, ""},
      {"ANDROID_VIDEO_API", "1", android, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = \"" + c.stored + "\"");
    Harness h;
    UseTestStorage();
    StoreDocument({{"VERSION", "11"}, {c.key, c.stored}});
    SaveDataManager& m = *SaveDataManager::getInstance();
    // Cleared after the document is opened, so the warning counted below comes from this one read.
    h.ClearLogs();
    EXPECT_FLOAT_EQ(static_cast<float>(c.read(m)), static_cast<float>(c.expected));
    if (*c.warning) {
      EXPECT_EQ(h.CountLogs(c.warning, kWarning), 1);
    } else {
      // The common start of these warnings, so one about another setting would be noticed as well.
      EXPECT_EQ(h.CountLogs("Stored ", kWarning), 0);
    }
    // The read changes nothing stored.
    EXPECT_NE(StoredText(h).find(std::string("\"") + c.key + "\":\"" + c.stored + "\""), std::string::npos);
  }
}

TEST_F(SettingsTest, AForeignStoredAndroidVideoApiIsReplacedByAWrite) {
  StoreDocument({{"VERSION", "11"}, {"ANDROID_VIDEO_API", "5"}});
  SaveDataManager* m = SaveDataManager::getInstance();
  std::vector<SettingsType> events;
  m->SettingsChanged().Add([&](SettingsType t) { events.push_back(t); });
  EXPECT_EQ(m->AndroidVideoAPI(), AndroidVideoAPI::EXO_PLAYER);
  // The setter has to compare with what is stored, not with what the getter answers. Both are
  // EXO_PLAYER here, so comparing answers would skip the write and leave the "5" in place for
  // good.
  m->AndroidVideoAPI(AndroidVideoAPI::EXO_PLAYER);
  EXPECT_EQ(events, std::vector<SettingsType>{SettingsType::ANDROID_VIDEO_API});
  EXPECT_NE(StoredText(h).find(R"("ANDROID_VIDEO_API":"0")"), std::string::npos);
  // Removes the warning about "5" and the flush line of the repair, so both counts below start
  // from zero.
  h.ClearLogs();
  EXPECT_EQ(m->AndroidVideoAPI(), AndroidVideoAPI::EXO_PLAYER);
  EXPECT_EQ(h.CountLogs("is unknown", kWarning), 0);
  // Healed: the same value again is no change.
  m->AndroidVideoAPI(AndroidVideoAPI::EXO_PLAYER);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(h.CountLogs("Flushing save file"), 0);
}

// Found by fuzzing the settings read path: a stored resolution that is no resolution no longer throws.
TEST(Settings, AStoredResolutionThatIsNoResolutionReadsAsTheCurrentOne) {
  // In turn: nothing at all, no numbers, no height, no width, and a width too large for a 32-bit
  // int.
  for (const char* stored : {"", "wide", "1920x", "x1080", "99999999999x1"}) {
    SCOPED_TRACE(stored);
    Harness h;
    UseTestStorage();
    StoreDocument({{"VERSION", "11"}, {"RESOLUTION", stored}});
    SaveDataManager* m = SaveDataManager::getInstance();
    // Starts at zero, so the width can match the screen's only if the getter really returned one.
    KivUtils::Common::Resolution r{};
    EXPECT_NO_THROW(r = m->resolution());
    EXPECT_EQ(r.width, m->getActualCurrentResolution().width);
  }
}
