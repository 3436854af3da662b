// The main menu on the product's own content: chapter buttons, the first-use intro, canvases, settings
// reaching the sound layers, the settings button's hold, Escape, the version label, and the recovery
// from films that failed again and again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "engine/ui/graphic.h"
#include "framework/data/settings_factory.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/language_provider.h"
#include "framework/interface/main_interface.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/interface/ui/fallback_message_box.h"
#include "framework/sound/sound_manager.h"
#include "framework/video/fullscreen_player.h"
#include "framework/video/movie_config.h"
#include "tests/support/scene_support.h"

using namespace engine;
using namespace KivUtils::Interface;
using KivUtils::Data::AndroidVideoAPI;
using KivUtils::Data::SettingsFactory;
using KivUtils::Events::MouseEventProccessor;
using KivUtils::Interface::InterfacePlayList::ActionList;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Interface::UI::FallbackMessageBox;
using KivUtils::Video::FullscreenPlayer;

namespace {

// The fixed time that the menu is given as its clock. Stamps in the tests are written relative to
// it, and a stored stamp can be compared exactly.
constexpr std::int64_t kNow = 1'700'000'000;

Harness::Options Product() {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  return o;
}

class Menu : public ::testing::Test {
 protected:
  void SetUp() override { MainInterface::SetUtcClock([] { return kNow; }); }
  // Start-up to a still main menu; the intro counts as seen unless asked otherwise.
  void ReachMenu(bool introSeen = true) {
    ASSERT_TRUE(h.StepUntil([] { return SettingsFactory::Settings() != nullptr; }, 120));
    SettingsFactory::Settings()->playedIntro(introSeen);
    ASSERT_TRUE(Settle());
  }
  ::testing::AssertionResult Settle() { return scenetest::Settle(h, "Interface"); }
  MainInterface* Main() { return h.engine().FindFirst<MainInterface>(); }
  SceneObject* Find(const std::string& name) { return scenetest::FindNamed(h, name); }
  void TapObject(const std::string& name) { scenetest::Tap(h, *Find(name)); }
  // The film scene's real player has a film open and playing.
  static bool FilmPlaying() {
    auto* p = FullscreenPlayer::Instance();
    return p && p->mediaPlayer() && p->mediaPlayer()->isPlaying();
  }
  bool Capturing() { return MouseEventProccessor::Instance()->captureEvents(); }

  Harness h{Product()};
};

TEST_F(Menu, AChapterButtonLeadsToTheChapterInterfaceAtItsFirstAction) {
  ReachMenu();
  EXPECT_EQ(ActionList::currentChapterIndex, -1);
  while (ActionList::chapters.size() < 3) ActionList::AddCapitol({InterfacePlayList::InterfaceAction()});
  // Starting from 4 makes the reset visible; from 0 the check below would pass even if the button
  // left the index alone. The button cap2 belongs to index 1, as chapters are counted from 0.
  ActionList::chapters[1]->currentIndex = 4;
  TapObject("cap2");
  h.Step();
  EXPECT_EQ(ActionList::currentChapterIndex, 1);
  EXPECT_EQ(ActionList::chapters[1]->currentIndex, 0);
  EXPECT_EQ(Navigator::getInstance()->sceneToLoad(), "Interface_Capitol");
}

TEST_F(Menu, FirstUseRequestsTheIntroOnceTheNavigatorIsFree) {
  ReachMenu();
  SettingsFactory::Settings()->playedIntro(false);
  ASSERT_TRUE(Navigator::getInstance()->LoadLevel("Interface"));
  // The new menu starts while the loading screen still covers it: the intro waits for the navigator.
  ASSERT_TRUE(h.StepUntil([&] { return Main() && Main() != nullptr && SceneManager::activeSceneName() == "Interface"; }, 600));
  h.Step(2);
  EXPECT_TRUE(Navigator::getInstance()->isLoading());
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 600));
  EXPECT_TRUE(SettingsFactory::Settings()->playedIntro());
  // The film player takes the request and plays the intro, which is skippable and leads back to the menu.
  ASSERT_TRUE(h.StepUntil([] { return FilmPlaying(); }, 600));
  FullscreenPlayer* player = FullscreenPlayer::Instance();
  EXPECT_EQ(player->config()->targetMovie, "intro.mp4");
  EXPECT_EQ(player->config()->targetScene, "Interface");
  EXPECT_TRUE(player->config()->skipable);
  EXPECT_NEAR(player->mediaPlayer()->duration(), 8.0, 0.1);
  h.Advance(1.0);  // past the loading screen's fade
  h.PressKey(KeyCode::Escape);
  ASSERT_TRUE(Settle());
  h.Step();
  EXPECT_EQ(h.engine().FindFirst<FullscreenPlayer>(), nullptr);
  EXPECT_FALSE(Navigator::getInstance()->isLoading());  // seen once: the menu stays
}

