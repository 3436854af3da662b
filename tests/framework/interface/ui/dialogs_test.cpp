// Dialogs built in code: the message box and its count-down, the option picker, the Windows video
// table, the self-building fallback box and the support link.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/exceptions.h"
#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "framework/input/mouse_event_proccessor.h"
#include "framework/interface/ui/fallback_message_box.h"
#include "framework/interface/ui/message_box.h"
#include "framework/interface/ui/parental_gate.h"
#include "framework/interface/ui/settings_canvas.h"
#include "framework/interface/ui/text_link_handler.h"
#include "framework/interface/ui/text_options_ui.h"

using namespace engine;
using namespace engine::ui;
using namespace KivUtils::Interface::UI;
using KivUtils::Data::WindowsVideoAPI;
using KivUtils::Events::MouseEventProccessor;

namespace {

// Assembles dialogs from bare scene objects, drives them with button presses, screen taps and the
// harness clock, and checks their texts, events and hold on mouse input. ErrorOf turns an
// exception into its text and gives "" when nothing is thrown, so a missing error shows as a
// mismatch. Child and MakeBox build the object trees. Several results are read only after the
// harness has stepped, since answers, layout and destruction take effect in later frames.
template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Returns the object with a RectTransform but no control; the caller adds the Button or Text to it
// afterwards.
SceneObject* Child(SceneObject* parent, const char* name) {
  SceneObject* o = SceneObject::Create(name);
  o->transform().SetParent(&parent->transform(), false);
  o->AddComponent<RectTransform>();
  return o;
}

// Plain pointers to the parts, so a test can press a button or read the text without searching the
// object tree.
struct Box {
  MessageBox* box;
  Button *yes, *no, *ok;
  Text* text;
};

// Makes the four parts first, then the MessageBox, and links them through its Ref fields, because
// nothing here looks parts up by name.
Box MakeBox() {
  SceneObject* root = SceneObject::Create("MessageBox");
  root->AddComponent<RectTransform>()->Stretch();
  root->AddComponent<Canvas>();
  Box b{};
  b.yes = Child(root, "Yes")->AddComponent<Button>();
  b.no = Child(root, "No")->AddComponent<Button>();
  b.ok = Child(root, "Ok")->AddComponent<Button>();
  b.text = Child(root, "Text")->AddComponent<Text>();
  b.box = root->AddComponent<MessageBox>();
  b.box->yesButton = Ref<Button>(b.yes);
  b.box->noButton = Ref<Button>(b.no);
  b.box->okButton = Ref<Button>(b.ok);
  b.box->textField = Ref<Text>(b.text);
  // Left switched off so that a test can see Activate itself turn the box on.
  root->SetActive(false);
  return b;
}

TEST(MessageBoxTest, CountDownShowsTheSecondsLeftAndAnswersNoAtTheEnd) {
  Harness h;
  Box b = MakeBox();
  b.box->Activate(MessageBoxType::YES_NO_TIMEOUT, "Păstrezi? În %T% secunde (%T%) revii.", 15);
  std::vector<MessageBoxButton> answers;
  // Has to come after Activate, which drops the listeners added before it.
  b.box->MessageBoxButtonPressed.Add([&](MessageBoxButton a) { answers.push_back(a); });
  EXPECT_TRUE(b.box->sceneObject().activeSelf());
  EXPECT_TRUE(b.yes->sceneObject().activeSelf());
  EXPECT_TRUE(b.no->sceneObject().activeSelf());
  EXPECT_FALSE(b.ok->sceneObject().activeSelf());
  EXPECT_EQ(b.text->text, "Păstrezi? În 15 secunde (15) revii.");
  // An open box keeps mouse events from the scene; the matching check at the end sees them given
  // back.
  EXPECT_FALSE(MouseEventProccessor::Instance()->captureEvents());
  // Slightly more than a second, so the clock is past the step from 15 to 14 and not exactly on
  // it.
  h.Advance(1.01);
  EXPECT_EQ(b.text->text, "Păstrezi? În 14 secunde (14) revii.");
  // The clock is now at 14.01 of 15 seconds, so no answer may have come yet. The next advance
  // takes it to 15.06, past the end.
  h.Advance(13.0);
  EXPECT_TRUE(answers.empty());
  h.Advance(1.05);
  ASSERT_EQ(answers, std::vector<MessageBoxButton>{MessageBoxButton::NO});
  EXPECT_FALSE(b.box->sceneObject().activeSelf());
  EXPECT_TRUE(MouseEventProccessor::Instance()->captureEvents());
}

TEST(MessageBoxTest, EarlierListenersAreDroppedAndTheAnswerComesOneFrameLater) {
  Harness h;
  Box b = MakeBox();
  int early = 0;
  b.box->MessageBoxButtonPressed.Add([&](MessageBoxButton) { ++early; });
  b.box->Activate(MessageBoxType::OK, "Gata", 0);
  EXPECT_FALSE(b.yes->sceneObject().activeSelf());
  EXPECT_TRUE(b.ok->sceneObject().activeSelf());
  EXPECT_EQ(b.text->text, "Gata");
  std::vector<std::pair<MessageBoxButton, bool>> answers;
  b.box->MessageBoxButtonPressed.Add([&](MessageBoxButton a) { answers.push_back({a, b.box->sceneObject().activeSelf()}); });
  b.ok->Press();
  b.ok->Press();  // a second press in the same frame is the same answer
  // The press only records the answer; listeners are called in the next frame, and mouse events
  // stay held until then.
  EXPECT_TRUE(answers.empty());
  EXPECT_FALSE(MouseEventProccessor::Instance()->captureEvents());
  h.Step();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].first, MessageBoxButton::OK);
  EXPECT_TRUE(MouseEventProccessor::Instance()->captureEvents());
  EXPECT_FALSE(b.box->sceneObject().activeSelf());
  // The listener added before Activate heard nothing, although an answer was given.
  EXPECT_EQ(early, 0);

  h.ClearLogs();
  // The box has already closed through its answer; this call is expected to log a warning.
  b.box->closeMe();
  EXPECT_EQ(h.CountLogs("Messagebox cannot be force closed!", static_cast<int>(LogType::Warning)), 1);
}

