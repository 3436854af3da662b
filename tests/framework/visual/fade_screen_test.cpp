// The fade screen in game time: its states as listeners see them, refused fades, kills, and what the
// camera shows halfway through a fade.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "framework/visual/fade_screen.h"

using namespace engine;
using namespace KivUtils::Visual::FadeScreen;

namespace {

// A state as a listener received it, with the game time of that moment, so tests can check both
// the order and the timing.
struct Report {
  FadeState state;
  double at;
};

class Fade : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = FadeScreen::CreateFadeScreen(FadeState::INVISIBLE, "foreground9");
    // The listener is attached after the screen exists, so the reports hold only what a test
    // causes. The start time is kept because the tests measure from this point and not from the
    // start of the clock.
    screen->FadeEvent.Add([this](FadeScreen*, FadeState s) { reports.push_back({s, Time::timeAsDouble()}); });
    start = Time::timeAsDouble();
  }
  std::vector<FadeState> States() const {
    std::vector<FadeState> out;
    for (const auto& r : reports) out.push_back(r.state);
    return out;
  }
  int Warnings(const char* text) const { return h.CountLogs(text, static_cast<int>(LogType::Warning)); }

  Harness h;
  FadeScreen* screen = nullptr;
  std::vector<Report> reports;
  double start = 0;
};

TEST_F(Fade, CreatedInvisibleIsATransparentHiddenSheetOnItsLayer) {
  EXPECT_EQ(screen->sceneObject().name(), "FadeScreen");
  // Invisible means two things here: the object is switched off and its colour is fully
  // transparent.
  EXPECT_FALSE(screen->sceneObject().activeSelf());
  EXPECT_EQ(screen->CurrentState(), FadeState::INVISIBLE);
  ASSERT_TRUE(screen->sRenderer);
  EXPECT_EQ(screen->sRenderer->sortingLayerName, "foreground9");
  EXPECT_FLOAT_EQ(screen->sRenderer->color.a, 0);
  EXPECT_FLOAT_EQ(screen->transform().localScale().x, 3552);
  EXPECT_FLOAT_EQ(screen->transform().localScale().y, 2000);
}

TEST_F(Fade, InAndOutReportsEachStateAtItsTime) {
  // The second argument is the black pause between the two fades. The states are due at 0, then
  // 0.7 when black, 0.7 + 0.5 = 1.2 when the fade out begins, and 1.2 + 0.7 = 1.9 at its end, so
  // 2.3 s covers it all. The tolerance below grows towards the end, since each phase can only end
  // on a frame.
  screen->FadeInOut(0.7f, 0.5f);
  h.Advance(2.3);
  ASSERT_EQ(States(), (std::vector<FadeState>{FadeState::IN_TRANSITION, FadeState::VISIBLE, FadeState::IN_TRANSITION,
                                              FadeState::INVISIBLE}));
  const double frame = 1.0 / 60.0;
  EXPECT_NEAR(reports[0].at - start, 0.0, frame);
  EXPECT_NEAR(reports[1].at - start, 0.7, 2 * frame);
  EXPECT_NEAR(reports[2].at - start, 1.2, 2 * frame);
  EXPECT_NEAR(reports[3].at - start, 1.9, 3 * frame);
  EXPECT_FALSE(screen->sceneObject().activeSelf());
  EXPECT_EQ(Warnings("already in progress"), 0);
}

TEST_F(Fade, AFadeDuringAFadeOnlyWarns) {
  // While fading in, and in the black pause of a fade in and out.
  screen->FadeIn(0.5f);
  h.Advance(0.2);
  // Both calls come 0.2 s into a 0.5 s fade and must leave it untouched. At 0.7 s only the states
  // of the first fade have been reported, so the refused ones were not queued either.
  screen->FadeOut(0.5f);
  screen->FadeInOut(0.5f, 0.1f);
  EXPECT_EQ(Warnings(FadeScreen::kBusyWarning), 2);
  h.Advance(0.5);
  EXPECT_EQ(States(), (std::vector<FadeState>{FadeState::IN_TRANSITION, FadeState::VISIBLE}));

  // This brings the sheet back to invisible. Reports and logs are then cleared so that the second
  // half counts from zero.
  screen->FadeOut(0.2f);
  h.Advance(0.3);
  reports.clear();
  h.ClearLogs();
  screen->FadeInOut(0.2f, 1.0f);
  // The sheet is black from 0.2 s to 1.2 s, so 0.5 s lands inside the pause. The last state
  // reported is VISIBLE, yet new fades must be refused: a fade in and out counts as busy until its
  // fade out has ended, at 1.4 s.
  h.Advance(0.5);  // black, pausing
  ASSERT_EQ(States(), (std::vector<FadeState>{FadeState::IN_TRANSITION, FadeState::VISIBLE}));
  screen->FadeIn(0.2f);
  screen->FadeOut(0.2f);
  EXPECT_EQ(Warnings(FadeScreen::kBusyWarning), 2);
  h.Advance(1.5);
  EXPECT_EQ(States(), (std::vector<FadeState>{FadeState::IN_TRANSITION, FadeState::VISIBLE, FadeState::IN_TRANSITION,
                                              FadeState::INVISIBLE}));
}