TEST_F(Menu, OpeningTheTableOfContentsHidesTheSettings) {
  ReachMenu();
  TapObject("Setari");
  h.Step();
  MainInterface* m = Main();
  ASSERT_TRUE(m->settingsCanvas->sceneObject().activeSelf());
  EXPECT_FALSE(Capturing());
  // Pointer capture is off while the settings are open, so the handler is called directly instead
  // of through a tap. One canvas replaces the other, and activeCanvas must follow.
  m->cuprinsClicked(nullptr, KivUtils::Events::MouseEventType::CLICK);
  EXPECT_FALSE(m->settingsCanvas->sceneObject().activeSelf());
  EXPECT_TRUE(m->cuprinsCanvas->sceneObject().activeSelf());
  EXPECT_EQ(m->activeCanvas.get(), m->cuprinsCanvas.get());
  // Its canvas buttons work while the pointer processor is off: the close button, then capture returns.
  m->cuprinsCanvas->closeButton->Press();
  h.Step(12);
  EXPECT_FALSE(m->cuprinsCanvas->sceneObject().activeSelf());
  EXPECT_TRUE(Capturing());
  EXPECT_EQ(m->activeCanvas.get(), nullptr);
}

TEST_F(Menu, VolumesReachOnlyTheirOwnLayer) {
  ReachMenu();
  auto* sm = KivUtils::Sound::SoundManager::getInstance();
  auto* s = SettingsFactory::Settings();
  // This goes straight to the layer and not through the settings. If a change of the background
  // volume applied every stored volume again, 0.3 would be overwritten and the check below would
  // fail.
  sm->getLayerByName("VOICE")->SetVolume(0.3f);
  s->backgroundVolume(0.2f);
  EXPECT_FLOAT_EQ(sm->getLayerByName("BACKGROUND")->Volume(), 0.2f);
  EXPECT_FLOAT_EQ(sm->getLayerByName("VOICE")->Volume(), 0.3f);
  s->voiceVolume(0.6f);
  EXPECT_FLOAT_EQ(sm->getLayerByName("VOICE")->Volume(), 0.6f);
  s->sfxVolume(0.4f);
  EXPECT_FLOAT_EQ(sm->getLayerByName("SFX")->Volume(), 0.4f);
  EXPECT_FLOAT_EQ(sm->getLayerByName("VOICE")->Volume(), 0.6f);
}

TEST_F(Menu, OpenThenApplyKeepsTheMusicAndMediaPlayerIsStored) {
  ReachMenu();
  auto* s = SettingsFactory::Settings();
  s->backgroundVolume(0.126f);
  TapObject("Setari");
  h.Step();
  auto* canvas = Main()->settingsCanvas.get();
  ASSERT_TRUE(canvas->sceneObject().activeSelf());
  EXPECT_FALSE(canvas->MusicVolumeSlider->sceneObject().activeInHierarchy());
  EXPECT_TRUE(canvas->AndroidVideoAPISelector->sceneObject().activeInHierarchy());
  EXPECT_FALSE(canvas->WindowsVideoAPISelector->sceneObject().activeSelf());
  int announced = 0;
  auto token = s->SettingsChanged().Add([&](KivUtils::Data::SettingsType t) {
    if (t == KivUtils::Data::SettingsType::BACKGROUND_VOLUME) ++announced;
  });
  canvas->AndroidVideoAPISelector->ButtonClick(1);
  EXPECT_EQ(canvas->AndroidVideoAPISelector->TextOption(), "MediaPlayer");
  canvas->ApplyButton->Press();
  EXPECT_FLOAT_EQ(s->backgroundVolume(), 0.126f);
  EXPECT_EQ(announced, 0);  // unchanged on screen: not stored again
  EXPECT_EQ(s->AndroidVideoAPI(), AndroidVideoAPI::MEDIA_PLAYER);
  s->SettingsChanged().Remove(token);
  h.Advance(0.2);
  EXPECT_FALSE(canvas->sceneObject().activeSelf());
  h.Step(3);
  EXPECT_TRUE(Capturing());
}