TEST(TextOptionsTest, StepsStayInsideTheListAndStillAnnounce) {
  Harness h;
  SceneObject* root = SceneObject::Create("Picker");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>();
  auto* left = Child(root, "Left")->AddComponent<Button>();
  auto* right = Child(root, "Right")->AddComponent<Button>();
  auto* text = Child(root, "Text")->AddComponent<Text>();
  auto* p = root->AddComponent<TextOptionsUI>();
  p->LeftButton = Ref<Button>(left);
  p->RightButton = Ref<Button>(right);
  p->TextElement = Ref<Text>(text);
  p->SetOptions({"ExoPlayer", "MediaPlayer"});
  // One frame runs before the buttons' state is read.
  h.Step();
  std::vector<std::pair<int, std::string>> events;
  // Added once the options are set, so the list holds only events caused by the steps below.
  p->OnOptionChanged.Add([&](std::int32_t i, std::string t) { events.push_back({i, t}); });
  // The picker starts at index 0, where there is nothing further to the left.
  EXPECT_FALSE(left->interactable);
  EXPECT_TRUE(right->interactable);
  right->Press();
  EXPECT_EQ(p->CurrentOptionIndex(), 1);
  EXPECT_EQ(text->text, "MediaPlayer");
  EXPECT_FALSE(right->interactable);
  p->ButtonClick(1);  // at the end: stays, still announces
  EXPECT_EQ(p->CurrentOptionIndex(), 1);
  // The second, equal event comes from the click that could not move any further.
  EXPECT_EQ(events, (std::vector<std::pair<int, std::string>>{{1, "MediaPlayer"}, {1, "MediaPlayer"}}));
  p->SetOptionWithoutEvent("ExoPlayer");
  EXPECT_EQ(p->TextOption(), "ExoPlayer");
  // Still the two earlier events: setting an option this way changes the text silently.
  EXPECT_EQ(events.size(), 2u);
  // With two options the valid indexes are 0 and 1, so 2 is the first one refused.
  EXPECT_EQ(ErrorOf([&] { p->CurrentOptionIndex(2); }), "Invalid option index, must be between 0 and 2");
  EXPECT_EQ(ErrorOf([&] { p->SetOptionWithoutEvent("VLC"); }), "Option not found in options list: VLC");
  // Neither refused call moved the selection away from "ExoPlayer".
  EXPECT_EQ(p->CurrentOptionIndex(), 0);
}

