// The parental gate on its own: each way it closes (passed, a wrong digit, the time-out, "Renunță",
// the back key) with what it guards running only when passed, the scene behind it standing still, its
// keys' size in windows of several shapes, and kiosk mode's hold on a window close request.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "engine/ui/rect_transform.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/input/mouse_events.h"
#include "framework/interface/kiosk_mode.h"
#include "framework/interface/ui/parental_gate.h"

using namespace engine;
using KivUtils::Events::MouseEventProccessor;
using KivUtils::Events::MouseEventSystem;
using KivUtils::Events::MouseEventType;
using KivUtils::Interface::KioskMode;
using KivUtils::Interface::UI::GateResult;
using KivUtils::Interface::UI::ParentalGate;

namespace {

// Counts the back key as every other reader of it sees it.
class BackKeyCounter : public Component {
 public:
  int seen = 0;
  void Update() override {
    if (Input::backKeyDown()) ++seen;
  }
};
ENGINE_COMPONENT(BackKeyCounter, Component)

Vec2 MiddleOf(const Component* c) {
  // Corners 0 and 2 lie opposite each other, so their average is the centre: (100, 40) and (200,
  // 80) give (150, 60).
  Vec2 corners[4];
  c->sceneObject().GetComponent<ui::RectTransform>()->GetScreenCorners(corners);
  return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

float ScreenHeightOf(const Component* c) {
  Vec2 corners[4];
  c->sceneObject().GetComponent<ui::RectTransform>()->GetScreenCorners(corners);
  // Corner 2 is the upper one, so the difference is positive.
  return corners[2].y - corners[0].y;
}

int WrongDigit(const ParentalGate& gate, int position) {
  // Gives the lowest digit that differs from the code at this position: 1 if the code has 0 there,
  // otherwise 0. One of the first two always differs, so the -1 below is never reached.
  for (int d = 0; d < 10; ++d)
    if (d != gate.Code()[static_cast<std::size_t>(position)]) return d;
  return -1;
}

// A world button over the whole screen, under the gate.
struct Behind {
  int clicks = 0;
  SceneObject* button = nullptr;
  void Make(Harness& h) {
    SceneObject* cam = h.Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    button = h.Create("Behind");
    // Large enough to lie under every point the test taps, so a tap that leaks through the gate is
    // counted.
    button->AddComponent<BoxCollider2D>()->SetSize({100, 100});
    // The handler captures this, so the struct must stay in place while the button takes events.
    // Only CLICK adds one, as the comparison counts as 1 or 0.
    button->AddComponent<MouseEventSystem>()->MouseEvent.Add(
        static_cast<const void*>(this),
        std::function<void(SceneObject*, MouseEventType)>([this](SceneObject*, MouseEventType t) { clicks += t == MouseEventType::CLICK; }));
  }
};

TEST(ParentalGateTest, WhatItGuardsRunsOnlyWhenItIsPassed) {
  struct Case {
    const char* name;
    std::function<void(Harness&, ParentalGate&)> answer;
    GateResult result;
    // Seconds it stays on screen after the answer (a wrong answer is shown for a moment).
    float lingers;
  } cases[] = {
      {"the three digits in order",
       [](Harness& h, ParentalGate& g) {
         // A copy, because the third right digit closes the gate during the loop.
         const std::vector<int> code = g.Code();
         for (int d : code) h.TapScreen(MiddleOf(g.Key(d)));
       },
       GateResult::PASSED, 0},
      {"a wrong first digit",
       [](Harness& h, ParentalGate& g) { h.TapScreen(MiddleOf(g.Key(WrongDigit(g, 0)))); }, GateResult::FAILED,
       ParentalGate::kWrongAnswerSeconds},
      {"two right digits, then a wrong one",
       [](Harness& h, ParentalGate& g) {
         const std::vector<int> code = g.Code();
         h.TapScreen(MiddleOf(g.Key(code[0])));
         h.TapScreen(MiddleOf(g.Key(code[1])));
         // Right digits are counted one by one, so the wrong tap that follows is judged against
         // the third position.
         EXPECT_EQ(g.entered(), 2);
         h.TapScreen(MiddleOf(g.Key(WrongDigit(g, 2))));
       },
       GateResult::FAILED, ParentalGate::kWrongAnswerSeconds},
      {"the same digit three times", [](Harness& h, ParentalGate& g) {
         // Wrong unless the code is one digit three times: for 4, 7, 1 the second 4 already fails,
         // and the tap after it must not change the result.
         const int d = g.Code()[0];
         for (int i = 0; i < 3; ++i) h.TapScreen(MiddleOf(g.Key(d)));
       }, GateResult::FAILED, ParentalGate::kWrongAnswerSeconds},
      {"no tap until the time runs out",
       [](Harness& h, ParentalGate& g) {
         // Stops half a second short of the limit, then goes half a second past it, so the
         // time-out is pinned from both sides.
         h.Advance(ParentalGate::kTimeout - 0.5);
         EXPECT_EQ(ParentalGate::current(), &g) << "closed before its time";
         h.Advance(1);
       },
       GateResult::TIMED_OUT, 0},
      {"Renunta", [](Harness& h, ParentalGate& g) { h.TapScreen(MiddleOf(g.CancelButton())); }, GateResult::CANCELLED, 0},
      {"the back key", [](Harness& h, ParentalGate&) { h.PressKey(KeyCode::Escape); }, GateResult::CANCELLED, 0},
  };

  Harness h;
  Behind behind;
  behind.Make(h);
  // Stays in the scene through all the cases, so one back key press leaking out of any gate shows
  // in the final count.
  auto* keys = h.Create("Keys")->AddComponent<BackKeyCounter>();
  h.Step();
  int ran = 0;
  std::vector<GateResult> closed;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, since the callbacks below write to these variables by reference.
    ran = 0;
    closed.clear();
    ParentalGate* gate = ParentalGate::Ask([&] { ++ran; }, [&](GateResult r) { closed.push_back(r); });
    ASSERT_NE(gate, nullptr);
    Ref<SceneObject> object(&gate->sceneObject());
    // The refused request must not run its action either: it would add 100 to ran and break the
    // check for 0 or 1 below.
    EXPECT_EQ(ParentalGate::Ask([&] { ran += 100; }), nullptr) << "a second gate while one is open";
    h.Step();
    EXPECT_FALSE(MouseEventProccessor::Instance()->captureEvents());
    // Taps on the dimmed screen and on the panel, over the button behind, reach nothing.
    h.TapScreen({static_cast<float>(Screen::width()) * 0.03f, static_cast<float>(Screen::height()) / 2});
    h.TapScreen(MiddleOf(gate->MessageText()));

    c.answer(h, *gate);
    if (c.lingers > 0) {
      EXPECT_EQ(gate->MessageText()->text, "Nu este corect.");
      // While the message about the wrong answer is on screen, the result has not been reported
      // yet.
      EXPECT_TRUE(closed.empty());
      h.Advance(c.lingers + 0.1);
    }
    // Comparing the whole list also shows that the gate reports its closing just once.
    EXPECT_EQ(closed, std::vector<GateResult>{c.result});
    EXPECT_EQ(ran, c.result == GateResult::PASSED ? 1 : 0);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    // current() is already null, but the object itself is given a few frames to be destroyed.
    h.Step(3);
    EXPECT_FALSE(object) << "the gate's object stays";
    EXPECT_TRUE(MouseEventProccessor::Instance()->captureEvents());
  }
  EXPECT_EQ(behind.clicks, 0);
  EXPECT_EQ(keys->seen, 0) << "the back key reached the scene behind the gate";
  // With no gate open the counter must react; otherwise the 0 above could come from a counter that
  // never works.
  h.PressKey(KeyCode::Escape);
  EXPECT_EQ(keys->seen, 1) << "the back key is the scene's again";
  // The same proof for the world button: it takes clicks again once the gate is gone.
  h.Tap({0, 0});
  EXPECT_EQ(behind.clicks, 1);
  // The back key closed a gate and reached the scene, but never asked the program to quit.
  EXPECT_FALSE(h.engine().quitRequested());
}

TEST(ParentalGateTest, ItWritesTheCodeInWordsAndItsKeysStayBigInAnyWindow) {
  Harness h;
  h.Step();
  for (auto [w, hgt] : {std::pair{1280, 800}, {1920, 1080}, {1024, 768}, {2400, 1000}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
    h.SetScreenSize(w, hgt);
    ParentalGate* gate = ParentalGate::Ask([] {});
    ASSERT_NE(gate, nullptr);
    h.Step(2);
    const std::string question = gate->Question();
    // The code has to be read as words; a numeral in the question would give it away directly.
    EXPECT_EQ(question.find_first_of("0123456789"), std::string::npos) << question;
    std::string expected;
    // Puts a comma and a blank before each word but the first, so 4, 7, 1 becomes the three digit
    // words joined by ", ".
    for (int d : gate->Code()) expected += (expected.empty() ? "" : ", ") + ParentalGate::DigitWord(d);
    EXPECT_EQ(question, expected);
    for (int d = 0; d < 10; ++d) {
      const float height = ScreenHeightOf(gate->Key(d));
      // The limit follows the window: at a height of 800 a key needs at least 72 pixels, at 1080
      // about 97.
      EXPECT_GE(height, 0.09f * static_cast<float>(hgt)) << "key " << d;
      const Vec2 m = MiddleOf(gate->Key(d));
      EXPECT_TRUE(m.x > 0 && m.x < static_cast<float>(w) && m.y > 0 && m.y < static_cast<float>(hgt)) << "key " << d;
    }
    EXPECT_GE(ScreenHeightOf(gate->CancelButton()), 0.09f * static_cast<float>(hgt));
    // An open gate makes the next Ask return null, so each window size has to close its own.
    gate->Cancel();
    h.Step(3);
  }
}

TEST(ParentalGateTest, KioskModeSendsAWindowCloseThroughTheGate) {
  Harness::Options o;
  // The mode is chosen by a command-line argument, so it has to be passed in before the harness
  // starts.
  o.args = {"--kiosk"};
  Harness h(o);
  h.Step();
  EXPECT_TRUE(KioskMode::enabled());
  KioskMode::Apply();
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_TRUE(Screen::keyboardGrabbed());

  h.RequestWindowClose();
  h.Step();
  ParentalGate* gate = ParentalGate::current();
  ASSERT_NE(gate, nullptr);
  // The close request only brings up the gate; quitting waits for the code.
  EXPECT_FALSE(h.engine().quitRequested());
  h.RequestWindowClose();
  h.Step();
  EXPECT_EQ(ParentalGate::current(), gate) << "a second close request opens no second gate";
  gate->PressDigit(WrongDigit(*gate, 0));
  // Waits until the wrong answer has been shown and the gate has closed, so that the next request
  // can open a new one.
  h.Advance(ParentalGate::kWrongAnswerSeconds + 0.1);
  EXPECT_FALSE(h.engine().quitRequested());

  h.RequestWindowClose();
  h.Step();
  // Fetched again, because the earlier pointer belongs to the gate that has closed.
  gate = ParentalGate::current();
  ASSERT_NE(gate, nullptr);
  for (int d : std::vector<int>(gate->Code())) gate->PressDigit(d);
  // Holds right after the last digit, without another step.
  EXPECT_TRUE(h.engine().quitRequested());
}

TEST(ParentalGateTest, WithoutKioskModeAWindowCloseQuitsAtOnce) {
  Harness h;
  h.Step();
  KioskMode::Apply();
  // Without the argument, Apply() leaves the keyboard alone.
  EXPECT_FALSE(Screen::keyboardGrabbed());
  h.RequestWindowClose();
  h.Step();
  EXPECT_EQ(ParentalGate::current(), nullptr);
  EXPECT_TRUE(h.engine().quitRequested());
}

}  // namespace
