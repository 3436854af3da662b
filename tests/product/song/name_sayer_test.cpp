// The main menu's buttons say their names: on the sprite buttons through the pointer processor, on the
// table of contents' canvas buttons through their event triggers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_transform.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/sound/name_sayer.h"
#include "framework/sound/sound_manager.h"
#include "product/startup/services_init.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Events::MouseEventType;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Sound::NameSayer;
using KivUtils::Sound::SoundManager;

namespace {

using scenetest::Settled;
using scenetest::Find;

Harness::Options Product() {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  o.beforeBoot = [] { AndroidInit::DisableAnalytcs(); };
  return o;
}

// The harness member boots the product before SetUp runs, and SetUp brings it to the main menu. A
// failed ASSERT there makes gtest skip the test body, so the tests can take the menu as present.
class NameSayers : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings() is null during the first frames, so the steps must come before the calls through
    // it below.
    ASSERT_TRUE(h.StepUntil([] { return KivUtils::Data::SettingsFactory::Settings() != nullptr; }, 120));
    KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);
    // The volume check in the enter and exit test expects this same 0.6.
    KivUtils::Data::SettingsFactory::Settings()->voiceVolume(0.6f);
    ASSERT_TRUE(scenetest::Settle(h, "Interface", 1500));
  }
  std::vector<std::shared_ptr<KivUtils::Sound::AudibleSound>> Speaking(const std::string& name) {
    return SoundManager::getInstance()->getAudibleSoundByName(name);
  }
  Harness h{Product()};
};

TEST_F(NameSayers, EveryMenuButtonHasItsSpokenName) {
  auto voice = SoundManager::getInstance()->getLayerByName("VOICE");
  int sayers = 0;
  // The walk takes in the table of contents' buttons without opening it first, which is why both
  // groups add up in the total below.
  for (SceneObject* o : h.engine().AllObjects()) {
    if (!o->GetComponent<NameSayer>()) continue;
    ++sayers;
    EXPECT_TRUE(voice->hasSound(o->name())) << o->name();
  }
  EXPECT_EQ(sayers, 20 + 19);  // the menu's buttons and the table of contents' buttons
}

TEST_F(NameSayers, EnterSpeaksExitStopsEnterAgainStartsOver) {
  // Through the event handler (sprite buttons) and through the canvas trigger's calls.
  struct Case {
    const char* path;
    // Chooses the road: true invokes the trigger's pointerEnter and pointerExit, false calls
    // HandleMouseEvent directly.
    bool canvas;
  } cases[] = {{"cap1game3", false}, {"CuprinsCanvas/Panel/Capitol3/cap3game6", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    SceneObject* o = Find(c.path);
    ASSERT_NE(o, nullptr);
    NameSayer* sayer = o->GetComponent<NameSayer>();
    auto enter = [&] {
      if (c.canvas) o->GetComponent<ui::EventTrigger>()->pointerEnter.Invoke();
      else sayer->HandleMouseEvent(o, MouseEventType::ENTER);
    };
    auto exit = [&] {
      if (c.canvas) o->GetComponent<ui::EventTrigger>()->pointerExit.Invoke();
      else sayer->HandleMouseEvent(o, MouseEventType::EXIT);
    };
    enter();
    ASSERT_TRUE(sayer->playingSound());
    // Held here so that the sound can still be asked whether it plays after exit() has emptied
    // playingSound().
    auto first = sayer->playingSound();
    EXPECT_EQ(first->Sound()->ParentLayer()->Name(), "VOICE");
    EXPECT_NEAR(first->ActualVolume(), 0.6f, 1e-4);
    // Moves the word well past its start. The second enter must then read below 0.05 s, which
    // tells a fresh start from a resume at about 0.5 s.
    h.Advance(0.5);
    EXPECT_GT(first->Position(), 0.4f);
    sayer->HandleMouseEvent(o, MouseEventType::OVER);  // other events change nothing
    EXPECT_EQ(sayer->playingSound(), first);
    exit();
    EXPECT_FALSE(sayer->playingSound());
    EXPECT_FALSE(first->isPlaying());
    // The manager must have let go of the sound too, not just the sayer.
    EXPECT_TRUE(Speaking(o->name()).empty());
    enter();
    ASSERT_TRUE(sayer->playingSound());
    EXPECT_LT(sayer->playingSound()->Position(), 0.05f);
    exit();
  }
}

TEST_F(NameSayers, AnUnregisteredNameGivesOnlyTheManagersWarning) {
  SceneObject* o = h.Create("nobody");
  auto* sayer = o->AddComponent<NameSayer>();
  // This step runs before the logs are cleared, so that messages from adding the object do not
  // enter the counts.
  h.Step();
  h.ClearLogs();
  sayer->OnPointerEnter();
  EXPECT_FALSE(sayer->playingSound());
  EXPECT_EQ(h.CountLogs("Invalid parameters:"), 1);
  EXPECT_EQ(h.CountLogs("", static_cast<int>(LogType::Warning)), 1);
  // Leaving with no sound playing must pass quietly as well.
  sayer->OnPointerExit();
}

TEST_F(NameSayers, APressedPointerOntoChapterTwoSaysItAndReleasingElsewhereOpensNothing) {
  auto* device = Audio::virtualDevice();
  ASSERT_NE(device, nullptr);
  const Vec2 empty = h.WorldToScreen({0, -0.4f});
  const Vec2 cap2 = h.WorldToScreen(scenetest::TapPoint(*Find("cap2")));
  // The finger goes down beside the button and is dragged onto it, so entering alone has to start
  // the word.
  h.Press(empty);
  h.Step(3);
  EXPECT_TRUE(Speaking("cap2").empty());
  // Capture starts before the move, so the beginning of the word is in the samples.
  device->StartCapture();
  h.Move(cap2);
  h.Step(2);
  ASSERT_EQ(Speaking("cap2").size(), 1u);
  h.Step(20);
  float peak = 0;
  for (float v : device->captured()) peak = std::max(peak, std::fabs(v));
  device->StopCapture();
  EXPECT_GT(peak, 0.05f);  // heard in the device's mix
  h.Move(empty);
  h.Step(2);
  EXPECT_TRUE(Speaking("cap2").empty());  // left: stopped
  h.Release(empty);
  // A wrongly started load would still show the old scene for a while, hence the wait and the
  // isLoading() check beside the scene name.
  h.Step(30);
  EXPECT_EQ(SceneManager::activeSceneName(), "Interface");
  EXPECT_FALSE(Navigator::getInstance()->isLoading());
}

TEST_F(NameSayers, HoveringATableOfContentsButtonSaysItsName) {
  scenetest::Tap(h, "Cuprins");
  h.Step(60);
  SceneObject* cap1 = Find("CuprinsCanvas/Panel/Capitol1/cap1");
  ASSERT_TRUE(cap1->activeInHierarchy());
  // Canvas buttons are aimed at in screen coordinates, without the WorldToScreen step the sprite
  // buttons need.
  h.Move(scenetest::ScreenMiddle(*cap1));
  h.Step(2);
  ASSERT_EQ(Speaking("cap1").size(), 1u);
  h.Move(scenetest::ScreenMiddle(*cap1) + Vec2{0, 400});
  h.Step(2);
  EXPECT_TRUE(Speaking("cap1").empty());
}

}  // namespace
