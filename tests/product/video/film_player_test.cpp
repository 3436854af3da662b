// The film player on the product's own content: the logo at start, chapter films with their controls,
// one hand-over per film, the repeated-fail protection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "engine/ui/controls.h"
#include "framework/data/i_settings.h"
#include "framework/data/io/io_utility.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/chapters/capitol_interface.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/video/film_check.h"
#include "framework/video/fullscreen_player.h"
#include "framework/video/movie_config.h"
#include "framework/video/video_controls.h"
#include "product/startup/services_init.h"
#include "tests/support/scene_support.h"

using namespace engine;
using namespace KivUtils::Interface::InterfacePlayList;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Video::FullscreenPlayer;
using KivUtils::Video::MovieConfig;
namespace Ev = KivUtils::Interface::Events;

namespace {

using scenetest::Settled;
using scenetest::Find;

// Analytics are switched off before boot, and the first scene leads by itself to the logo film.
Harness::Options Product() {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  o.beforeBoot = [] { AndroidInit::DisableAnalytcs(); };
  return o;
}

// Start-up through the logo film to the main interface.
void ToInterface(Harness& h) { ASSERT_TRUE(scenetest::Settle(h, "Interface", 1200)); }

// What a chapter button does: select the chapter, rewind it, ask for the chapter interface.
void OpenChapter(Harness& h, int index) {
  ActionList::currentChapterIndex = index;
  ActionList::currentChapter()->Reset();
  Ev::NavigationEventSystem::getInstance()->dispatchNavivigationStartEvent(
      Ev::NavigationEventParams::Create(Ev::EventType::START, Ev::NavigationTargetType::CAPITOL, ""));
  ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol", 600));
}

TEST(FilmPlayerEndToEnd, TheLogoPlaysFromATemporaryCopyThenTheMainInterfaceLoads) {
  Harness h(Product());
  ASSERT_TRUE(scenetest::Settle(h, "VideoPlayer", 600));
  EXPECT_EQ(h.CountLogs("Extracted logo.mp4 to"), 1);
  EXPECT_EQ(h.CountLogs("kiv_tmp"), 1);
  auto* player = FullscreenPlayer::Instance();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(FullscreenPlayer::isDebug);
  EXPECT_EQ(Prefs::GetInt("LOGO_RETRY_COUNT"), 1);
  ToInterface(h);
  EXPECT_EQ(h.CountLogs("Error playing video"), 0);
}

TEST(FilmPlayerEndToEnd, TheRetryCountRisesWithEachLogoUntilTheLogoIsSkipped) {
  // The limit is two. From 0 and 1 the logo plays and the counter rises by one; at 2 the logo is
  // skipped, the counter stays and the flag is set.
  struct Case {
    int before, after;
    bool repeatedFail;
  } cases[] = {{0, 1, false}, {1, 2, false}, {2, 2, true}};
  for (const auto& c : cases) {
    Harness h(Product());
    // Written once the harness is up but before the film scene is reached, which is where the
    // count is read.
    Prefs::SetInt("LOGO_RETRY_COUNT", c.before);
    ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 600));
    // The scene is active before the player has done its first work, so it gets some frames to
    // count or skip.
    h.Step(30);
    EXPECT_EQ(Prefs::GetInt("LOGO_RETRY_COUNT"), c.after) << c.before;
    EXPECT_EQ(FullscreenPlayer::VideoPlayerRepeatedFail, c.repeatedFail) << c.before;
    ToInterface(h);
  }
}

