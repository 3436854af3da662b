// The product from launch: the first scene, the loading screen, the film scene, the main interface.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/application.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/image.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/loading_screen.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/interface/product_config.h"
#include "framework/video/movie_config.h"
#include "product/startup/services_init.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Interface::ProductConfig;
using KivUtils::Interface::Navigation::Navigator;

namespace {

// Returned by value, so a test can add an overlay or replace the hook without touching the others.
Harness::Options Product() {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  o.beforeBoot = [] { AndroidInit::DisableAnalytcs(); };
  return o;
}

TEST(Startup, ReachesTheFilmSceneBehindTheLoadingScreenAndThenTheMainInterface) {
  Harness h(Product());
  EXPECT_FALSE(Analytics::collectionEnabled());
  EXPECT_EQ(SceneManager::activeSceneName(), "Start");
  ASSERT_NE(ProductConfig::getInstance(), nullptr);
  // Every value is filled in, the three chapters too, and they reach the action list in order.
  EXPECT_EQ(h.CountLogs("The following are/is UNDEFINED"), 0);
  ASSERT_EQ(KivUtils::Interface::InterfacePlayList::ActionList::chapters.size(), 3u);
  EXPECT_EQ(KivUtils::Interface::InterfacePlayList::ActionList::chapters[2]->actions[12].target, "cap3final");
  EXPECT_EQ(h.CountLogs("VERSION:0.1.0"), 1);
  ASSERT_TRUE(h.StepUntil([] { return Navigator::getInstance()->isLoading(); }, 10));
  EXPECT_EQ(h.CountLogs("Client has right version."), 1);
  EXPECT_EQ(h.CountLogs("Loading:VideoPlayer"), 1);
  EXPECT_TRUE(Application::keepScreenOn());
  EXPECT_TRUE(Application::runInBackground());
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 120));
  // The film scene's first frame takes the logo's record and starts opening it, behind the loading screen.
  // The controls a record may ask for are not drawn over that screen meanwhile: the logo asks for none.
  const auto controlsShown = [] {
    std::string shown;
    for (const char* path : {"UI/ControlBar", "UI/EndButtons/Restart", "UI/EndButtons/Continue"})
      if (engine::SceneObject* o = scenetest::Find(path); !o || o->activeInHierarchy()) shown += std::string(path) + " ";
    return shown;
  };
  ASSERT_TRUE(KivUtils::Video::MovieConfig::Exists());
  EXPECT_EQ(controlsShown(), "");
  h.Step();
  EXPECT_FALSE(KivUtils::Video::MovieConfig::Exists());
  EXPECT_EQ(controlsShown(), "");
  // The menu would go on to the introductory film on first use (the menu's own tests show that).
  KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);
  // The film opens as soon as its scene is there, while the loading screen fades out over it.
  const auto filmStart = Time::time();
  ASSERT_TRUE(h.StepUntil([] { return !Navigator::getInstance()->isLoading(); }, 120));
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "Interface"; }, 600));
  EXPECT_GE(Time::time() - filmStart, 3.0f);  // the logo film lasts three seconds
  // The menu, which waits for nothing, is uncovered once it has had its first frame under the screen.
  auto* screen = dynamic_cast<KivUtils::Interface::LoadingScreen*>(Navigator::getInstance()->loadingScreen());
  ASSERT_TRUE(screen && screen->bg);
  Ref<SpriteRenderer> sky(screen->bg.get());
  EXPECT_FLOAT_EQ(sky->color.a, 1.0f);
  h.Step();  // the menu's first frame
  EXPECT_FLOAT_EQ(sky->color.a, 1.0f);
  h.Step();
  EXPECT_LT(sky->color.a, 1.0f);  // the fade-out is under way
  ASSERT_TRUE(h.StepUntil([] { return !Navigator::getInstance()->isLoading(); }, 120));
  EXPECT_NE(ProductConfig::getInstance(), nullptr);  // it survives scene changes
  EXPECT_EQ(Navigator::getInstance()->previouseScene(), "VideoPlayer");
  EXPECT_EQ(h.CountLogs("Error playing video"), 0);  // the logo film played to its end
}

TEST(Startup, AServicesCoreThatCannotStartIsReportedOnceAndStartUpGoesOn) {
  Harness::Options o = Product();
  // This replaces the whole hook from Product, so switching analytics off has to be repeated here.
  o.beforeBoot = [] {
    AndroidInit::DisableAnalytcs();
    OnlineServices::SetStartFailure("The services core is not available");
  };
  Harness h(o);
  ASSERT_TRUE(h.StepUntil([] { return Navigator::getInstance()->isLoading(); }, 10));
  // A few more frames give a second report or a second completion the chance to appear.
  h.Step(5);
  EXPECT_EQ(h.CountLogs("The services core is not available", static_cast<int>(LogType::Exception)), 1);
  // The two counts work together: the full text appears once, and so does its beginning, so no
  // other outcome was reported besides.
  EXPECT_EQ(h.CountLogs("Services initialization complete: not initialized"), 1);
  EXPECT_EQ(h.CountLogs("Services initialization complete:"), 1);  // once
  EXPECT_EQ(h.CountLogs("Loading:VideoPlayer"), 1);
  // The failure is set on the class and not on the harness, so it would reach the tests that
  // follow if it were not cleared.
  OnlineServices::SetStartFailure("");
}

TEST(Startup, ALogoFilmThatCannotBePlayedStillLeadsToTheMainInterface) {
  namespace fs = std::filesystem;
  // The intact film comes from the first overlay and is the source for the truncated case.
  const fs::path real = Harness::ProductContent().overlays.at(0) / "assets" / "logo.mp4";
  ASSERT_TRUE(fs::is_regular_file(real)) << real;
  std::string film;
  {
    std::ifstream in(real, std::ios::binary);
    film.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Three kinds of damage: no file at all, the first tenth of the real film, and 4096 bytes that
  // are no film.
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // none: no logo film at all
  } cases[] = {{"missing", std::nullopt},
               {"truncated", film.substr(0, film.size() / 10)},
               {"garbage", std::string(4096, '\x5a')}};
  for (const auto& c : cases) {
    // The last root with an assets folder holds the films: this one, with the broken logo.
    const fs::path root = fs::temp_directory_path() / ("revista-logo-" + std::string(c.name) + "-" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left behind.
    fs::remove_all(root);
    fs::create_directories(root / "assets");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // product boots. In the missing case the assets folder stays empty but still exists.
    if (c.bytes) std::ofstream(root / "assets" / "logo.mp4", std::ios::binary) << *c.bytes;
    Harness::Options o = Product();
    o.overlays.push_back(root);
    {
      // The inner block destroys the harness before its overlay folder is deleted.
      Harness h(o);
      ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 300)) << c.name;
      EXPECT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "Interface"; }, 600)) << c.name;
      EXPECT_TRUE(h.StepUntil([] { return !Navigator::getInstance()->isLoading(); }, 120)) << c.name;
      // The failed film must lead on once; an error followed by a finish could otherwise load the
      // scene twice.
      EXPECT_EQ(h.CountLogs("Loading:Interface"), 1) << c.name;
    }
    fs::remove_all(root);
  }
}

TEST(Startup, TheLoadingScreenFadesInOverHalfASecond) {
  Harness h(Product());
  ASSERT_TRUE(h.StepUntil([] { return Navigator::getInstance()->isLoading(); }, 10));
  // One frame passes so that the first picture is taken at the very start of the fade.
  h.Step();
  const Color32 before = h.Capture().At(960, 1070);  // top middle: the camera's dark blue
  // A quarter of a second is half of the fade; the next 0.3 s bring the total to 0.55 s, just past
  // its end.
  h.Advance(0.25);
  const Color32 mid = h.Capture().At(960, 1070);
  h.Advance(0.3);
  const Color32 covered = h.Capture().At(960, 1070);  // the loading screen's sky
  EXPECT_GT(std::abs(covered.r - before.r) + std::abs(covered.g - before.g), 150);  // the sky covers the view
  // Half way the sky is about half over the camera's colour.
  for (auto [b, m, c] : {std::tuple{before.r, mid.r, covered.r}, std::tuple{before.g, mid.g, covered.g}}) {
    // For a channel going from 40 to 140 the middle is 90, and the tolerance accepts 60 to 120.
    // The casts to int below print the channels as numbers and not as characters.
    const int expected = (b + c) / 2;
    EXPECT_NEAR(m, expected, 30) << int(b) << " " << int(m) << " " << int(c);
  }
}

TEST(Startup, TheContentHasNoProblems) {
  // The first scene is not requested here, since the check is about the content and not about a
  // running product. Each problem becomes its own failure, so one run lists them all.
  Harness h(Harness::ProductContent());
  for (const auto& p : SceneLoader::CheckContent()) ADD_FAILURE() << p.ToString();
}

// What a run would meet but the content itself does not name, or names in an action: each is listed.
TEST(Startup, TheContentCheckListsWhatARunWouldMiss) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("revista-check-misses-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(Harness::SourceDir() / "content", root / "content", fs::copy_options::recursive);
  // A font description that is no description, a scene whose game action names no scene, a logo film
  // that is no film (the last overlay's assets are the ones read).
  std::ofstream(root / "content" / "resources" / "Fonts" / "LiberationSans.font", std::ios::trunc) << "\x01\x02 garbage";
  std::ofstream(root / "content" / "scenes" / "ZCheck.json")
      << R"({"objects": [{"name": "CONFIG", "components": [{"type": "ProductConfig", "VERSION_STRING": "1.0",
            "chapters": [{"elements": [{"type": "GAME", "subType": "NONE", "target": "cap9game9"}]}]}]}]})";
  fs::create_directories(root / "overlay" / "assets");
  std::ofstream(root / "overlay" / "assets" / "logo.mp4") << "not a film";
  struct Miss {
    const char* what;
    const char* file;
    const char* message;
  };
  const Miss misses[] = {
      {"a game action whose scene is missing", "scenes/ZCheck.json", "no scene named \"cap9game9\" for the game action"},
      {"a font that is garbage", "resources/Fonts/LiberationSans", "the version text's font cannot be read"},
      {"a broken logo film", "assets/logo.mp4", "film \"logo.mp4\" cannot be opened"},
  };
  {
    Harness::Options o = Harness::ProductContent();
    o.content = root / "content";
    o.overlays.push_back(root / "overlay");
    Harness h(o);
    const auto problems = SceneLoader::CheckContent();
    std::string all;
    for (const auto& p : problems) all += p.ToString() + "\n";
    for (const Miss& m : misses) {
      SCOPED_TRACE(m.what);
      bool found = false;
      for (const auto& p : problems) found = found || (p.file == m.file && p.message.find(m.message) != std::string::npos);
      EXPECT_TRUE(found) << all.substr(0, 3000);
    }
  }
  fs::remove_all(root);
}

// The harness has default options, so the components are created by hand without the product's
// content.
class ConfigCheck : public ::testing::Test {
 protected:
  Harness h;
};

TEST_F(ConfigCheck, ReportsUndefinedFieldsAndMissingChapters) {
  h.Create("Config")->AddComponent<ProductConfig>();
  // No frame is stepped before counting, so the report is made while the component is being added.
  // The names are joined by commas in a fixed order, with the chapters last.
  EXPECT_EQ(h.CountLogs("The following are/is UNDEFINED: PRODUCT_NAME,PACKAGE_NAME,PRODUCT_ID,VERSION_STRING,"
                        "SAVEFILE_FOLDER_NAME,SETTINGS_FILE_NAME,STREAMING_URL_BASE,DOWNLOAD_URL_BASE,"
                        "CRASH_REPORTING_UUID,UPDATER_PACKAGE_SUFFIX,chapters"),
            1);
  EXPECT_EQ(h.CountLogs("VERSION:UNDEFINED"), 1);
}

// The object's name mutes the report but not the check behind it: the undefined names can still be
// asked for.
TEST_F(ConfigCheck, AnObjectNamedConfigDebugStaysSilent) {
  h.Create("CONFIG_DEBUG")->AddComponent<ProductConfig>();
  EXPECT_EQ(h.CountLogs("UNDEFINED:"), 0);
  ASSERT_NE(ProductConfig::getInstance(), nullptr);
  EXPECT_EQ(ProductConfig::getInstance()->UndefinedNames().back(), "chapters");
}

// The suffix is trimmed first, and then an empty text or "undefined" in any letter case counts as
// none. So "  abc  " gives "abc" and " UnDeFiNeD " gives nothing.
TEST(ProductConfigSuffix, UpdatePackageSuffixRules) {
  struct Case {
    std::optional<std::string> in;
    std::optional<std::string> out;
  } cases[] = {{std::nullopt, std::nullopt}, {"", std::nullopt},         {"   ", std::nullopt},
               {" UnDeFiNeD ", std::nullopt}, {"undefined", std::nullopt}, {"  abc  ", "abc"},
               {"beta", "beta"}};
  for (const auto& c : cases) EXPECT_EQ(ProductConfig::GetUpdatePackageSuffix(c.in), c.out) << c.in.value_or("<none>");
}

}  // namespace