TEST(SettingsCanvasTest, WindowsOptionsMapBothWays) {
  const std::pair<const char*, WindowsVideoAPI> table[] = {
      {"DirectShow (fără accelerare)", WindowsVideoAPI::FORCE_DIRECTSHOW_NO_HW},
      {"DirectShow (cu accelerare)", WindowsVideoAPI::FORCE_DIRECTSHOW_HW},
      {"Media Foundation (fără accelerare)", WindowsVideoAPI::FORCE_MF_NO_HW},
      {"Media Foundation (cu accelerare)", WindowsVideoAPI::FORCE_MF_HW},
  };
  // Each row is checked in both directions, so two options mapped to the same value would be
  // caught.
  for (const auto& [text, api] : table) {
    EXPECT_EQ(SettingsCanvas::WindowsVideoAPIFromOption(text), api) << text;
    EXPECT_EQ(SettingsCanvas::OptionFromWindowsVideoAPI(api), text);
  }
  // Ties the table above to the real list: a fifth option would fail here until it gets a row.
  EXPECT_EQ(SettingsCanvas::WindowsVideoAPIOptions().size(), 4u);
  EXPECT_EQ(ErrorOf([] { SettingsCanvas::WindowsVideoAPIFromOption("DirectX"); }),
            "Unknown Windows video API option. (Parameter 'option')");
  // The cast makes a value that has no option text, which must give an error instead of some
  // default text.
  EXPECT_EQ(ErrorOf([] { SettingsCanvas::OptionFromWindowsVideoAPI(static_cast<WindowsVideoAPI>(9)); }),
            "Unknown Windows video API. (Parameter 'api')");
}

TEST(FallbackMessageBoxTest, ButtonsAndDialogKeepTheirLimitsOnAnyScreen) {
  // Three buttons of 273.3 take about 820 together, yet a single button gets 360, so the width is
  // not simply a fixed row divided by the number of buttons.
  EXPECT_NEAR(FallbackMessageBox::PerButtonWidth(3), 273.3f, 0.1f);
  EXPECT_FLOAT_EQ(FallbackMessageBox::PerButtonWidth(1), 360);
  // From a very small window to a very large one, with one portrait shape at the end.
  const std::pair<int, int> screens[] = {{320, 240}, {1024, 720}, {1920, 1080}, {3840, 2160}, {800, 1280}};
  for (const auto& [w, hgt] : screens) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
    Harness h;
    h.SetScreenSize(w, hgt);
    // Set to the full window after each change of size, so no inset affects the measured dialog.
    Screen::SetSafeArea(Rect{0, 0, static_cast<float>(w), static_cast<float>(hgt)});
    auto* box = FallbackMessageBox::Create();
    using Opt = std::optional<FallbackMessageBox::ButtonOption>;
    box->Show("Un mesaj destul de lung pentru a avea nevoie de mai multe rânduri în dialog.",
              std::vector<Opt>{FallbackMessageBox::ButtonOption("Un buton cu o etichetă foarte, foarte lungă"),
                               FallbackMessageBox::ButtonOption("Nu"), FallbackMessageBox::ButtonOption("Mai târziu")},
              "Nu mai afișa");
    // Sizes are read after two frames, to let the layout settle.
    h.Step(2);
    ASSERT_EQ(box->buttons().size(), 3u);
    for (const auto& b : box->buttons()) {
      auto* le = b->sceneObject().GetComponent<LayoutElement>();
      // The limit is the three-button width of 273.3 with a little room for rounding; the very
      // long first label must not stretch its button past it.
      EXPECT_LE(le->preferredWidth, 273.4f);
      // The preferred width is only a request to the layout, so the width really given is checked
      // as well.
      EXPECT_LE(b->sceneObject().GetComponent<RectTransform>()->rect().width, 273.4f);
    }
    const Vec2 size = box->dialogRect->sizeDelta;
    EXPECT_GE(size.x, 240);
    EXPECT_LE(size.x, 960);
    EXPECT_GE(size.y, 240);
    EXPECT_LE(size.y, 760);
    // This is the largest signed 16-bit number, used as the order inside the layer.
    EXPECT_EQ(box->canvas->sortingOrder, 32767);
    EXPECT_EQ(box->canvas->sortingLayerName, engine::SortingLayerNames().back());  // the top layer
  }
}