TEST(FilmPlayerEndToEnd, WithTheRepeatedFailFlagChapterFilmsAreSkippedUnlessRetried) {
  Harness h(Product());
  ToInterface(h);
  FullscreenPlayer::VideoPlayerRepeatedFail = true;
  OpenChapter(h, 0);
  ActionList::currentChapter()->ProccessAction(false);  // cap1part1, skipped: on to Cap1Revista
  ASSERT_TRUE(scenetest::Settle(h, "Cap1Revista", 900));
  EXPECT_EQ(h.CountLogs("Skipping video playback, player has repeated fail flag set!"), 1);
  EXPECT_EQ(ActionList::currentChapter()->currentIndex, 1);
  // A retry plays the next film once (cap1part2); the one after it (cap1part3) is skipped again.
  struct Case {
    int index;
    bool retry, plays;
  } cases[] = {{3, true, true}, {6, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    ASSERT_TRUE(Navigator::getInstance()->LoadLevel("Interface_Capitol"));
    ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol", 600));
    FullscreenPlayer::IsRetryAfterRepeatedFail = c.retry;
    h.ClearLogs();
    ActionList::currentChapter()->currentIndex = c.index;
    ActionList::currentChapter()->ProccessAction(false);
    ASSERT_TRUE(h.StepUntil([] { return Settled("VideoPlayer") || SceneManager::activeSceneName() == "Cantec"; }, 600));
    if (c.plays) {
      ASSERT_TRUE(h.StepUntil([] { return FullscreenPlayer::Instance()->mediaPlayer() != nullptr; }, 120));
      EXPECT_FALSE(FullscreenPlayer::IsRetryAfterRepeatedFail);
      EXPECT_TRUE(FullscreenPlayer::VideoPlayerRepeatedFail);
      h.PressKey(KeyCode::Escape);
    }
    ASSERT_TRUE(h.StepUntil([] { return Settled("cap1game2") || Settled("Cantec"); }, 900));
    EXPECT_EQ(SceneManager::activeSceneName(), c.plays ? "cap1game2" : "Cantec");
    EXPECT_EQ(h.CountLogs("Skipping video playback"), c.plays ? 0 : 1);
  }
}

TEST(FilmPlayerEndToEnd, AChapterHighlightsLessonOneAndPlayRunsItsFirstFilm) {
  Harness h(Product());
  ToInterface(h);
  OpenChapter(h, 0);
  auto* ci = Find("CapitolInterface");
  ASSERT_NE(ci, nullptr);
  auto* iface = ci->GetComponent<KivUtils::Interface::CapitolInterface::CapitolInterface>();
  ASSERT_NE(iface->ActiveELement(), nullptr);
  EXPECT_EQ(iface->ActiveELement()->sceneObject().name(), "lesson1");
  EXPECT_TRUE(Find("Indicator/LessonMarker")->activeSelf());
  EXPECT_FALSE(Find("Indicator/GameMarker")->activeSelf());
  scenetest::Shot(h, "chapter_marker.png");
  // A click on game 2 moves the game marker there.
  SceneObject* game2 = Find("Capitol1/game2");
  h.Tap(Vec2{game2->transform().position().x, game2->transform().position().y});
  h.Step(2);
  EXPECT_EQ(iface->ActiveELement()->sceneObject().name(), "game2");
  EXPECT_TRUE(Find("Indicator/GameMarker")->activeSelf());
  EXPECT_NEAR(Find("Indicator")->transform().position().x, game2->transform().position().x, 1e-4);
  // Play on lesson 1 again: cap1part1 with its bar.
  SceneObject* lesson1 = Find("Capitol1/lesson1");
  h.Tap(Vec2{lesson1->transform().position().x, lesson1->transform().position().y});
  h.Step(2);
  SceneObject* play = Find("PlayButton");
  h.Tap(Vec2{play->transform().position().x, play->transform().position().y});
  ASSERT_TRUE(scenetest::Settle(h, "VideoPlayer", 600));
  auto* player = FullscreenPlayer::Instance();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(h.StepUntil([&] { return player->mediaPlayer() != nullptr; }, 120));
  EXPECT_EQ(player->config()->targetMovie, "cap1part1.mp4");
  EXPECT_TRUE(player->controlBar->activeSelf());
  h.Advance(1.0);
  scenetest::Shot(h, "film_bar_shown.png");
  // Four seconds without input: the bar slides to its hidden place; a pointer move brings it back.
  auto* bar = Find("UI/ControlBar")->GetComponent<KivUtils::Video::VideoControlElement>();
  h.Advance(4.5);
  EXPECT_FALSE(bar->showing);
  EXPECT_NEAR(bar->currentPosition().y, bar->hiddenPosition.y, 1e-3);
  scenetest::Shot(h, "film_bar_hidden.png");
  h.Move(Vec2{300, 300});
  h.Advance(0.6);
  EXPECT_TRUE(bar->showing);
  EXPECT_NEAR(bar->currentPosition().y, bar->visiblePosition.y, 1e-3);
  // Two Escapes make one hand-over.
  h.ClearLogs();
  h.PressKey(KeyCode::Escape);
  h.PressKey(KeyCode::Escape);
  ASSERT_TRUE(scenetest::Settle(h, "Cap1Revista", 600));
  EXPECT_EQ(h.CountLogs("Action list processing called!"), 1);
  EXPECT_EQ(ActionList::currentChapter()->currentIndex, 1);
}

TEST(FilmPlayerEndToEnd, BackThenEscapeMakesOneNavigation) {
  Harness h(Product());
  ToInterface(h);
  OpenChapter(h, 1);
  ActionList::currentChapter()->ProccessAction(false);
  ASSERT_TRUE(h.StepUntil([] { return Settled("VideoPlayer") && FullscreenPlayer::Instance()->mediaPlayer(); }, 600));
  h.ClearLogs();
  SceneObject* back = Find("TopButtons/Back");
  h.Tap(Vec2{back->transform().position().x, back->transform().position().y});
  h.PressKey(KeyCode::Escape);
  ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol", 600));
  EXPECT_EQ(h.CountLogs("Loading:"), 1);
  EXPECT_EQ(h.CountLogs("Action list processing called!"), 0);
  EXPECT_EQ(ActionList::currentChapter()->currentIndex, 0);
}

TEST(FilmPlayerEndToEnd, ChapterThreeEndsWithItsFinalFilmInPlaceThenTheMainInterface) {
  Harness h(Product());
  ToInterface(h);
  OpenChapter(h, 2);
  ActionList& l = *ActionList::currentChapter();
  l.currentIndex = 11;  // lesson 4's film
  l.ProccessAction(false);
  ASSERT_TRUE(h.StepUntil([] { return Settled("VideoPlayer") && FullscreenPlayer::Instance()->mediaPlayer(); }, 600));
  auto* player = FullscreenPlayer::Instance();
  EXPECT_EQ(player->config()->targetMovie, "cap3part4.mp4");
  h.ClearLogs();
  h.PressKey(KeyCode::Escape);
  h.Step(3);
  // In place: same scene, no loading screen, no bar.
  EXPECT_EQ(FullscreenPlayer::Instance(), player);
  EXPECT_FALSE(Navigator::getInstance()->isLoading());
  EXPECT_EQ(player->config()->targetMovie, "cap3final.mp4");
  EXPECT_FALSE(player->controlBar->activeSelf());
  EXPECT_EQ(h.CountLogs("Loading:"), 0);
  // The final film plays to its end, then the chapter is over.
  ASSERT_TRUE(scenetest::Settle(h, "Interface", 900));
  EXPECT_EQ(l.currentIndex, 12);
}

TEST(FilmPlayerEndToEnd, TheVolumeSliderStartsAtTheStoredFilmVolumeAndWritesItBack) {
  Harness h(Product());
  ToInterface(h);
  auto* settings = KivUtils::Data::SettingsFactory::Settings();
  // Stored before the film scene opens, because the player takes its starting volume from the
  // settings.
  settings->MovieVolume(0.4f);
  OpenChapter(h, 0);
  ActionList::currentChapter()->ProccessAction(false);  // cap1part1, with its bar
  ASSERT_TRUE(h.StepUntil([] { return Settled("VideoPlayer") && FullscreenPlayer::Instance()->mediaPlayer(); }, 600));
  auto* player = FullscreenPlayer::Instance();
  EXPECT_FLOAT_EQ(player->volumeSlider->value(), 0.4f);
  EXPECT_FLOAT_EQ(player->mediaPlayer()->volume(), 0.4f);
  // One change sets the slider, the stored volume and the running film together. Zero is tried as
  // well, so silence is stored as a real value and not taken for a missing one.
  for (float v : {0.75f, 0.0f}) {
    player->volumeSlider->SetValue(v);
    EXPECT_FLOAT_EQ(settings->MovieVolume(), v);
    EXPECT_FLOAT_EQ(player->mediaPlayer()->volume(), v);
  }
}

TEST(FilmPlayerFaults, AFinishAfterASkipDoesNothing) {
  Harness h(Product());
  ToInterface(h);
  OpenChapter(h, 0);
  ActionList::currentChapter()->ProccessAction(false);  // cap1part1; next comes Cap1Revista, a scene
  ASSERT_TRUE(h.StepUntil([] { return Settled("VideoPlayer") && FullscreenPlayer::Instance()->mediaPlayer(); }, 600));
  VideoPlayer* film = FullscreenPlayer::Instance()->mediaPlayer();
  h.ClearLogs();
  // Skipped, and then the film reaches its end while the loading screen comes in over it.
  film->Seek(film->duration() - 0.1);
  h.PressKey(KeyCode::Escape);
  ASSERT_TRUE(h.StepUntil([&] { return SceneManager::activeSceneName() != "VideoPlayer" || film->isFinished(); }, 120));
  EXPECT_TRUE(Navigator::getInstance()->isLoading());
  ASSERT_TRUE(scenetest::Settle(h, "Cap1Revista", 600));
  EXPECT_EQ(h.CountLogs("Action list processing called!"), 1);
  EXPECT_EQ(h.CountLogs("Loading:Cap1Revista"), 1);  // one navigation (the magazine logs its pages as "Loading:N")
  EXPECT_EQ(h.CountLogs("Loading:VideoPlayer"), 0);
  EXPECT_EQ(ActionList::currentChapter()->currentIndex, 1);
}

TEST(FilmPlayerFaults, AMissingFilmWhoseErrorComesMidFadeStillReachesTheMainInterface) {
  for (bool withRecord : {true, false}) {
    Harness h(Product());
    ToInterface(h);
    if (withRecord)
      MovieConfig::Create("missing.mp4", "", "", true, true, false, false, false, KivUtils::Video::MovieType::NORMAL, false);
    Navigator::getInstance()->LoadLevel("VideoPlayer");
    ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 600));
    ASSERT_TRUE(scenetest::Settle(h, "Interface", 900)) << withRecord;
    EXPECT_EQ(h.CountLogs(withRecord ? "Error playing video:" : "No MovieConfig was found"), 1) << withRecord;
  }
}

