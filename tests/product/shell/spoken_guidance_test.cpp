// Spoken guidance on the screens a child reaches: each says its line on "VOICE" when the child
// arrives, again after 20 s without a tap, at most twice in a row, and a tap starts the count over; and
// the buttons that carry only a word say it when pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/sound/audio_player.h"
#include "framework/sound/screen_guide.h"
#include "framework/sound/sound_manager.h"
#include "product/startup/services_init.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Sound::ScreenGuide;
using KivUtils::Sound::SoundManager;

namespace {

Harness::Options Product(double frameDelta) {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  o.frameDelta = frameDelta;
  o.beforeBoot = [] { AndroidInit::DisableAnalytcs(); };
  return o;
}

bool Speaks(const std::string& clip) {
  const auto v = scenetest::Playing(SoundManager::VOICE);
  return std::find(v.begin(), v.end(), clip) != v.end();
}
bool VoiceQuiet() {
  SoundManager* m = SoundManager::current();
  if (!m) return true;
  for (const auto& s : m->getAudibleSoundsByLayer(SoundManager::VOICE))
    if (s->isPlaying()) return false;
  return true;
}

// A screen point in a corner of the window where no collider takes the tap.
Vec2 EmptyPoint() {
  const float w = static_cast<float>(Screen::width()), ht = static_cast<float>(Screen::height());
  for (Vec2 p : {Vec2{8, 8}, Vec2{w - 8, 8}, Vec2{8, ht - 8}, Vec2{w - 8, ht - 8}}) {
    Camera* cam = Camera::main();
    if (cam && Physics2D::OverlapPointAll(cam->ScreenToWorld(p)).empty()) return p;
  }
  ADD_FAILURE() << "no empty corner in " << SceneManager::activeSceneName();
  return {8, 8};
}

void ToMenu(Harness& h) {
  ASSERT_TRUE(h.StepUntil([] { return KivUtils::Data::SettingsFactory::Settings() != nullptr; }, 120));
  KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);
  ASSERT_TRUE(scenetest::Settle(h, "Interface", 1500));
}

// Each screen is reached the way a child reaches it from the screen before.
struct Screen {
  const char* scene;
  const char* line;
  std::function<void(Harness&)> reach;
  const char* before = nullptr;  // a clip the screen says first, which the line waits for
};

void Load(Harness& h, const char* scene) {
  ASSERT_TRUE(Navigator::getInstance()->LoadLevel(scene)) << scene;
  ASSERT_TRUE(scenetest::Settle(h, scene, 300)) << scene;
}

