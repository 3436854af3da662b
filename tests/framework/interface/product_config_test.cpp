// The product configuration's save-document key: named by the content check, logged at start
// without stopping the rest of the configuration.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"
#include "engine/testing/harness.h"
#include "framework/data/crypto.h"
#include "framework/interface/product_config.h"
#include "framework/sound/sound_manager.h"

using namespace engine;
using KivUtils::Interface::ProductConfig;

namespace {

// Feeds small configuration documents to SceneLoader::Build and checks how their problems come
// out. With checkOnly set, problems are returned in a list; in a normal run a bad key leaves that
// list empty and shows up as an error in the log. ConfigObject builds the document and KeyCases
// supplies the keys to both key tests, so the two ways of reporting are held to the same wording.
constexpr int kError = static_cast<int>(LogType::Error);

// Wraps the key in an array holding one object with one component. The chapters test relies on
// this shape when it adds its field at objects[0]["components"][0].
Json ConfigObject(const std::string& key) {
  return Json::array({{{"name", "CONFIG"},
                       {"components", Json::array({{{"type", "ProductConfig"}, {"VERSION_STRING", "1.0"}, {"saveDocumentKey", key}}})}}});
}

struct KeyCase {
  const char* name;
  std::string key;
  const char* problem;  // "" for a key that is good
};

// The non-ASCII literal is split because a hex escape takes in every hex digit after it: \x9b
// written directly before "el" would swallow the e. The weak key has eight bytes below 128, so it
// passes the length and ASCII rule and reaches the weak-key check.
const std::vector<KeyCase>& KeyCases() {
  static const std::vector<KeyCase> cases = {
      {"too short", "short", "The document key must be exactly 8 ASCII characters."},
      {"too long", "Rv5ta!0kX", "The document key must be exactly 8 ASCII characters."},
      {"not ASCII", "c\xc4\x83" "lu\xc8\x9b" "el", "The document key must be exactly 8 ASCII characters."},
      {"weak", std::string(8, '\x01'), "The document key is a weak DES key."},
      {"good", "Kv8#pQ2z", ""},
      {"none", "", ""},
  };
  return cases;
}

TEST(ProductConfigKey, TheContentCheckNamesABadKey) {
  for (const KeyCase& c : KeyCases()) {
    SCOPED_TRACE(c.name);
    Harness h;
    std::vector<ContentProblem> problems;
    SceneLoader::Options o;
    o.scene = SceneManager::GetActiveScene();
    o.checkOnly = true;
    SceneLoader::Build(ConfigObject(c.key), "scenes/Start.json", o, problems);
    // Reads the first character: an empty string starts with its terminator, 0, which marks a case
    // without a problem.
    if (!*c.problem) {
      EXPECT_TRUE(problems.empty());
      continue;
    }
    // ASSERT leaves the whole test at once, so problems[0] is not read from an empty list; the
    // remaining cases are then skipped.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].ToString(),
              std::string("scenes/Start.json: object \"CONFIG\", component ProductConfig, field \"saveDocumentKey\": ") + c.problem);
    // Searching for an empty string succeeds at position 0 in any text, so an empty key would look
    // as if it had been shown.
    if (!c.key.empty()) {
      EXPECT_EQ(problems[0].ToString().find(c.key), std::string::npos);  // the key is never shown
    }
  }
}

// What a run would meet and the check must list: an action naming a game scene that is not there.
TEST(ProductConfigCheck, TheContentCheckListsWhatARunWouldMiss) {
  struct Case {
    const char* what;
    Json action;
    const char* problem;  // "" when there is none
  };
  const Case cases[] = {
      {"a game action whose scene is missing", {{"type", "GAME"}, {"subType", "NONE"}, {"target", "cap9game9"}},
       "no scene named \"cap9game9\" for the game action"},
      {"a jumper to a missing scene", {{"type", "JUMPER"}, {"subType", "NON_VISUAL"}, {"target", "Nowhere"}},
       "no scene named \"Nowhere\" for the game action"},
      {"a game action whose scene is there", {{"type", "GAME"}, {"subType", "NONE"}, {"target", "Alpha"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    Json objects = ConfigObject("");
    // The action is placed in a single chapter's elements. The empty key given above is a good
    // case, so it adds no problem of its own.
    objects[0]["components"][0]["chapters"] = Json::array({{{"elements", Json::array({c.action})}}});
    std::vector<ContentProblem> problems;
    SceneLoader::Options o;
    o.scene = SceneManager::GetActiveScene();
    o.checkOnly = true;
    SceneLoader::Build(objects, "scenes/Start.json", o, problems);
    std::string all;
    for (const auto& p : problems) all += p.ToString() + "\n";
    if (!*c.problem) {
      EXPECT_TRUE(problems.empty()) << all;
      continue;
    }
    // A bad action only has to be among the listed problems, while a good one needs an empty list;
    // the joined text is printed when either fails.
    EXPECT_NE(all.find(c.problem), std::string::npos) << all;
  }
}

TEST(ProductConfigKey, ABadKeyIsLoggedAndTheRestOfTheConfigurationStillRuns) {
  for (const KeyCase& c : KeyCases()) {
    SCOPED_TRACE(c.name);
    Harness h;
    std::vector<ContentProblem> problems;
    SceneLoader::Options o;
    o.scene = SceneManager::GetActiveScene();
    SceneLoader::Build(ConfigObject(c.key), "scenes/Start.json", o, problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_NE(ProductConfig::getInstance(), nullptr);
    // Counting by the prefix alone and then by the full sentence shows that the one error logged
    // is the expected one.
    const int errors = h.CountLogs("ProductConfig.saveDocumentKey: ", kError);
    if (*c.problem) {
      EXPECT_EQ(errors, 1);
      EXPECT_EQ(h.CountLogs(std::string("ProductConfig.saveDocumentKey: ") + c.problem + " Save documents use the demo product's key.",
                            kError),
                1);
      // The cases that get here have a non-empty key, so a match would mean the key itself was
      // written to the log.
      for (const auto& entry : h.logs()) EXPECT_EQ(entry.message.find(c.key), std::string::npos);
    } else {
      EXPECT_EQ(errors, 0);
    }
    // The sound side was wired all the same: a new manager gets the stored volumes and the mixer.
    auto* m = KivUtils::Sound::SoundManager::getInstance();
    // The manager has to be asked for before counting, because this message belongs to its
    // creation.
    EXPECT_EQ(h.CountLogs("Sound Manager recreated aplying volume!"), 1);
    EXPECT_FLOAT_EQ(m->getLayerByName(KivUtils::Sound::SoundManager::SFX)->Volume(), 0.7f);
    EXPECT_NE(KivUtils::Sound::SoundManager::mixer(), nullptr);
  }
}

}  // namespace