// A film path that is absolute or leaves the assets folder opens nothing: one warning, no player
// error, and the child reaches the main interface.
TEST(FilmPlayerFaults, FilmsOpenOnlyFromTheAssetsFolder) {
  for (const std::string& path : {std::string("/etc/hostname"), std::string("../revista.mp4"), std::string("a/../../logo.mp4")}) {
    SCOPED_TRACE(path);
    Harness h(Product());
    ToInterface(h);
    h.ClearLogs();
    MovieConfig::Create(path, "", "", true, true, false, false, false, KivUtils::Video::MovieType::NORMAL, false);
    Navigator::getInstance()->LoadLevel("VideoPlayer");
    ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 600));
    ASSERT_TRUE(scenetest::Settle(h, "Interface", 900));
    EXPECT_EQ(h.CountLogs("Film \"" + path + "\" refused: films open only from the assets folder", static_cast<int>(LogType::Warning)), 1);
    EXPECT_EQ(h.CountLogs("Cannot open the film"), 0);
    EXPECT_EQ(h.CountLogs("Error playing video"), 0);
  }
  EXPECT_TRUE(FullscreenPlayer::IsAssetsFilmPath("logo.mp4"));
}

// The content check opens each film the way the player would: a path inside the assets folder, a
// file there, a container the decoder opens and a first picture.
TEST(FilmPlayerFaults, TheContentCheckOpensEachFilm) {
  namespace fs = std::filesystem;
  fs::path good;
  {
    // The product harness lives only long enough to give the path of a real film; the check itself
    // runs on the small content made below.
    Harness h(Harness::ProductContent());
    good = Paths::streamingAssetsPath() / "logo.mp4";
    ASSERT_TRUE(fs::is_regular_file(good));
  }
  // The process id keeps the folders of parallel runs apart.
  const fs::path dir = fs::temp_directory_path() / ("revista-film-check-" + std::to_string(::getpid()));
  fs::create_directories(dir / "assets" / "lectii");
  fs::create_directories(dir / "scenes");
  // The least content the harness is given here: a project with one sorting layer and one scene
  // without objects.
  std::ofstream(dir / "project.json") << R"({"firstScene": "Empty", "sortingLayers": ["Default"]})";
  std::ofstream(dir / "scenes" / "Empty.json") << R"({"objects": []})";
  fs::copy_file(good, dir / "assets" / "lectii" / "good.mp4");
  // Creates a file of zero bytes, which exists but cannot be opened as a film.
  std::ofstream(dir / "assets" / "empty.mp4").flush();
  std::ofstream(dir / "assets" / "garbage.mp4") << "not a film, only words";
  struct Case {
    std::string path;
    std::string problem;  // the start of what the check says; empty: no problem
  };
  const Case cases[] = {{"lectii/good.mp4", ""},
                        {"empty.mp4", "film \"empty.mp4\" cannot be opened"},
                        {"garbage.mp4", "film \"garbage.mp4\" cannot be opened"},
                        {"gone.mp4", "missing film \"gone.mp4\""},
                        {good.string(), "film \"" + good.string() + "\" is outside the assets folder"},
                        {"../scenes/Empty.json", "film \"../scenes/Empty.json\" is outside the assets folder"}};
  {
    Harness::Options o;
    o.content = dir;
    Harness h(o);
    for (const Case& k : cases) {
      const std::string problem = KivUtils::Video::CheckContentFilm(k.path);
      // Only the beginning is compared, so the check may add the decoder's own words after it.
      EXPECT_EQ(problem.substr(0, k.problem.size()), k.problem) << k.path;
      // An empty expectation matches the beginning of any text, so this second comparison is what
      // makes a good film demand an empty answer.
      EXPECT_EQ(problem.empty(), k.problem.empty()) << k.path << ": " << problem;
    }
  }
  fs::remove_all(dir);
}

