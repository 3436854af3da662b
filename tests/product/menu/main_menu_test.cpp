// The main menu on the product's own content: chapter buttons, the first-use intro, canvases, settings
// reaching the sound layers, the settings button's hold, Escape, the version label, and the recovery
// from films that failed again and again.
#include <gtest/gtest.h>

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

// Each test gets its own harness, which is built with the fixture object and therefore before
// SetUp. SetUp only swaps the clock; a test then calls ReachMenu, which steps the engine as far as
// the main menu.
class Menu : public ::testing::Test {
 protected:
  void SetUp() override { MainInterface::SetUtcClock([] { return kNow; }); }
  // Start-up to a still main menu; the intro counts as seen unless asked otherwise.
  void ReachMenu(bool introSeen = true) {
    // The settings must exist before the intro can be marked as seen, and the mark must be set
    // before the menu starts, or the menu would go on to the intro film.
    ASSERT_TRUE(h.StepUntil([] { return SettingsFactory::Settings() != nullptr; }, 120));
    SettingsFactory::Settings()->playedIntro(introSeen);
    ASSERT_TRUE(Settle());
  }
  bool Settle() {
    // Both conditions are needed. After a reload of the menu the scene name can match while the
    // navigator is still loading, and a menu that is still covered is not ready for taps. The
    // result is false if this takes more than 1500 steps.
    return h.StepUntil(
        [] { return SceneManager::activeSceneName() == "Interface" && !Navigator::getInstance()->isLoading(); }, 1500);
  }
  MainInterface* Main() { return h.engine().FindFirst<MainInterface>(); }
  // Searches all objects at any depth and returns the first with this name, or null. TapObject
  // uses the result without checking it, so it must be given a name that exists.
  SceneObject* Find(const std::string& name) {
    for (SceneObject* o : h.engine().AllObjects())
      if (o->name() == name) return o;
    return nullptr;
  }
  void TapObject(const std::string& name) { h.Tap(Vec2{Find(name)->transform().position().x, Find(name)->transform().position().y}); }
  // The film the film scene was asked to play: the pending record, or the one its player took.
  static std::string FilmAsked() {
    // The player's own record comes first. Only when there is no player, or it has no record yet,
    // is the pending one taken, and an empty string means that neither exists.
    if (auto* p = FullscreenPlayer::Instance(); p && p->config()) return p->config()->targetMovie;
    auto c = KivUtils::Video::MovieConfig::Consume();
    return c ? c->targetMovie : "";
  }
  // The tests use this flag to tell whether the menu takes pointer input: it is off while a canvas
  // or the message box is open and returns a few steps after closing.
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
  // ReachMenu has marked the intro as seen, so the mark is taken back and the menu loaded anew to
  // act like a first use.
  SettingsFactory::Settings()->playedIntro(false);
  ASSERT_TRUE(Navigator::getInstance()->LoadLevel("Interface"));
  // The new menu starts while the loading screen still covers it: the intro waits for the navigator.
  ASSERT_TRUE(h.StepUntil([&] { return Main() && Main() != nullptr && SceneManager::activeSceneName() == "Interface"; }, 600));
  h.Step(2);
  // Two steps into the new menu the navigator is still busy. The request for the film must survive
  // this wait, which the change to VideoPlayer below confirms.
  EXPECT_TRUE(Navigator::getInstance()->isLoading());
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 600));
  EXPECT_EQ(FilmAsked(), "intro.mp4");
  EXPECT_TRUE(SettingsFactory::Settings()->playedIntro());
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
  // 0.126 is not a whole percent, so rounding anywhere between opening and applying would show.
  // The music slider is hidden here, yet applying must still hand the value back unchanged.
  s->backgroundVolume(0.126f);
  TapObject("Setari");
  h.Step();
  auto* canvas = Main()->settingsCanvas.get();
  ASSERT_TRUE(canvas->sceneObject().activeSelf());
  EXPECT_FALSE(canvas->MusicVolumeSlider->sceneObject().activeInHierarchy());
  EXPECT_TRUE(canvas->AndroidVideoAPISelector->sceneObject().activeInHierarchy());
  EXPECT_FALSE(canvas->WindowsVideoAPISelector->sceneObject().activeSelf());
  int announced = 0;
  // The listener is added after the volume was set, so the single announcement counted comes from
  // Apply, which announces the background volume although its value is the same.
  auto token = s->SettingsChanged().Add([&](KivUtils::Data::SettingsType t) {
    if (t == KivUtils::Data::SettingsType::BACKGROUND_VOLUME) ++announced;
  });
  canvas->AndroidVideoAPISelector->ButtonClick(1);
  EXPECT_EQ(canvas->AndroidVideoAPISelector->TextOption(), "MediaPlayer");
  canvas->ApplyButton->Press();
  EXPECT_FLOAT_EQ(s->backgroundVolume(), 0.126f);
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(s->AndroidVideoAPI(), AndroidVideoAPI::MEDIA_PLAYER);
  // The listener refers to the local counter, so it is removed before that counter goes out of
  // scope.
  s->SettingsChanged().Remove(token);
  h.Advance(0.2);
  EXPECT_FALSE(canvas->sceneObject().activeSelf());
  h.Step(3);
  EXPECT_TRUE(Capturing());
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
  ReachMenu();
  // The film player marks repeated failures; the menu is entered in that state.
  FullscreenPlayer::VideoPlayerRepeatedFail = true;
  // A count other than 0 is stored first, so that the 0 read at the end shows that it was reset on
  // the way.
  Prefs::SetInt(MainInterface::LOGO_RETRY_COUNT, 2);
  ASSERT_TRUE(Navigator::getInstance()->LoadLevel("Interface"));
  ASSERT_TRUE(Settle());
  auto* box = h.engine().FindFirst<FallbackMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(Capturing());
  RomanianLanguageProvider ro;
  SceneObject* message = nullptr;
  for (SceneObject* o : h.engine().AllObjects())
    if (o->name() == "Message") message = o;
  ASSERT_NE(message, nullptr);
  // The expected text is taken from the language provider by its key, so a change of wording does
  // not break the test.
  EXPECT_EQ(message->GetComponent<engine::ui::Text>()->text, ro.getText("ANDROID_VIDEO_ERROR_TEXT"));
  // With the toggle on, pressing the button stores the current time as the stamp, which keeps the
  // box away until the timeout has passed.
  box->toggle->SetIsOn(true);
  box->Press(0);
  EXPECT_EQ(Prefs::GetString(MainInterface::BLOCK_ANDROID_VIDEO_ERROR), std::to_string(kNow));
  // Capture does not return with the press: it is still off after one step and on again after
  // three.
  h.Step();
  EXPECT_FALSE(Capturing());
  h.Step(2);
  EXPECT_TRUE(Capturing());

  TapObject("Setari");
  h.Step();
  auto* canvas = Main()->settingsCanvas.get();
  ASSERT_TRUE(canvas->sceneObject().activeSelf());
  // Option 1 is MediaPlayer. Applying the change clears the failure flag at once and then sends
  // the user through the logo film, so the new choice is tried straight away.
  canvas->AndroidVideoAPISelector->CurrentOptionIndex(1);
  canvas->ApplyButton->Press();
  EXPECT_FALSE(FullscreenPlayer::VideoPlayerRepeatedFail);
  ASSERT_TRUE(h.StepUntil([] { return SceneManager::activeSceneName() == "VideoPlayer"; }, 600));
  EXPECT_EQ(FilmAsked(), "logo.mp4");
  ASSERT_TRUE(Settle());
  // The default of -1 tells a stored 0 from a missing key: the count must be reset here, not
  // deleted.
  EXPECT_EQ(Prefs::GetInt(MainInterface::LOGO_RETRY_COUNT, -1), 0);
  EXPECT_EQ(h.engine().FindFirst<FallbackMessageBox>(), nullptr);
}

}  // namespace