// The film pickers show what is stored, from the dialog's first showing on a fresh menu (as after a
// restart); Apply with nothing changed stores and announces nothing, and a changed picker stores only
// itself. Quality levels show in Romanian.
TEST_F(Menu, TheSettingsShowTheStoredFilmChoicesAndApplyStoresOnlyChanges) {
  ReachMenu();
  auto* s = SettingsFactory::Settings();
  struct Case {
    std::int32_t mode;
    AndroidVideoAPI api;
    const char* modeText;
    const char* apiText;
  } cases[] = {{1, AndroidVideoAPI::MEDIA_PLAYER, "din fișier", "MediaPlayer"},
               {0, AndroidVideoAPI::MEDIA_PLAYER, "din memorie", "MediaPlayer"},
               {1, AndroidVideoAPI::EXO_PLAYER, "din fișier", "ExoPlayer"},
               {0, AndroidVideoAPI::EXO_PLAYER, "din memorie", "ExoPlayer"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modeText + std::string(" ") + c.apiText);
    s->MobileVideoLoadMode(c.mode);
    s->AndroidVideoAPI(c.api);
    ASSERT_TRUE(Navigator::getInstance()->LoadLevel("Interface"));
    ASSERT_TRUE(Settle());
    h.Step();
    TapObject("Setari");
    h.Step();
    auto* canvas = Main()->settingsCanvas.get();
    ASSERT_TRUE(canvas->sceneObject().activeSelf());
    EXPECT_EQ(canvas->MobileVideoLoadModeSelector->TextOption(), c.modeText);
    EXPECT_EQ(canvas->AndroidVideoAPISelector->TextOption(), c.apiText);
    EXPECT_EQ(canvas->QualityTextOption->Options, (std::vector<std::string>{"Scăzută", "Medie", "Ridicată"}));
    std::vector<KivUtils::Data::SettingsType> announced;
    auto token = s->SettingsChanged().Add([&](KivUtils::Data::SettingsType t) { announced.push_back(t); });
    canvas->ApplyButton->Press();
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(s->MobileVideoLoadMode(), c.mode);
    EXPECT_EQ(s->AndroidVideoAPI(), c.api);
    h.Advance(0.3);
    // Once more with the load mode turned: only it is stored.
    TapObject("Setari");
    h.Step();
    canvas->MobileVideoLoadModeSelector->ButtonClick(c.mode == 0 ? 1 : -1);
    canvas->ApplyButton->Press();
    EXPECT_EQ(announced, std::vector<KivUtils::Data::SettingsType>{KivUtils::Data::SettingsType::MOBILE_VIDEO_LOAD_MODE});
    EXPECT_EQ(s->MobileVideoLoadMode(), 1 - c.mode);
    EXPECT_EQ(s->AndroidVideoAPI(), c.api);
    s->SettingsChanged().Remove(token);
    h.Advance(0.3);
  }
}

TEST_F(Menu, HoldingSettingsFiveSecondsResetsTheFilmErrorState) {
  ReachMenu();
  struct Case {
    // The two times lie just either side of the five-second limit.
    double hold;
    bool deleted;
  } cases[] = {{4.9, false}, {5.05, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hold);
    // Both keys are written again for each case, so the longer hold has something to delete
    // whatever happened before.
    Prefs::SetInt(MainInterface::LOGO_RETRY_COUNT, 1);
    Prefs::SetString(MainInterface::BLOCK_ANDROID_VIDEO_ERROR, "123");
    const Vec3 p = Find("Setari")->transform().position();
    const Vec2 at = h.WorldToScreen({p.x, p.y});
    h.Press(at);
    h.Advance(c.hold);
    // Checked while the finger is still down: the deletion belongs to the hold itself and does not
    // wait for the release.
    EXPECT_EQ(Prefs::HasKey(MainInterface::LOGO_RETRY_COUNT), !c.deleted);
    EXPECT_EQ(Prefs::HasKey(MainInterface::BLOCK_ANDROID_VIDEO_ERROR), !c.deleted);
    h.Release(at);
    h.Step(2);
    MainInterface* m = Main();
    EXPECT_TRUE(m->settingsCanvas->sceneObject().activeSelf());  // the release still opens the settings
    // The canvas must be closed and pointer capture back before the next case, or its press would
    // not reach the settings button.
    m->settingsCanvas->closeMe();
    h.Step(4);
    ASSERT_TRUE(Capturing());
  }
}