TEST(FilmPlayerFaults, AFailedCopyPlaysDirectlyAndAHeldBackCopyHandsOverOnce) {
  Harness h(Product());
  ToInterface(h);
  // A copy that fails.
  FullscreenPlayer::SetAssetCopier([](const std::string&, std::shared_ptr<KivUtils::Data::IO::StreamingAssetsLoadResult> out) -> Routine {
    out->Success = false;
    co_return;
  });
  MovieConfig::Create("cap1part2.mp4", "Interface", "Interface", true, true, false, false, false,
                      KivUtils::Video::MovieType::FORCED_TEMP_FILE, false);
  Navigator::getInstance()->LoadLevel("VideoPlayer");
  ASSERT_TRUE(h.StepUntil([] { return Settled("VideoPlayer") && FullscreenPlayer::Instance()->mediaPlayer(); }, 600));
  EXPECT_EQ(h.CountLogs("Failed to load video from streaming assets!"), 1);
  EXPECT_EQ(FullscreenPlayer::Instance()->mediaPlayer()->path(), "cap1part2.mp4");
  // A copy held back past the time-out.
  auto release = std::make_shared<bool>(false);
  FullscreenPlayer::SetAssetCopier([release](const std::string&, std::shared_ptr<KivUtils::Data::IO::StreamingAssetsLoadResult> out) -> Routine {
    while (!*release) co_yield wait::NextFrame{};
    out->Success = false;
  });
  MovieConfig::Create("cap1part3.mp4", "Interface", "Interface", true, true, false, false, false,
                      KivUtils::Video::MovieType::FORCED_TEMP_FILE, false);
  h.ClearLogs();
  Navigator::getInstance()->LoadLevel("Cantec");
  ASSERT_TRUE(scenetest::Settle(h, "Cantec", 600));
  Navigator::getInstance()->LoadLevel("VideoPlayer");
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 600));
  ASSERT_TRUE(h.StepUntil([&] { return h.CountLogs("SceneInitMonitor timed out!") > 0; }, 1200));
  ASSERT_TRUE(scenetest::Settle(h, "Interface", 600));
  *release = true;
  h.Step(30);
  EXPECT_EQ(h.CountLogs("Loading:Interface"), 1);
  EXPECT_EQ(SceneManager::activeSceneName(), "Interface");
}

}  // namespace

