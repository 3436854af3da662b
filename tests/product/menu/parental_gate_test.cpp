// The parental gate on the product's own screens: every way out of the child's world (the site button,
// the settings' support link, the privacy screen's link, the kiosk switch; in kiosk mode "Închide",
// Escape and the window's close) against each way the gate ends, with nothing behind it happening
// before it is passed; and kiosk mode hiding the ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "engine/ui/graphic.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/kiosk_mode.h"
#include "framework/interface/main_interface.h"
#include "framework/interface/site_button.h"
#include "framework/interface/ui/parental_gate.h"
#include "framework/interface/ui/settings_canvas.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Data::SettingsFactory;
using KivUtils::Interface::KioskMode;
using KivUtils::Interface::MainInterface;
using KivUtils::Interface::SiteButton;
using KivUtils::Interface::UI::GateResult;
using KivUtils::Interface::UI::ParentalGate;

namespace {

constexpr const char* kSite = "https://example.org/revista-demo";
constexpr const char* kSupport = "https://example.org/revista-demo/suport";
constexpr const char* kPrivacy = "https://example.org/revista-demo/confidentialitate";

const GateResult kOutcomes[] = {GateResult::FAILED, GateResult::TIMED_OUT, GateResult::CANCELLED, GateResult::PASSED};

const char* Name(GateResult r) {
  switch (r) {
    case GateResult::PASSED: return "passed";
    case GateResult::FAILED: return "failed";
    case GateResult::TIMED_OUT: return "timed out";
    case GateResult::CANCELLED: return "cancelled";
  }
  return "?";
}

Harness::Options Product(std::vector<std::string> args = {}) {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  o.args = std::move(args);
  // Coarser steps: the gate's 20 s time-out is met several times per test.
  o.frameDelta = 1.0 / 20;
  return o;
}

::testing::AssertionResult ReachMenu(Harness& h) {
  if (!h.StepUntil([] { return SettingsFactory::Settings() != nullptr; }, 120))
    return ::testing::AssertionFailure() << "no settings";
  SettingsFactory::Settings()->playedIntro(true);
  return scenetest::Settle(h, "Interface");
}

// The screen point of a link of a canvas text, as last drawn.
Vec2 LinkPoint(SceneObject& textObject, const std::string& idPrefix) {
  auto* text = textObject.GetComponent<ui::Text>();
  auto* rect = textObject.GetComponent<ui::RectTransform>();
  for (const auto& [id, r] : text->linkRects())
    if (id.rfind(idPrefix, 0) == 0) return rect->ToScreen().Apply(r.center());
  ADD_FAILURE() << "no link " << idPrefix << " in " << textObject.name();
  return {};
}

Vec2 Middle(const Component* c) { return scenetest::ScreenMiddle(c->sceneObject()); }

bool Opened(const Harness& h, const std::string& url) {
  return std::count(h.openedUrls().begin(), h.openedUrls().end(), url) > 0;
}

// Answers the open gate as an adult (passed), a child (a wrong digit), nobody (the time-out) or a
// parent who changes their mind ("Renunță"), with real taps on its keys. `effect` is what the gate
// guards: it must not have happened before the last right digit.
void Answer(Harness& h, GateResult outcome, const std::function<bool()>& effect) {
  ParentalGate* gate = ParentalGate::current();
  ASSERT_NE(gate, nullptr) << "no gate opened";
  const std::vector<int> code = gate->Code();
  switch (outcome) {
    case GateResult::PASSED:
      for (std::size_t i = 0; i < code.size(); ++i) {
        EXPECT_FALSE(effect()) << "happened after " << i << " digits";
        h.TapScreen(Middle(gate->Key(code[i])));
      }
      break;
    case GateResult::FAILED:
      h.TapScreen(Middle(gate->Key(code[0])));
      h.TapScreen(Middle(gate->Key((code[1] + 1) % 10 == code[0] ? (code[1] + 2) % 10 : (code[1] + 1) % 10)));
      EXPECT_FALSE(effect());
      h.Advance(ParentalGate::kWrongAnswerSeconds + 0.1);
      break;
    case GateResult::TIMED_OUT: h.Advance(ParentalGate::kTimeout + 0.1); break;
    case GateResult::CANCELLED: h.TapScreen(Middle(gate->CancelButton())); break;
  }
  EXPECT_EQ(ParentalGate::current(), nullptr);
  h.Step(3);
}

struct Control {
  const char* name;
  std::function<void(Harness&)> open;
  std::function<bool(Harness&)> happened;
};

void RunTable(Harness& h, const std::vector<Control>& controls) {
  for (const Control& c : controls) {
    for (GateResult outcome : kOutcomes) {
      SCOPED_TRACE(std::string(c.name) + ", " + Name(outcome));
      EXPECT_FALSE(c.happened(h));
      c.open(h);
      ASSERT_NE(ParentalGate::current(), nullptr) << "the control opened no gate";
      h.Step(30);
      EXPECT_FALSE(c.happened(h)) << "happened behind an open gate";
      Answer(h, outcome, [&] { return c.happened(h); });
      EXPECT_EQ(c.happened(h), outcome == GateResult::PASSED);
      if (outcome != GateResult::PASSED) continue;
      // Once: passing it again is a new question.
      EXPECT_EQ(ParentalGate::current(), nullptr);
    }
  }
}

void OpenSettings(Harness& h) {
  auto* m = h.engine().FindFirst<MainInterface>();
  if (m->settingsCanvas->sceneObject().activeSelf()) return;
  scenetest::Tap(h, *scenetest::FindNamed(h, "Setari"));
  h.Step(2);
}

TEST(MenuGate, EveryWayOutWaitsForTheGateAndTheKioskSwitchHidesThem) {
  Harness h(Product());
  ASSERT_TRUE(ReachMenu(h));
  EXPECT_FALSE(KioskMode::enabled());
  auto opensOnce = [](const char* url) {
    return [url](Harness& hh) { return Opened(hh, url); };
  };
  RunTable(h, {
                  {"the site button", [](Harness& hh) { scenetest::Tap(hh, *scenetest::FindNamed(hh, "Site")); },
                   opensOnce(kSite)},
                  {"the settings' support link",
                   [](Harness& hh) {
                     OpenSettings(hh);
                     hh.TapScreen(LinkPoint(*scenetest::FindNamed(hh, "Support"), "SUPPORT_LINK_ID"));
                   },
                   opensOnce(kSupport)},
              });
  EXPECT_EQ(h.openedUrls(), (std::vector<std::string>{kSite, kSupport}));

  // The privacy screen's link, then back to the menu.
  h.engine().FindFirst<MainInterface>()->settingsCanvas->closeMe();
  h.Step(4);
  scenetest::Tap(h, *scenetest::FindNamed(h, "PrivacyPolicy"));
  ASSERT_TRUE(scenetest::Settle(h, "PrivacyPolicy"));
  h.Step(2);
  RunTable(h, {{"the privacy screen's link",
                [](Harness& hh) { hh.TapScreen(LinkPoint(*scenetest::FindNamed(hh, "FullPolicy"), "PRIVACY_LINK_ID")); },
                opensOnce(kPrivacy)}});
  scenetest::Tap(h, *scenetest::FindNamed(h, "Inapoi"));
  ASSERT_TRUE(scenetest::Settle(h, "Interface"));

  // The kiosk switch in the settings: behind the gate too.
  RunTable(h, {{"the kiosk switch",
                [](Harness& hh) {
                  OpenSettings(hh);
                  hh.TapScreen(Middle(hh.engine().FindFirst<MainInterface>()->settingsCanvas->KioskButton.get()));
                },
                [](Harness&) { return KioskMode::stored(); }}});
  auto* canvas = h.engine().FindFirst<MainInterface>()->settingsCanvas.get();
  EXPECT_EQ(canvas->KioskLabel->text, "Mod chioșc: pornit");
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_TRUE(Screen::keyboardGrabbed());
  for (const char* name : {"Site", "SiteLabel", "Support"}) EXPECT_FALSE(scenetest::FindNamed(h, name)->activeSelf()) << name;
  // Escape closes the settings, then asks the gate instead of quitting.
  h.PressKey(KeyCode::Escape);
  h.Step(4);
  EXPECT_FALSE(canvas->sceneObject().activeSelf());
  EXPECT_EQ(ParentalGate::current(), nullptr);
  h.PressKey(KeyCode::Escape);
  ASSERT_NE(ParentalGate::current(), nullptr);
  EXPECT_FALSE(h.engine().quitRequested());
  ParentalGate::current()->Cancel();
  h.Step(3);

  // The setting outlives a restart: the window's close asks the gate from the start.
  h.Restart();
  ASSERT_TRUE(ReachMenu(h));
  EXPECT_TRUE(KioskMode::enabled());
  EXPECT_TRUE(Screen::keyboardGrabbed());
  EXPECT_FALSE(scenetest::FindNamed(h, "Site")->activeSelf());
  h.RequestWindowClose();
  h.Step();
  ASSERT_NE(ParentalGate::current(), nullptr);
  EXPECT_FALSE(h.engine().quitRequested());
  ParentalGate::current()->Cancel();
  h.Step(3);

  // Off again behind the gate: the ways out come back.
  canvas = h.engine().FindFirst<MainInterface>()->settingsCanvas.get();
  OpenSettings(h);
  h.TapScreen(Middle(canvas->KioskButton.get()));
  Answer(h, GateResult::PASSED, [] { return !KioskMode::stored(); });
  EXPECT_FALSE(KioskMode::stored());
  EXPECT_EQ(canvas->KioskLabel->text, "Mod chioșc: oprit");
  EXPECT_FALSE(Screen::keyboardGrabbed());
  for (const char* name : {"Site", "SiteLabel", "Support"}) EXPECT_TRUE(scenetest::FindNamed(h, name)->activeSelf()) << name;
  EXPECT_FALSE(h.engine().quitRequested());
}

// In kiosk mode each way of quitting asks the gate; only passing it quits ("Închide" and Escape here,
// the window's close in the framework's own test).
TEST(KioskMenu, QuittingWaitsForTheGate) {
  const Control quits[] = {
      {"Închide", [](Harness& h) { scenetest::Tap(h, *scenetest::FindNamed(h, "Inchide")); }, {}},
      {"Escape", [](Harness& h) { h.PressKey(KeyCode::Escape); }, {}},
      {"the window's close", [](Harness& h) {
         h.RequestWindowClose();
         h.Step();
       }, {}},
  };
  for (const Control* passing : {&quits[0], &quits[1]}) {
    SCOPED_TRACE(std::string("passed on ") + passing->name);
    Harness h(Product({"--kiosk"}));
    ASSERT_TRUE(ReachMenu(h));
    auto quit = [&] { return h.engine().quitRequested(); };
    if (passing == &quits[0]) {
      EXPECT_TRUE(Screen::fullScreen());
      EXPECT_TRUE(Screen::keyboardGrabbed());
      for (const char* name : {"Site", "SiteLabel", "Support"}) EXPECT_FALSE(scenetest::FindNamed(h, name)->activeSelf()) << name;
      // The site button is inert even when reached: no gate, no address.
      scenetest::FindNamed(h, "Site")->GetComponent<SiteButton>()->SiteButton_MouseEvent(
          nullptr, KivUtils::Events::MouseEventType::CLICK);
      EXPECT_EQ(ParentalGate::current(), nullptr);
      EXPECT_TRUE(h.openedUrls().empty());
      // Started with --kiosk, the switch says so and cannot turn it off.
      OpenSettings(h);
      auto* canvas = h.engine().FindFirst<MainInterface>()->settingsCanvas.get();
      EXPECT_EQ(canvas->KioskLabel->text, "Mod chioșc: pornit la lansare");
      EXPECT_FALSE(canvas->KioskButton->interactable);
      canvas->closeMe();
      h.Step(4);
      for (const Control& c : quits) {
        for (GateResult outcome : {GateResult::FAILED, GateResult::TIMED_OUT, GateResult::CANCELLED}) {
          SCOPED_TRACE(std::string(c.name) + ", " + Name(outcome));
          c.open(h);
          ASSERT_NE(ParentalGate::current(), nullptr) << "quit without the gate";
          EXPECT_FALSE(quit());
          Answer(h, outcome, quit);
          EXPECT_FALSE(quit());
        }
      }
    }
    passing->open(h);
    ASSERT_NE(ParentalGate::current(), nullptr) << "quit without the gate";
    Answer(h, GateResult::PASSED, quit);
    EXPECT_TRUE(quit());
  }
}

}  // namespace