TEST_F(Menu, EscapeQuitsAndTheVersionSitsBottomRight) {
  ReachMenu();
  SceneObject* label = Find("VersionText");
  ASSERT_NE(label, nullptr);
  auto* text = label->GetComponent<engine::ui::Text>();
  EXPECT_EQ(text->text, "v" + Application::version());
  EXPECT_EQ(text->alignment, TextAlignment::BottomRight);
  // Checked before and after the key, so the request to quit can only come from Escape.
  EXPECT_FALSE(h.engine().quitRequested());
  h.PressKey(KeyCode::Escape);
  EXPECT_TRUE(h.engine().quitRequested());
}

TEST_F(Menu, TheErrorBoxShowsAfterThreeDaysAndOncePerRun) {
  ReachMenu();
  struct Case {
    // The cases share one run and their order matters. The first stamp is one short of the timeout
    // and the third one past it. The fourth is far older still, yet shows nothing because the
    // third has already used up the one showing. For the largest value, adding the timeout to the
    // stamp would overflow, so the comparison must not be made that way.
    std::int64_t stamp;
    bool shown;
  } cases[] = {
      {kNow - MainInterface::VIDEO_ERROR_TIMEOUT + 1, false},
      {std::numeric_limits<std::int64_t>::max(), false},  // no overflow into the past
      {kNow - MainInterface::VIDEO_ERROR_TIMEOUT - 1, true},
      {-1, false},  // already shown in this run
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stamp);
    FullscreenPlayer::VideoPlayerRepeatedFail = true;
    Prefs::SetString(MainInterface::BLOCK_ANDROID_VIDEO_ERROR, std::to_string(c.stamp));
    // The menu is loaded again although it is already the active scene, because a newly started
    // menu is what looks at the flag and the stamp.
    ASSERT_TRUE(Navigator::getInstance()->LoadLevel("Interface"));
    ASSERT_TRUE(Settle());
    auto* box = h.engine().FindFirst<FallbackMessageBox>();
    EXPECT_EQ(box != nullptr, c.shown);
    // The box is dismissed so that the next case starts without one.
    if (box) box->Press(0);
    h.Step(4);
  }
}

TEST_F(Menu, AnUnparsableStampCountsAsAbsent) {
  ReachMenu();
  FullscreenPlayer::VideoPlayerRepeatedFail = true;
  // Text that is not a number must not hold the box back, nor stop the menu from starting.
  Prefs::SetString(MainInterface::BLOCK_ANDROID_VIDEO_ERROR, "soon");
  ASSERT_TRUE(Navigator::getInstance()->LoadLevel("Interface"));
  ASSERT_TRUE(Settle());
  EXPECT_NE(h.engine().FindFirst<FallbackMessageBox>(), nullptr);
}

TEST_F(Menu, RecoveryFromRepeatedFilmFailuresEndToEnd) {
  // Two starts already died inside the logo: this third one skips it, and the film player marks the
  // repeated failures on its own.
  Prefs::SetInt(MainInterface::LOGO_RETRY_COUNT, 2);
  ASSERT_TRUE(h.StepUntil([] { return SettingsFactory::Settings() != nullptr; }, 120));
  SettingsFactory::Settings()->playedIntro(true);
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "Interface"; }, 600));
  EXPECT_TRUE(FullscreenPlayer::VideoPlayerRepeatedFail);
  EXPECT_EQ(h.CountLogs("Extracted logo.mp4"), 0);                  // the logo was never opened
  EXPECT_EQ(Prefs::GetInt(MainInterface::LOGO_RETRY_COUNT, -1), 2);  // and the count stays
  ASSERT_TRUE(Settle());
  // The menu shows the Romanian fallback box, with the pointer processor off.
  auto* box = h.engine().FindFirst<FallbackMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(Capturing());
  RomanianLanguageProvider ro;
  SceneObject* message = Find("Message");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->GetComponent<engine::ui::Text>()->text, ro.getText("ANDROID_VIDEO_ERROR_TEXT"));
  scenetest::Shot(h, "ui_fallback_box.png");
  box->toggle->SetIsOn(true);
  box->Press(0);
  EXPECT_EQ(Prefs::GetString(MainInterface::BLOCK_ANDROID_VIDEO_ERROR), std::to_string(kNow));
  h.Step();
  EXPECT_FALSE(Capturing());
  h.Step(2);
  EXPECT_TRUE(Capturing());

  // Settings, "MediaPlayer", Apply: the logo plays again on the real player, from its temporary copy.
  TapObject("Setari");
  h.Step();
  auto* canvas = Main()->settingsCanvas.get();
  ASSERT_TRUE(canvas->sceneObject().activeSelf());
  canvas->AndroidVideoAPISelector->CurrentOptionIndex(1);
  h.ClearLogs();
  canvas->ApplyButton->Press();
  EXPECT_FALSE(FullscreenPlayer::VideoPlayerRepeatedFail);
  EXPECT_TRUE(FullscreenPlayer::IsRetryAfterRepeatedFail);
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 600));
  ASSERT_TRUE(h.StepUntil([] { return FilmPlaying(); }, 600));
  FullscreenPlayer* player = FullscreenPlayer::Instance();
  EXPECT_EQ(player->config()->targetMovie, "logo.mp4");
  EXPECT_EQ(h.CountLogs("Extracted logo.mp4 to"), 1);
  EXPECT_FALSE(FullscreenPlayer::IsRetryAfterRepeatedFail);  // the retry bypasses the protection once
  EXPECT_EQ(Prefs::GetInt(MainInterface::LOGO_RETRY_COUNT, -1), 2);  // a retry does not count
  // It plays to its end and the menu comes back, clear of the failure state.
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "Interface"; }, 600));
  EXPECT_EQ(h.CountLogs("Error playing video"), 0);
  EXPECT_EQ(h.CountLogs("Skipping video playback"), 0);
  ASSERT_TRUE(Settle());
  h.Step();  // a scene loaded without the loading screen starts its components on its first frame
  EXPECT_EQ(Prefs::GetInt(MainInterface::LOGO_RETRY_COUNT, -1), 0);
  EXPECT_EQ(h.engine().FindFirst<FallbackMessageBox>(), nullptr);
  EXPECT_TRUE(Capturing());
}

}  // namespace