namespace {

// A point of the seek bar's track on the screen, at fraction t of its length.
Vec2 OnTrack(engine::ui::Slider* bar, float t) {
  Vec2 c[4];
  bar->sceneObject().GetComponent<engine::ui::RectTransform>()->GetScreenCorners(c);
  const Vec2 lo = c[0], hi = c[2];
  return Vec2{lo.x + (hi.x - lo.x) * t, (lo.y + hi.y) * 0.5f};
}

// A slider's rectangle in screen points: left, bottom, right, top.
struct Box {
  float l, b, r, t;
};
Box ScreenBox(const engine::SceneObject& o) {
  Vec2 c[4];
  o.GetComponent<engine::ui::RectTransform>()->GetScreenCorners(c);
  return {c[0].x, c[0].y, c[2].x, c[2].y};
}

float Luminance(Color32 c) { return (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b) / 255.0f; }

// The film bar's two sliders: each fill lies on its own track, starting at its left end; the tracks
// are the only light bands of the bar (nothing light between the sliders or past the seek track's
// ends); the knobs at their far ends leave a clear gap between the sliders.
void ExpectTheBarsSlidersLineUp(Harness& h, FullscreenPlayer& player) {
  engine::ui::Slider* sliders[] = {player.volumeSlider.get(), player.seekBar.get()};
  for (engine::ui::Slider* s : sliders) {
    SCOPED_TRACE(s->sceneObject().name());
    const Box track = ScreenBox(s->sceneObject());
    const Box fill = ScreenBox(s->fillRect->sceneObject());
    EXPECT_GE(fill.l, track.l);
    EXPECT_LE(fill.l - track.l, 6.0f);
    EXPECT_LE(fill.r, track.r + 0.5f);
    EXPECT_GE(fill.b, track.b);
    EXPECT_LE(fill.t, track.t);
  }
  const float volumeValue = player.volumeSlider->value(), seekValue = player.seekBar->value();
  player.volumeSlider->SetValueWithoutNotify(player.volumeSlider->maxValue());
  player.seekBar->SetValueWithoutNotify(player.seekBar->minValue());
  h.Step();
  const Box volume = ScreenBox(player.volumeSlider->sceneObject()), seek = ScreenBox(player.seekBar->sceneObject());
  const Box volumeKnob = ScreenBox(player.volumeSlider->handleRect->sceneObject());
  const Box seekKnob = ScreenBox(player.seekBar->handleRect->sceneObject());
  const float volumeEnd = std::max(volume.r, volumeKnob.r), seekStart = std::min(seek.l, seekKnob.l);
  const float gap = seekStart - volumeEnd;
  EXPECT_GE(gap, 0.03f * static_cast<float>(engine::Screen::width())) << "the sliders nearly touch";
  const Image frame = h.Capture();
  ASSERT_FALSE(frame.empty());
  const int y = static_cast<int>((seek.b + seek.t) / 2);
  auto lightBetween = [&](float from, float to) {
    int light = 0;
    for (int x = static_cast<int>(from); x < static_cast<int>(to); ++x) light += Luminance(frame.At(x, y)) > 0.6f;
    return light;
  };
  EXPECT_EQ(lightBetween(volumeEnd + 2, seekStart - 2), 0) << "a light band between the sliders";
  EXPECT_EQ(lightBetween(seek.r + 2, seek.r + 40), 0) << "a light band past the seek track";
  EXPECT_GT(lightBetween(seek.l + 40, seek.r - 4), 0.8f * (seek.r - seek.l - 44)) << "the seek track is not light";
  player.volumeSlider->SetValueWithoutNotify(volumeValue);
  player.seekBar->SetValueWithoutNotify(seekValue);
}

// The film's controls: a tap on the seek track seeks there and plays on (also a press and release
// within one frame); a paused or stopped film keeps its picture and its controls; after stop, play
// starts the film from its beginning.
TEST(FilmPlayerEndToEnd, ATapSeeksAndAPausedOrStoppedFilmKeepsItsPictureAndControls) {
  Harness h(Product());
  ToInterface(h);
  OpenChapter(h, 0);
  SceneObject* play = Find("PlayButton");
  h.Tap(play->transform().position().xy());
  ASSERT_TRUE(h.StepUntil([] { return Settled("VideoPlayer"); }, 600));
  auto* player = FullscreenPlayer::Instance();
  ASSERT_TRUE(h.StepUntil([&] { return player->mediaPlayer() && player->mediaPlayer()->isPlaying(); }, 300));
  auto* film = player->mediaPlayer();
  const double duration = film->duration();
  ASSERT_GT(duration, 4.0);
  h.Advance(1.0);
  ExpectTheBarsSlidersLineUp(h, *player);

  struct Tap {
    float at;
    bool sameFrame;
  } taps[] = {{0.75f, false}, {0.25f, true}};
  for (const auto& t : taps) {
    SCOPED_TRACE(t.at);
    const Vec2 p = OnTrack(player->seekBar.get(), t.at);
    if (t.sameFrame) {
      h.Move(p);
      h.Press(p);
      h.Release(p);
      h.Step();
    } else {
      h.TapScreen(p);
    }
    h.Step(2);
    EXPECT_FALSE(player->seeking());
    EXPECT_TRUE(film->isPlaying());
    EXPECT_NEAR(film->time(), duration * t.at, 0.6);
    if (!t.sameFrame) scenetest::Shot(h, "ui_film_seek_tap.png");
  }

  auto* bar = Find("UI/ControlBar")->GetComponent<KivUtils::Video::VideoControlElement>();
  const auto surfaceIsBlack = [&] {
    const Color c = player->videoSurface->color;
    return c.r == 0 && c.g == 0 && c.b == 0;
  };
  // Paused: six quiet seconds later the controls and the picture are still there, and the film waits.
  player->pauseButton->Press();
  h.Step();
  const double pausedAt = film->time();
  h.Advance(6.0);
  EXPECT_TRUE(bar->showing);
  EXPECT_FALSE(film->isPlaying());
  EXPECT_NEAR(film->time(), pausedAt, 1e-6);
  EXPECT_FALSE(surfaceIsBlack());
  // Stopped: the same, held at the start.
  player->stopButton->Press();
  h.Advance(6.0);
  EXPECT_TRUE(player->stopped());
  ASSERT_EQ(player->mediaPlayer(), film);
  EXPECT_TRUE(bar->showing);
  EXPECT_FALSE(surfaceIsBlack());
  EXPECT_NEAR(film->time(), 0.0, 1e-6);
  EXPECT_TRUE(player->playButton->sceneObject().activeSelf());
  scenetest::Shot(h, "ui_film_stopped.png");
  // Play: from the start; once it plays, quiet seconds hide the controls again.
  player->playButton->Press();
  h.Step(2);
  EXPECT_TRUE(film->isPlaying());
  EXPECT_LT(film->time(), 0.5);
  h.Advance(4.6);
  EXPECT_FALSE(bar->showing);
}

}  // namespace

namespace {

// A chapter's lesson whose film is missing leaves the child on the chapter interface (the lesson still
// current), not on the main menu.
TEST(FilmPlayerFaults, AChaptersMissingFilmReturnsToTheChapter) {
  Harness h(Product());
  ToInterface(h);
  OpenChapter(h, 0);
  ActionList::currentChapter()->actions[0].target = "cap1missing1";
  h.Tap(Find("PlayButton")->transform().position().xy());
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 600));
  ASSERT_TRUE(h.StepUntil([] { return Settled("Interface_Capitol"); }, 900));
  EXPECT_EQ(h.CountLogs("Error playing video:"), 1);
  EXPECT_EQ(ActionList::currentChapterIndex, 0);
  EXPECT_EQ(ActionList::currentChapter()->currentIndex, 0);
  ActionList::chapters.clear();
  ActionList::currentChapterIndex = -1;
}

}  // namespace
