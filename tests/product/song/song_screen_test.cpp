// The song screen on the product's content: play, pause, stop, seeking by drag and by tap (also while
// paused), the volume shared with the films, the way back, a missing song; which chapter's song plays;
// and the whole road from the main menu to the song's end and back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/sound/audio_player.h"
#include "framework/sound/screen_guide.h"
#include "framework/sound/sound_manager.h"
#include "product/startup/services_init.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Interface::InterfacePlayList::ActionList;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Sound::AudibleSound;
using KivUtils::Sound::AudioPlayer;
using KivUtils::Sound::SoundManager;

namespace {

using scenetest::Settled;
using scenetest::Find;

// Length in seconds of the generated song. Several cases below state positions and rests as plain
// numbers worked out from 2.0, such as 1.0 for the middle of the bar, so a change here means
// changing those too.
constexpr float kShort = 2.0f;

// A folder laid over the content before the generated media: a short "Songs/cap1" of kShort seconds.
std::filesystem::path ShortSongOverlay() {
  // The static initialiser writes the file once per process, and later calls just return the path.
  // The stream closes when the lambda returns, so the file is complete before a harness reads it.
  static const std::filesystem::path dir = [] {
    // The process id keeps test processes running side by side from writing over each other's
    // song.
    auto d = std::filesystem::temp_directory_path() / ("song-overlay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "resources/Songs");
    const int frames = static_cast<int>(kShort * 48000);
    std::ofstream f(d / "resources/Songs/cap1.wav", std::ios::binary);
    // Both helpers write the host's byte order, which is what WAV expects on a little-endian
    // machine.
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // The header describes 16-bit mono PCM at 48000 Hz. For 2 s that is 96000 frames and 192000
    // data bytes, so the RIFF size is 192036. The comma operator keeps the writes in order.
    f.write("RIFF", 4), u32(36 + frames * 2), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(48000),
        u32(96000), u16(2), u16(16), f.write("data", 4), u32(frames * 2);
    // A steady sine of about 458 Hz (0.06 radians a sample) at roughly a third of full scale, so a
    // playing song has a clear peak. The double cast keeps the bit pattern of negative samples.
    for (int i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(12000 * std::sin(i * 0.06))));
    return d;
  }();
  return dir;
}

Harness::Options Product(bool shortSong) {
  Harness::Options o = Harness::ProductContent();
  // Placed at the front, because the order of the overlays decides which "Songs/cap1" is found.
  if (shortSong) o.overlays.insert(o.overlays.begin(), ShortSongOverlay());
  o.loadFirstScene = true;
  o.beforeBoot = [] { AndroidInit::DisableAnalytcs(); };
  return o;
}

// The screen point at a fraction of a slider's drag area.
Vec2 Along(ui::Slider* s, float t) {
  Vec2 c[4];
  // The handle moves inside its parent, so the parent's rectangle gives the travel. Corners 0 and
  // 3 span it from left to right, and 0 and 1 span its height. With x from 100 to 500, t = 0.25
  // gives 200.
  s->handleRect->transform().parent()->sceneObject().GetComponent<ui::RectTransform>()->GetScreenCorners(c);
  return {c[0].x + (c[3].x - c[0].x) * t, (c[0].y + c[1].y) / 2};
}

// Boots the product, with or without the short song, and starts at the main menu. The members are
// public because the case lambdas reach them through a SongScreen reference, which protected
// access would refuse inside a TEST_F body.
class SongScreen : public ::testing::Test {
 public:
  explicit SongScreen(bool shortSong = true) : h(Product(shortSong)) {}
  void SetUp() override { ToMenu(); }
  // Kept apart from SetUp because a test that restarts the harness has to walk to the menu again.
  void ToMenu() {
    ASSERT_TRUE(h.StepUntil([] { return KivUtils::Data::SettingsFactory::Settings() != nullptr; }, 120));
    KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);
    ASSERT_TRUE(scenetest::Settle(h, "Interface", 1500));
  }
  void OpenSong(int chapter) {
    // The index must be set before the scene loads, since the screen picks its song by it. It
    // counts from 1: chapter 1 plays "cap1".
    AudioPlayer::globalIndex = chapter;
    ASSERT_TRUE(Navigator::getInstance()->LoadLevel("Cantec"));
    ASSERT_TRUE(scenetest::Settle(h, "Cantec", 600));
  }
  void OpenChapter(int number) {
    // Taps a button of the main menu, so the menu has to be the active scene when this is called.
    scenetest::Tap(h, "cap" + std::to_string(number));
    ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol", 600)) << number;
  }
  // Looked up afresh on each call, so that no test keeps a pointer to the player of a scene that
  // has since been replaced.
  AudioPlayer* P() { return h.engine().FindFirst<AudioPlayer>(); }
  bool PlayShown() { return P()->playButton->sceneObject().activeSelf(); }
  bool PauseShown() { return P()->pauseButton->sceneObject().activeSelf(); }
  void Click(ui::Button* b) { h.TapScreen(scenetest::ScreenMiddle(b->sceneObject())); }
  // The bar's value is in seconds, not a fraction: its maximum is the length of the song.
  float Bar() { return P()->seekBar->value(); }