namespace {

// A data folder that cannot be written (here: its path runs through a plain file, which holds even for
// a privileged user): the logo plays, the first-use intro plays, the settings and the table of contents
// open, and the problem is logged once; the settings are kept in memory for the run.
TEST(MenuOnAnUnwritableDataFolder, EveryScreenStillWorks) {
  const auto root = std::filesystem::temp_directory_path() / ("revista-ro-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  { std::ofstream(root / "file") << "not a folder"; }
  Harness::Options o = Product();
  o.dataDir = root / "file" / "data";
  Harness h(o);
  auto settle = [&](const char* scene) {
    return h.StepUntil(
        [&] { return SceneManager::activeSceneName() == scene && !Navigator::getInstance()->isLoading(); }, 1500);
  };
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 300));
  ASSERT_TRUE(h.StepUntil([] { return FullscreenPlayer::Instance() && FullscreenPlayer::Instance()->mediaPlayer(); }, 300));
  EXPECT_EQ(FullscreenPlayer::Instance()->config()->targetMovie, "logo.mp4");
  // The menu, then the first-use intro on its own.
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "Interface"; }, 1500));
  ASSERT_TRUE(h.StepUntil([] {
    auto* p = FullscreenPlayer::Instance();
    return SceneManager::activeSceneName() == "VideoPlayer" && p && p->mediaPlayer();
  }, 1500));
  EXPECT_EQ(FullscreenPlayer::Instance()->config()->targetMovie, "intro.mp4");
  EXPECT_TRUE(SettingsFactory::Settings()->playedIntro());  // kept in memory
  h.Advance(1.0);
  h.PressKey(KeyCode::Escape);
  ASSERT_TRUE(settle("Interface"));
  h.Step(2);
  EXPECT_EQ(h.engine().FindFirst<FullscreenPlayer>(), nullptr);  // seen: the menu stays
  auto* m = h.engine().FindFirst<MainInterface>();
  ASSERT_NE(m, nullptr);
  auto find = [&](const std::string& name) -> SceneObject* {
    for (SceneObject* obj : h.engine().AllObjects())
      if (obj->name() == name) return obj;
    return nullptr;
  };
  for (const char* button : {"Setari", "Cuprins"}) {
    SCOPED_TRACE(button);
    SceneObject* b = find(button);
    ASSERT_NE(b, nullptr);
    h.Tap(b->transform().position().xy());
    h.Step();
    ASSERT_NE(m->activeCanvas.get(), nullptr);
    EXPECT_TRUE(m->activeCanvas->sceneObject().activeSelf());
    m->activeCanvas->closeMe();
    h.Advance(0.3);
  }
  EXPECT_EQ(h.CountLogs("SceneInitMonitor timed out!"), 0);
  EXPECT_EQ(h.CountLogs("The preferences cannot be stored"), 1);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace
