// The whole product as a child and a parent meet it, on injected input only: from a fresh data folder
// the logo film, the intro film of the first use, the main menu with its settings (two volumes moved),
// table of contents and privacy screen, then each chapter from its button, every action of it in order
// (films skipped, games played to their end by the auto-player, the magazine opened and closed, the song
// started and left), back at "Interface". Then the app starts again on the same data folder: the intro is not shown again
// and the volumes are those set in the first run.
//
// The frame time (update and drawing) of every scene visited is printed at the end, with the slowest
// scene's 99th percentile, the start-up scene and the frames behind the loading screen apart
// (bench/playthrough.py reports it; nothing here asserts on time). With
// REVISTA_SCREENS=DIR the walk also writes the gallery's pictures into DIR (`make screenshots`).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/chapters/capitol_interface.h"
#include "framework/interface/main_interface.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/interface/ui/settings_canvas.h"
#include "framework/sound/audible_sound.h"
#include "framework/sound/audio_player.h"
#include "framework/sound/sound_manager.h"
#include "framework/video/fullscreen_player.h"
#include "engine/core/random.h"
#include "product/shell/auto_player.h"
#include "product/shell/custom_main_game_script.h"
#include "product/startup/services_init.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Data::SettingsFactory;
using KivUtils::Interface::MainInterface;
using KivUtils::Interface::CapitolInterface::CapitolInterface;
using KivUtils::Interface::InterfacePlayList::ActionList;
using KivUtils::Interface::InterfacePlayList::ActionSubType;
using KivUtils::Interface::InterfacePlayList::ActionType;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Video::FullscreenPlayer;
using scenetest::Find;
using scenetest::Settle;

namespace {

// Frame times by the scene on screen. Frames behind the loading screen (a frame in which it is up at its
// start or its end, where scenes are built and torn down) count apart, as "(loading)".
class FrameTimes {
 public:
  void Add(double seconds) {
    const std::string scene = SceneManager::activeSceneName();
    const bool loading = scene != "Start" && Navigator::getInstance()->isLoading();
    byScene_[loading || wasLoading_ ? "(loading)" : scene].push_back(seconds);
    wasLoading_ = loading;
  }
  // One line per scene (frames, median, p99, max in ms), then the slowest scene's p99.
  void Print() const {
    std::string slowest;
    double worst = -1;
    std::printf("frame time by scene (update + render, ms):\n%-20s %7s %8s %8s %8s\n", "scene", "frames", "median",
                "p99", "max");
    for (const auto& [scene, times] : byScene_) {
      std::vector<double> t = times;
      std::sort(t.begin(), t.end());
      const double median = t[t.size() / 2] * 1e3, p99 = Percentile(t, 0.99) * 1e3, max = t.back() * 1e3;
      std::printf("%-20s %7zu %8.2f %8.2f %8.2f\n", scene.c_str(), t.size(), median, p99, max);
      if (scene != "(loading)" && scene != "Start" && p99 > worst) worst = p99, slowest = scene;
    }
    std::printf("PLAYTHROUGH slowest scene p99: %.2f ms (%s)\n", worst, slowest.c_str());
  }

 private:
  static double Percentile(const std::vector<double>& sorted, double q) {
    const auto i = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
  }
  std::map<std::string, std::vector<double>> byScene_;
  bool wasLoading_ = false;
};

class Playthrough : public ::testing::Test {
 protected:
  static Harness::Options Product() {
    Harness::Options o = Harness::ProductContent();
    o.loadFirstScene = true;
    o.beforeBoot = [] { AndroidInit::DisableAnalytcs(); };
    return o;
  }

  void SetUp() override {
    Random::Seed(26);  // the same questions every run (and the same pictures)
    if (const char* d = std::getenv("REVISTA_SCREENS"); d && *d) {
      shots_ = d;
      std::filesystem::create_directories(shots_);
    }
    h.SetScreenSize(640, 360);
    h.OnFrame([this](double s) { times_.Add(s); });
  }
  void TearDown() override { times_.Print(); }

  // The gallery's picture of what is on screen now, when pictures are asked for.
  void Shot(const std::string& name) {
    if (shots_.empty()) return;
    h.Step();  // the last change drawn
    EXPECT_TRUE(h.Screenshot(shots_ / (name + ".png"))) << name;
  }