TEST(FallbackMessageBoxTest, ShowingTwiceAndMissingButtonsOrLabelsAreErrors) {
  Harness h;
  using Opt = std::optional<FallbackMessageBox::ButtonOption>;
  auto* box = FallbackMessageBox::Create();
  EXPECT_EQ(ErrorOf([&] { box->Show("m", std::vector<Opt>{}, ""); }), "Provide at least one button. (Parameter 'buttons')");
  EXPECT_EQ(ErrorOf([&] { box->Show("m", std::vector<Opt>{std::nullopt}, ""); }),
            "Button options cannot be null. (Parameter 'buttons')");
  EXPECT_EQ(ErrorOf([] { FallbackMessageBox::ButtonOption(""); }), "A button label is required. (Parameter 'label')");
  // A label made only of blanks counts as missing.
  EXPECT_EQ(ErrorOf([] { FallbackMessageBox::ButtonOption("  "); }), "A button label is required. (Parameter 'label')");
  // The same box can still be shown: the two refused calls above did not count as a showing.
  box->Show("m", FallbackMessageBox::ButtonOption("Bine"), "");
  EXPECT_FALSE(box->toggle);  // no toggle text, no toggle
  EXPECT_EQ(ErrorOf([&] { box->Show("m", FallbackMessageBox::ButtonOption("Bine"), ""); }),
            "This FallbackMessageBox has already been shown.");
}

TEST(FallbackMessageBoxTest, APressReadsTheTickThenDestroysTheBoxOnce) {
  Harness h;
  auto* box = FallbackMessageBox::Create();
  // A Ref turns false once its object is destroyed, whereas the plain box pointer could not be
  // tested after that.
  Ref<SceneObject> obj(&box->sceneObject());
  std::vector<std::pair<std::string, bool>> calls;
  box->Show("Mesaj", FallbackMessageBox::ButtonOption("Da", [&](bool t) { calls.push_back({"Da", t}); }),
            FallbackMessageBox::ButtonOption("Nu", [&](bool t) { calls.push_back({"Nu", t}); }), "Nu mai afișa");
  ASSERT_TRUE(box->toggle);
  EXPECT_FALSE(box->IsToggleOn());
  // The tick mark is the toggle's first child, and its active state has to follow the toggle.
  SceneObject* mark = box->toggle->sceneObject().children()[0];
  EXPECT_FALSE(mark->activeSelf());
  // Set before the press, because the button's callback is handed the state of the tick at that
  // moment.
  box->toggle->SetIsOn(true);
  EXPECT_TRUE(mark->activeSelf());
  box->buttons()[1]->Press();
  // The other button is pressed in the same frame; only the first press may call back, so "Da" is
  // missing from the calls.
  box->buttons()[0]->Press();
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, bool>>{{"Nu", true}}));
  // Read before the next step, while the box still exists.
  EXPECT_TRUE(box->isClosing);
  h.Step();
  EXPECT_FALSE(obj);
}

TEST(TextLinkHandlerTest, TheSupportLinkOpensItsAddressOnceTheParentalGateIsPassed) {
  Harness h;
  SceneObject* root = SceneObject::Create("Canvas");
  root->AddComponent<RectTransform>()->Stretch();
  root->AddComponent<Canvas>();
  SceneObject* t = Child(root, "Support");
  auto* rt = t->GetComponent<RectTransform>();
  rt->sizeDelta = {600, 80};
  auto* text = t->AddComponent<Text>();
  text->fontSize = 40;
  // Two links in one text, so the test can tell that only the support id leads anywhere.
  text->text = "<link=\"SUPPORT_LINK_ID_1\">suport</link> sau <link=\"OTHER\">altceva</link>";
  auto* handler = t->AddComponent<TextLinkHandler>();
  handler->URL = "https://example.org/revista-demo/suport";
  h.Step(2);
  ASSERT_EQ(text->linkRects().size(), 2u);
  // Turns a link's local rectangle into a screen point. An unknown id gives (-1, -1), outside the
  // window, so the tap would hit nothing and the checks after it would fail.
  auto centreOf = [&](const std::string& id) {
    for (const auto& [lid, r] : text->linkRects())
      if (lid == id) return rt->ToScreen().Apply(r.center());
    return Vec2{-1, -1};
  };
  h.TapScreen(centreOf("OTHER"));
  EXPECT_TRUE(h.openedUrls().empty());
  // The other link neither opens an address nor brings up a gate.
  EXPECT_EQ(ParentalGate::current(), nullptr);
  h.TapScreen(centreOf("SUPPORT_LINK_ID_1"));
  ParentalGate* gate = ParentalGate::current();
  ASSERT_NE(gate, nullptr);
  // The tap alone opens nothing; the address has to wait for the right code.
  EXPECT_TRUE(h.openedUrls().empty());
  // Walks over a copy of the code, because the last right digit closes the gate while the loop is
  // still running.
  for (int digit : std::vector<int>(gate->Code())) gate->PressDigit(digit);
  EXPECT_EQ(h.openedUrls(), std::vector<std::string>{"https://example.org/revista-demo/suport"});
}

}  // namespace