TEST_F(Fade, KillDuringFadeInCompletesItThenSettlesAndRefusesLaterFades) {
  screen->FadeIn(1.0f);
  h.Advance(0.3);
  // With true, the kill first reports VISIBLE, the end of the fade it cut short, and then the
  // state it settles in. Both reports arrive inside the call, before another frame runs.
  screen->KillFade(FadeState::INVISIBLE, true);
  EXPECT_EQ(States(), (std::vector<FadeState>{FadeState::IN_TRANSITION, FadeState::VISIBLE, FadeState::INVISIBLE}));
  EXPECT_TRUE(screen->Killed);
  EXPECT_EQ(screen->CurrentState(), FadeState::INVISIBLE);
  EXPECT_FLOAT_EQ(screen->sRenderer->color.a, 0);

  screen->FadeIn(0.2f);
  screen->FadeOut(0.2f);
  screen->FadeInOut(0.2f, 0.2f);
  h.Advance(1.0);
  // A killed screen stays killed: each of the three calls gives one warning, and no report is
  // added even after a second.
  EXPECT_EQ(Warnings(FadeScreen::kKilledWarning), 3);
  EXPECT_EQ(reports.size(), 3u);
}

TEST_F(Fade, KillDuringTheWaitOfInAndOutStopsTheFadeOut) {
  screen->FadeInOut(0.2f, 0.5f);
  // The black wait runs from 0.2 s to 0.7 s, so the kill at 0.4 s falls inside it. The next second
  // reaches 1.4 s, past the 0.9 s at which the fade out would have ended.
  h.Advance(0.4);
  screen->KillFade(FadeState::VISIBLE, false);
  h.Advance(1.0);
  EXPECT_EQ(States(), (std::vector<FadeState>{FadeState::IN_TRANSITION, FadeState::VISIBLE}));
  EXPECT_EQ(screen->CurrentState(), FadeState::VISIBLE);
  EXPECT_FLOAT_EQ(screen->sRenderer->color.a, 1);
  EXPECT_EQ(Warnings(FadeScreen::kKilledWarning), 0);  // the routine itself stays quiet
}

TEST_F(Fade, KillIntoTransitionIsAnError) {
  try {
    // The bad state is refused before anything changes: the screen is not marked as killed and no
    // listener hears of it.
    screen->KillFade(FadeState::IN_TRANSITION, true);
    FAIL() << "expected an error";
  } catch (const engine::Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid state for kill!");
  }
  EXPECT_FALSE(screen->Killed);
  EXPECT_TRUE(reports.empty());
}

TEST_F(Fade, HalfwayThroughAFadeTheViewIsHalfDark) {
  SceneObject* cam = h.Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  // A white background turns pixel brightness into a measure of the sheet: black at half strength
  // over 255 leaves about 128.
  cam->AddComponent<Camera>()->backgroundColor = Color{1, 1, 1, 1};
  h.Step();
  const Image before = h.Capture();
  // An empty capture means that there is nothing to draw with, so the picture checks are skipped
  // and not failed.
  if (before.empty()) GTEST_SKIP() << "nothing draws on this machine";
  screen->FadeIn(1.0f);
  h.Advance(0.5);
  const Image mid = h.Capture();
  const Color32 c = mid.At(mid.width / 2, mid.height / 2);
  EXPECT_NEAR(c.r, 128, 16);
  EXPECT_NEAR(c.g, 128, 16);
  // The corners are covered as well: the sheet spans the whole view.
  EXPECT_NEAR(mid.At(1, 1).r, c.r, 4);
  EXPECT_NEAR(mid.At(mid.width - 2, mid.height - 2).r, c.r, 4);
  // This brings the total to 1.1 s, just past the end of the 1 s fade, where the centre must be
  // almost black.
  h.Advance(0.6);
  EXPECT_LT(h.Capture().At(mid.width / 2, mid.height / 2).r, 6);
}

}  // namespace