TEST(SpokenGuidance, EveryScreenSaysItsLineOnArrivalAndTwiceMoreWhenNobodyTaps) {
  // Ten frames a second: the waits are long, the step stays fixed.
  Harness h{Product(0.1)};
  ToMenu(h);
  const Screen screens[] = {
      {"Interface", "ghid_meniu", [](Harness&) {}},
      {"Interface_Capitol", "ghid_capitol",
       [](Harness& hh) {
         scenetest::Tap(hh, "cap1");
         ASSERT_TRUE(scenetest::Settle(hh, "Interface_Capitol", 300));
       }},
      {"Cap1Revista", "ghid_revista", [](Harness& hh) { Load(hh, "Cap1Revista"); }},
      {"Cantec", "ghid_cantec", [](Harness& hh) { Load(hh, "Cantec"); }},
      {"DifficultySelector", "ghid_nivel", [](Harness& hh) { Load(hh, "DifficultySelector"); }},
      {"Outro", "ghid_final", [](Harness& hh) { Load(hh, "Outro"); }, "c1o1"},
      // The games that ask no question aloud.
      {"cap1game4", "ghid_imbraca", [](Harness& hh) { Load(hh, "cap1game4"); }},
      {"cap2game2", "ghid_lipseste", [](Harness& hh) { Load(hh, "cap2game2"); }},
      {"cap3game2", "ghid_jumatate", [](Harness& hh) { Load(hh, "cap3game2"); }},
      {"cap3game3", "ghid_teava", [](Harness& hh) { Load(hh, "cap3game3"); }},
  };
  auto* device = Audio::virtualDevice();
  ASSERT_NE(device, nullptr);
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.scene);
    s.reach(h);
    ASSERT_EQ(SceneManager::activeSceneName(), s.scene);
    auto* guide = scenetest::FindInScene<ScreenGuide>();
    ASSERT_NE(guide, nullptr);
    const int said = guide->timesSaid();  // the menu has spoken before the test looks
    if (s.before) {
      EXPECT_EQ(said, 0);
      EXPECT_TRUE(Speaks(s.before));
    }

    // Arrival: the line, heard in the device's mix, once what the screen says first has ended.
    ASSERT_TRUE(scenetest::StepUntil(h, [&] { return Speaks(s.line); }, "the arrival line", 150));
    if (s.before) {
      EXPECT_FALSE(Speaks(s.before));
    }
    EXPECT_EQ(guide->timesSaid(), 1);
    // The song plays softer under the line, and as loud as before once it has been said.
    auto* player = scenetest::FindInScene<KivUtils::Sound::AudioPlayer>();
    const float songVolume = KivUtils::Data::SettingsFactory::Settings()->MovieVolume();
    if (player) {
      ASSERT_TRUE(player->sound());
      EXPECT_LT(player->sound()->ActualVolume(), 0.5f * songVolume);
    }
    device->StartCapture();
    h.Step(5);
    float peak = 0;
    for (float v : device->captured()) peak = std::max(peak, std::fabs(v));
    device->StopCapture();
    EXPECT_GT(peak, 0.05f);

    if (player) {
      ASSERT_TRUE(scenetest::StepUntil(h, [&] { return !guide->speaking(); }, "the end of the line", 60));
      EXPECT_TRUE(scenetest::StepUntil(
          h, [&] { return player->sound() && player->sound()->ActualVolume() == songVolume; },
          "the song at its volume again", 2));
    }
    // Two reminders, each 20 s after the screen fell quiet (a song first plays to its end).
    for (int reminder = 2; reminder <= 3; ++reminder) {
      ASSERT_TRUE(scenetest::StepUntil(h, VoiceQuiet, "silence", 600));
      const double quiet = Time::timeAsDouble();
      ASSERT_TRUE(scenetest::StepUntil(h, [&] { return guide->timesSaid() == reminder; }, "a reminder", 260));
      EXPECT_NEAR(Time::timeAsDouble() - quiet, 20.0, 0.25) << "reminder " << reminder;
      EXPECT_TRUE(Speaks(s.line));
    }
    // No third.
    ASSERT_TRUE(scenetest::StepUntil(h, VoiceQuiet, "silence", 100));
    h.Advance(30);
    EXPECT_EQ(guide->timesSaid(), 3);
    EXPECT_FALSE(Speaks(s.line));

    // A tap starts over: the line comes 20 s after the last tap, and a tap while it speaks stops it.
    const Vec2 empty = EmptyPoint();
    h.TapScreen(empty);
    h.Advance(10);
    EXPECT_EQ(guide->timesSaid(), 3);
    h.TapScreen(empty);
    const double tapped = Time::timeAsDouble();
    ASSERT_TRUE(scenetest::StepUntil(h, [&] { return guide->timesSaid() == 4; }, "the line after a tap", 260));
    EXPECT_NEAR(Time::timeAsDouble() - tapped, 20.0, 0.3);
    EXPECT_TRUE(Speaks(s.line));
    h.TapScreen(empty);
    EXPECT_FALSE(guide->speaking());
    EXPECT_EQ(SceneManager::activeSceneName(), s.scene);  // the taps hit nothing
  }
}

// A button that carries only a word says it when the finger goes down on it; lifted elsewhere, it opens
// nothing.
TEST(SpokenGuidance, EveryWordOnlyButtonSaysItsWordWhenPressed) {
  Harness h{Product(1.0 / 60.0)};
  ToMenu(h);
  struct Control {
    const char* scene;
    const char* path;
    bool canvas;
  };
  const Control controls[] = {
      {"Interface_Capitol", "PlayButton", false},
      {"Interface_Capitol", "Capitol1/Cap1Revista", false},
      {"Interface_Capitol", "Capitol1/Cantec", false},
      {"Cap1Revista", "Canvas/Content/Panel/ContentButton2", true},
      {"Cap1Revista", "Canvas/Content/Panel/ContentCloseButton", true},
      {"DifficultySelector", "MedieButton", false},
      {"DifficultySelector", "MareButton", false},
      {"DifficultySelector", "Title", false},
      {"Outro", "ContinuaButton", false},
      {"Outro", "ReplayButton", false},
  };
  std::string at = "Interface";
  for (const Control& c : controls) {
    SCOPED_TRACE(c.path);
    if (at != c.scene) {
      if (std::string(c.scene) == "Interface_Capitol") {
        scenetest::Tap(h, "cap1");
        ASSERT_TRUE(scenetest::Settle(h, c.scene, 600));
      } else {
        Load(h, c.scene);
      }
      at = c.scene;
      if (at == "Cap1Revista") {
        scenetest::Tap(h, "ContentOpenButton");
        h.Step(30);
      }
    }
    SceneObject* o = scenetest::Find(c.path);
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->activeInHierarchy());
    const Vec2 p = c.canvas ? scenetest::ScreenMiddle(*o) : h.WorldToScreen(scenetest::TapPoint(*o));
    const Vec2 away = EmptyPoint();
    h.Move(p);
    h.Press(p);
    h.Step(2);
    EXPECT_TRUE(Speaks(o->name())) << "nothing said on " << c.path;
    h.Move(away);
    h.Step(2);
    h.Release(away);
    h.Step(10);
    EXPECT_EQ(SceneManager::activeSceneName(), at);
    EXPECT_FALSE(Navigator::getInstance()->isLoading());
  }
}

}  // namespace