  void TapCanvas(const std::string& path) {
    SceneObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path << " in " << SceneManager::activeSceneName();
    h.TapScreen(scenetest::ScreenMiddle(*o));
  }
  // A tap on a slider of the settings at a fraction of its length; the value it took.
  float TapSlider(const std::string& path, float fraction) {
    SceneObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return -1;
    Vec2 c[4];
    o->GetComponent<ui::RectTransform>()->GetScreenCorners(c);
    h.TapScreen({c[0].x + (c[2].x - c[0].x) * fraction, (c[0].y + c[2].y) / 2});
    return o->GetComponent<ui::Slider>()->value();
  }

  static FullscreenPlayer* Film() {
    auto* p = FullscreenPlayer::Instance();
    return p && p->mediaPlayer() && p->config() ? p : nullptr;
  }
  static std::string FilmName() { return Film() ? Film()->config()->targetMovie : ""; }
  ::testing::AssertionResult FilmOpen(const std::string& film) {
    return scenetest::StepUntil(
        h, [&] { return Film() && FilmName() == film && Film()->mediaPlayer()->isPlaying(); }, "the film " + film,
        900, [] { return "the scene is " + SceneManager::activeSceneName() + ", the film " + FilmName(); });
  }
  ::testing::AssertionResult Menu() {
    auto r = Settle(h, "Interface", 1500);
    h.Advance(0.5);  // the buttons have come in
    return r;
  }