  Harness h;
};

// Each case starts with the short song just begun (at 0.0 s) and counts its completions.
TEST_F(SongScreen, PlayPauseStopAndSeekingOnTheVirtualDevice) {
  struct Case {
    const char* name;
    std::function<void(SongScreen&)> act;
    float restAfter;  // seconds of the song left after act, when it goes on playing; < 0: it does not finish
  };
  const Case cases[] = {
      {"play to the end", [](SongScreen&) {}, kShort},
      {"pause, wait, play: resumes where it stopped",
       [](SongScreen& t) {
         t.h.Advance(0.5);
         t.Click(t.P()->pauseButton.get());
         EXPECT_TRUE(t.PlayShown());
         EXPECT_FALSE(t.PauseShown());
         // The 0.5 s advance plus the frames the click takes give about 0.53 s. The later click on
         // play uses a little more, so the case counts on 2.0 - 0.57 = 1.43 s of song left.
         const float at = t.P()->sound()->Position();
         EXPECT_NEAR(at, 0.53f, 0.05f);
         // Longer than the whole song: had the pause not held, the sound would be gone and the
         // ASSERT below would stop the case.
         t.h.Advance(3);
         ASSERT_TRUE(t.P()->sound());
         EXPECT_NEAR(t.P()->sound()->Position(), at, 1e-3);
         EXPECT_EQ(t.P()->sound()->source()->levels().peak, 0.0f);  // silent while paused
         t.Click(t.P()->playButton.get());
         EXPECT_GT(t.P()->sound()->source()->levels().peak, 0.0f);
       },
       kShort - 0.57f},
      {"drag the bar to the middle and release",
       [](SongScreen& t) {
         // Half of the 2 s bar is 1.0 s, which also leaves 1.0 s to play.
         t.h.Drag(Along(t.P()->seekBar.get(), 0.1f), Along(t.P()->seekBar.get(), 0.5f), 6);
         EXPECT_NEAR(t.P()->sound()->Position(), 1.0f, 0.06f);
         EXPECT_FALSE(t.P()->seeking());
       },
       1.0f},
      {"a tap on the bar", [](SongScreen& t) { t.h.TapScreen(Along(t.P()->seekBar.get(), 0.75f)); }, 0.5f},
      {"a seek while paused waits for play",
       [](SongScreen& t) {
         t.h.Advance(0.3);
         t.Click(t.P()->pauseButton.get());
         t.h.TapScreen(Along(t.P()->seekBar.get(), 0.5f));
         t.h.Advance(3);  // longer than the rest of the song: still no completion
         ASSERT_TRUE(t.P()->sound());
         EXPECT_NEAR(t.Bar(), 1.0f, 0.05f);
         EXPECT_TRUE(t.PlayShown());
         // The seek alone must not start the song, so the remaining 1.0 s is counted from this
         // click.
         t.Click(t.P()->playButton.get());
       },
       1.0f},
      {"stop",
       [](SongScreen& t) {
         t.h.Advance(0.7);
         t.Click(t.P()->stopButton.get());
       },
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenSong(1);
    ASSERT_TRUE(P()->sound());
    // The test's own reference, used to rewind this sound and to count its completions.
    std::shared_ptr<AudibleSound> s = P()->sound();
    EXPECT_EQ(s->Sound()->Name(), "cap1");
    EXPECT_EQ(s->Sound()->ParentLayer()->Name(), "VOICE");
    EXPECT_NEAR(P()->seekBar->maxValue(), kShort, 1e-3);
    EXPECT_FALSE(PlayShown());
    EXPECT_TRUE(PauseShown());
    // The song has already been running while the scene settled. Rewinding makes the rest times of
    // the cases exact.
    s->SetPosition(0);
    int completions = 0;
    s->SoundComplete.Add([&](AudibleSound*) { ++completions; });
    c.act(*this);
    if (c.restAfter >= 0) {
      // The end is bracketed: nothing may complete 0.1 s early, and one completion must have come
      // 0.1 s late. After the drag, for example, the song runs 0.9 s to 1.9 s, then 0.2 s more
      // carries it over the end.
      h.Advance(c.restAfter - 0.1);
      EXPECT_EQ(completions, 0);
      EXPECT_TRUE(P()->sound());
      EXPECT_NEAR(Bar(), kShort - 0.1f, 0.08f);  // the bar follows the song
      h.Advance(0.2);
    }
    EXPECT_EQ(completions, c.restAfter >= 0 ? 1 : 0);
    EXPECT_FALSE(P()->sound());  // idle: finished or stopped
    EXPECT_TRUE(PlayShown());
    EXPECT_FALSE(PauseShown());
    // Gives the bar a frame to go back to zero after the sound has gone.
    h.Step();
    EXPECT_EQ(Bar(), 0.0f);
    // Another full song length shows that nothing restarts and no second completion arrives.
    h.Advance(kShort);
    EXPECT_EQ(completions, c.restAfter >= 0 ? 1 : 0);
  }
}

TEST_F(SongScreen, TheVolumeSliderSetsTheSongAndTheStoredFilmVolume) {
  OpenSong(1);
  h.TapScreen(Along(P()->volume.get(), 0.25f));
  EXPECT_NEAR(P()->sound()->ActualVolume(), 0.25f, 0.03f);
  const float stored = KivUtils::Data::SettingsFactory::Settings()->MovieVolume();
  EXPECT_NEAR(stored, 0.25f, 0.03f);
  h.Restart();
  // The restart runs start-up again, so the menu has to be reached anew before the stored value
  // can be compared.
  ToMenu();
  EXPECT_FLOAT_EQ(KivUtils::Data::SettingsFactory::Settings()->MovieVolume(), stored);
  OpenSong(1);
  EXPECT_FLOAT_EQ(P()->volume->value(), stored);
  // The screen's spoken line plays the song softer while it speaks.
  auto* guide = scenetest::FindInScene<KivUtils::Sound::ScreenGuide>();
  ASSERT_NE(guide, nullptr);
  // Nothing has been tapped since the screen opened, so the guide may still be speaking. The song
  // is then at the stored volume times duckOthers, otherwise at the stored volume itself.
  EXPECT_FLOAT_EQ(P()->sound()->ActualVolume(), guide->speaking() ? stored * guide->duckOthers : stored);
}

TEST_F(SongScreen, RestingOnTheBackButtonStaysAndAClickOpensTheChapterInterface) {
  OpenSong(1);
  const Vec2 back = h.WorldToScreen(scenetest::TapPoint(*Find("BackButton")));
  // Hovering for 60 steps comes first, then a held press, so that neither of them can pass for the
  // click that the release completes.
  h.Move(back);
  h.Step(60);
  h.Press(back);
  h.Step(60);  // held, not released: no click yet
  EXPECT_EQ(SceneManager::activeSceneName(), "Cantec");
  EXPECT_FALSE(Navigator::getInstance()->isLoading());
  h.Release(back);
  ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol", 600));
}

TEST_F(SongScreen, AMissingSongWarnsOnceAndLeavesOnlyPlay) {
  // The warning is logged while the scene opens, so the logs have to be cleared before that.
  h.ClearLogs();
  OpenSong(9);
  EXPECT_EQ(h.CountLogs("Songs/cap9"), 1);
  EXPECT_FALSE(P()->mainClip());
  // A song that failed to load must not leave an entry behind in the voice layer.
  for (const auto& clip : SoundManager::getInstance()->getLayerByName("VOICE")->getSoundList())
    EXPECT_NE(clip->Name(), "cap9");
  EXPECT_TRUE(PlayShown());
  EXPECT_FALSE(PauseShown());
  // With no clip, neither play nor a tap on the bar may create a sound, move the bar or log the
  // warning a second time.
  Click(P()->playButton.get());
  h.TapScreen(Along(P()->seekBar.get(), 0.5f));
  h.Step(5);
  EXPECT_FALSE(P()->sound());
  EXPECT_TRUE(PlayShown());
  EXPECT_EQ(Bar(), 0.0f);
  EXPECT_EQ(h.CountLogs("Songs/cap9"), 1);
}

TEST_F(SongScreen, TheSongAndPictureAreTheSelectedChaptersOnEveryWayIn) {
  // The song button of chapter 2's interface.
  AudioPlayer::globalIndex = 1;
  // The index was just set to chapter 1, so hearing "cap2" proves that the way through the
  // chapter's interface changed it.
  OpenChapter(2);
  scenetest::Tap(h, "Capitol2/Cantec");
  ASSERT_TRUE(scenetest::Settle(h, "Cantec", 600));
  EXPECT_EQ(P()->mainClip()->Name(), "cap2");
  // Child indexes count from 0, so chapter 2's picture is child 1.
  EXPECT_EQ(P()->image->CurrentChildIndex(), 1u);
  EXPECT_TRUE(Find("Pictures/cap2")->activeSelf());
  EXPECT_FALSE(Find("Pictures/cap1")->activeSelf());

  // Chapter 3's action after lesson 3, as the film player hands over at the film's end.
  scenetest::Tap(h, "BackButton");
  ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol", 600));
  // The chapter buttons that OpenChapter taps are on the main menu, hence the way back there
  // first.
  ASSERT_TRUE(Navigator::getInstance()->LoadLevel("Interface"));
  ASSERT_TRUE(scenetest::Settle(h, "Interface", 600));
  OpenChapter(3);
  ActionList* chapter = ActionList::currentChapter();
  int lesson3 = -1;
  // Finds the index of the third film. The counter goes up just for MOVIE actions, so the sequence
  // film, other, film, film gives 3, and a fourth film no longer matches.
  for (int i = 0, lessons = 0; i < static_cast<int>(chapter->actions.size()); ++i)
    if (chapter->actions[i].type == KivUtils::Interface::InterfacePlayList::ActionType::MOVIE && ++lessons == 3) lesson3 = i;
  ASSERT_GE(lesson3, 0);
  EXPECT_EQ(chapter->actions[lesson3 + 1].target, "Cantec");
  // Sets the chapter as if lesson 3 had just ended, so that processing moves on to the action
  // after it, the song screen.
  chapter->currentIndex = lesson3;
  chapter->ProccessAction(true);
  ASSERT_TRUE(scenetest::Settle(h, "Cantec", 600));
  EXPECT_EQ(P()->mainClip()->Name(), "cap3");
  EXPECT_EQ(P()->image->CurrentChildIndex(), 2u);

  // With no chapter selected the chapter interface leaves the index as it was.
  ActionList::currentChapterIndex = -1;
  AudioPlayer::globalIndex = 2;
  ASSERT_TRUE(Navigator::getInstance()->LoadLevel("Interface_Capitol"));
  ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol", 600));
  EXPECT_EQ(AudioPlayer::globalIndex, 2);
}

// Runs on the product's own song instead of the short one, so these tests take the length from the
// sound rather than from kShort.
class SongScreenEndToEnd : public SongScreen {
 protected:
  SongScreenEndToEnd() : SongScreen(false) {}
};

TEST_F(SongScreenEndToEnd, FromTheMainMenuToTheSongsEndAndBackToTheChapter) {
  OpenChapter(1);
  scenetest::Tap(h, "Capitol1/Cantec");
  ASSERT_TRUE(scenetest::Settle(h, "Cantec", 600));
  ASSERT_TRUE(P()->sound());
  const float length = P()->sound()->Length();
  EXPECT_GE(length, 20.0f);
  EXPECT_LE(length, 30.0f);
  auto* device = Audio::virtualDevice();
  ASSERT_NE(device, nullptr);
  device->StartCapture();
  h.Advance(length / 2);
  float peak = 0;
  for (float v : device->captured()) peak = std::max(peak, std::fabs(v));
  device->StopCapture();
  EXPECT_GT(peak, 0.05f);  // the song is heard
  EXPECT_NEAR(Bar(), P()->sound()->Position(), 0.02f);  // the bar follows the song
  // About half the song is left, so at 60 steps a second this limit allows around twice the time
  // needed.
  ASSERT_TRUE(h.StepUntil([&] { return !P()->sound(); }, static_cast<int>(length * 60)));
  EXPECT_TRUE(PlayShown());
  scenetest::Tap(h, "BackButton");
  ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol", 600));
  // This index counts from 0, unlike AudioPlayer::globalIndex, so chapter 1 is 0 here.
  EXPECT_EQ(ActionList::currentChapterIndex, 0);
  EXPECT_TRUE(Find("Capitol1")->activeSelf());
}

TEST_F(SongScreenEndToEnd, ChapterThreesSongScreenWithTheBarMidWay) {
  OpenSong(3);
  const float length = P()->sound()->Length();
  h.Advance(length / 2);
  // Compared as a fraction of the maximum, since the length of this song is not fixed in the test.
  EXPECT_NEAR(Bar() / P()->seekBar->maxValue(), 0.5f, 0.02f);
  EXPECT_TRUE(scenetest::Shot(h, "song_screen_cap3_midway.png"));
}

}  // namespace