  // The first run's walk of the main menu: the settings (effects and voice moved, applied), the table of
  // contents, the privacy screen, the samples, a game's opening from its menu button.
  void WalkTheMenu() {
    Shot("03-menu");
    scenetest::Tap(h, "Setari");
    h.Step();
    auto* main = h.engine().FindFirst<MainInterface>();
    ASSERT_TRUE(main && main->settingsCanvas->sceneObject().activeSelf());
    sfx_ = TapSlider("SettingsCanvas/Panel/Effects/Slider", 0.3f);
    voice_ = TapSlider("SettingsCanvas/Panel/Voice/Slider", 0.6f);
    EXPECT_NEAR(sfx_, 0.3f, 0.05f);
    EXPECT_NEAR(voice_, 0.6f, 0.05f);
    Shot("04-settings");
    TapCanvas("SettingsCanvas/Panel/Apply");
    h.Advance(0.3);
    EXPECT_FALSE(main->settingsCanvas->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(SettingsFactory::Settings()->sfxVolume(), sfx_);
    EXPECT_FLOAT_EQ(SettingsFactory::Settings()->voiceVolume(), voice_);
    auto* sound = KivUtils::Sound::SoundManager::getInstance();
    EXPECT_FLOAT_EQ(sound->getLayerByName("SFX")->Volume(), sfx_);
    EXPECT_FLOAT_EQ(sound->getLayerByName("VOICE")->Volume(), voice_);

    scenetest::Tap(h, "Cuprins");
    h.Step();
    ASSERT_TRUE(main->cuprinsCanvas->sceneObject().activeSelf());
    Shot("05-contents");
    TapCanvas("CuprinsCanvas/Panel/Close");
    h.Advance(0.3);
    EXPECT_FALSE(main->cuprinsCanvas->sceneObject().activeSelf());

    scenetest::Tap(h, "PrivacyPolicy");
    ASSERT_TRUE(Settle(h, "PrivacyPolicy", 600));
    Shot("06-privacy");
    scenetest::Tap(h, "Inapoi");
    ASSERT_TRUE(Menu());

    // The makers' sample scenes, behind the small "Mostre" of the settings.
    scenetest::Tap(h, "Setari");
    h.Step();
    TapCanvas("SettingsCanvas/Panel/Samples");
    ASSERT_TRUE(Settle(h, "Samples", 600));
    Shot("08-samples");
    scenetest::Tap(h, "Back");
    ASSERT_TRUE(Menu());

    // A game button of the menu opens the game's title card; its back button returns.
    scenetest::Tap(h, "cap1game1");
    ASSERT_TRUE(Settle(h, "Intro", 600));
    h.Advance(0.5);
    Shot("07-game-opening");
    scenetest::Tap(h, "BackButton");
    ASSERT_TRUE(Menu());
  }

  // What a chapter's action leads to, in the words of the walk: "film NAME", "difficulty", or a scene.
  static std::vector<std::string> Expected(const ActionList& chapter) {
    std::vector<std::string> out;
    for (const auto& a : chapter.actions) {
      if (a.type == ActionType::NONE) continue;
      if (a.type == ActionType::MOVIE)
        out.push_back("film " + a.target + ".mp4");
      else if (a.subType == ActionSubType::GAME_DIFICULTY)
        out.push_back("difficulty");
      else
        out.push_back(a.target);
    }
    return out;
  }

  // Chapter N from its menu button to the menu again, with the chapter interface's play button between
  // the actions that return to it (and its back button once every action was met: a chapter that ends
  // on its song returns to its page). Returns what was met, in order.
  std::vector<std::string> WalkChapter(int n, std::size_t actions) {
    std::vector<std::string> met;
    const std::string cap = "cap" + std::to_string(n);
    scenetest::Tap(h, cap);
    EXPECT_TRUE(Settle(h, "Interface_Capitol", 600));
    h.Step();
    EXPECT_EQ(ActionList::currentChapterIndex, n - 1);
    Shot("1" + std::to_string(n) + "-chapter" + std::to_string(n));
    bool shotFilm = false, shotOutro = false;
    for (int guard = 0; guard < 80 && !HasFailure(); ++guard) {
      if (!scenetest::StepUntil(
              h, [] { return !Navigator::getInstance()->isLoading(); }, "the navigator idle", 900,
              [] { return "the scene is " + SceneManager::activeSceneName(); }))
        break;
      h.Step(2);
      const std::string scene = SceneManager::activeSceneName();
      if (scene == "Interface") break;
      if (scene == "Interface_Capitol" && met.size() >= actions) {
        Shot("1" + std::to_string(n) + "-chapter" + std::to_string(n) + "-played");
        scenetest::Tap(h, "BackButton");
      } else if (scene == "Interface_Capitol") {
        scenetest::Tap(h, "PlayButton");
        h.Step();
      } else if (scene == "VideoPlayer") {
        EXPECT_TRUE(scenetest::StepUntil(h, [] { return Film() != nullptr; }, "a film", 600));
        auto* player = Film();
        if (!player) break;
        const auto config = player->config();
        met.push_back("film " + config->targetMovie);
        EXPECT_TRUE(config->skipable) << config->targetMovie;
        h.Advance(1.0);
        if (!shotFilm) Shot("1" + std::to_string(n) + "-film-" + config->targetMovie.substr(0, config->targetMovie.size() - 4));
        shotFilm = true;
        // The skip button (the top right arrow) goes on with the chapter: a new scene or the next film.
        scenetest::Tap(h, "TopButtons/Skip");
        EXPECT_TRUE(scenetest::StepUntil(
            h,
            [&] {
              return SceneManager::activeSceneName() != "VideoPlayer" || Navigator::getInstance()->isLoading() ||
                     (Film() && Film()->config() != config);
            },
            "the film " + config->targetMovie + " skipped", 600));
      } else if (scene == "DifficultySelector") {
        met.push_back("difficulty");
        Shot("1" + std::to_string(n) + "-difficulty");
        scenetest::Tap(h, "MedieButton");
      } else if (scene.find("Revista") != std::string::npos) {
        met.push_back(scene);
        scenetest::Tap(h, "NextButton");
        h.Advance(0.3);
        Shot("1" + std::to_string(n) + "-magazine");
        scenetest::Tap(h, "CloseButton");
      } else if (scene == "Cantec") {
        met.push_back(scene);
        auto* song = h.engine().FindFirst<KivUtils::Sound::AudioPlayer>();
        EXPECT_NE(song, nullptr);
        if (song && song->playButton->sceneObject().activeSelf()) TapCanvas("UI/ControlBar/Play");
        h.Advance(0.5);
        EXPECT_TRUE(song && song->sound() && song->sound()->isPlaying()) << "the song of chapter " << n;
        if (n == 1) Shot("11-song");
        scenetest::Tap(h, "BackButton");
      } else if (scene == "Outro") {
        if (n == 1 && !shotOutro) Shot("11-outro");
        shotOutro = true;
        scenetest::Tap(h, "ContinuaButton");
      } else if (auto* game = scenetest::FindInScene<CustomMainGameScript>()) {
        met.push_back(scene);
        // The first question: the game asks for a tap or a key.
        EXPECT_TRUE(scenetest::StepUntil(
            h, [&] { return game->NextAutoPlayStep().kind != AutoPlayStep::Kind::Wait; }, "the first question of " + scene,
            900, [&] { return game->NextAutoPlayStep().what; }));
        Shot("2" + scene.substr(3, 1) + "-" + scene);
        // The auto-player plays it from here to the closing scene's conclusion (answering right).
        AutoPlayer::Options options;
        options.maxFrames = 12000;
        const engine::Ref<AutoPlayer> player(AutoPlayer::Play(scene, options));
        h.StepUntil([&] { return !player || !player->playing(); }, options.maxFrames + 10);
        if (!player) {
          ADD_FAILURE() << "the auto-player of " << scene << " went away";
          break;
        }
        EXPECT_EQ(player->state(), AutoPlayer::State::Done) << player->report().failure;
        EXPECT_TRUE(player->report().conclusionHeard) << scene;
        EXPECT_TRUE(player->report().errors.empty()) << player->Summary();
        EXPECT_TRUE(Settle(h, "Outro", 900)) << scene;
      } else {
        ADD_FAILURE() << "chapter " << n << " led to the scene " << scene;
        break;
      }
    }
    EXPECT_EQ(SceneManager::activeSceneName(), "Interface") << "chapter " << n;
    return met;
  }

  Harness h{Product()};
  FrameTimes times_;
  std::filesystem::path shots_;
  float sfx_ = -1, voice_ = -1;
};

TEST_F(Playthrough, EveryChapterFromAFreshDataFolderThenASecondRunKeepsTheIntroAndTheVolumes) {
  // The logo film, which cannot be skipped, then the intro film of the first use.
  ASSERT_TRUE(FilmOpen("logo.mp4"));
  EXPECT_FALSE(Film()->config()->skipable);
  h.Advance(1.0);
  Shot("01-logo");
  ASSERT_TRUE(scenetest::StepUntil(h, [] { return SceneManager::activeSceneName() == "Interface"; }, "the menu", 900));
  ASSERT_TRUE(FilmOpen("intro.mp4"));
  EXPECT_TRUE(SettingsFactory::Settings()->playedIntro());
  h.Advance(1.5);
  Shot("02-intro");
  scenetest::Tap(h, "TopButtons/Skip");
  ASSERT_TRUE(Menu());
  h.Step(60);
  EXPECT_EQ(SceneManager::activeSceneName(), "Interface");  // seen: it does not come again

  WalkTheMenu();
  ASSERT_FALSE(HasFailure());
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("chapter " + std::to_string(n));
    const std::vector<std::string> expected = Expected(*ActionList::chapters.at(n - 1));
    EXPECT_EQ(WalkChapter(n, expected.size()), expected);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(Menu());
  }
  EXPECT_EQ(h.CountLogs("", static_cast<int>(LogType::Exception)), 0);

  // The second run on the same data folder: the logo, then the menu, which stays.
  h.Restart();
  h.SetScreenSize(640, 360);
  h.ClearLogs();
  ASSERT_TRUE(FilmOpen("logo.mp4"));
  ASSERT_TRUE(Menu());
  h.Step(120);
  EXPECT_EQ(SceneManager::activeSceneName(), "Interface");
  EXPECT_EQ(h.CountLogs("Loading:VideoPlayer"), 1);  // the logo only
  EXPECT_TRUE(SettingsFactory::Settings()->playedIntro());
  EXPECT_FLOAT_EQ(SettingsFactory::Settings()->sfxVolume(), sfx_);
  EXPECT_FLOAT_EQ(SettingsFactory::Settings()->voiceVolume(), voice_);
  auto* sound = KivUtils::Sound::SoundManager::getInstance();
  EXPECT_FLOAT_EQ(sound->getLayerByName("SFX")->Volume(), sfx_);
  EXPECT_FLOAT_EQ(sound->getLayerByName("VOICE")->Volume(), voice_);
  // The settings show them.
  scenetest::Tap(h, "Setari");
  h.Step();
  auto* canvas = h.engine().FindFirst<MainInterface>()->settingsCanvas.get();
  ASSERT_TRUE(canvas->sceneObject().activeSelf());
  EXPECT_FLOAT_EQ(canvas->SFXVolumeSlider->value(), sfx_);
  EXPECT_FLOAT_EQ(canvas->VoiceVolumeSlider->value(), voice_);
  EXPECT_EQ(h.CountLogs("", static_cast<int>(LogType::Exception)), 0);
}

}  // namespace
