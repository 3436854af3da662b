// The pointer processor: hit ranking, the events of presses, releases and movement, double clicks,
// capture switched off, and a fresh processor in every scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "framework/common/kiv_cam.h"
#include "framework/input/mouse_event_proccessor.h"

using namespace engine;
using namespace KivUtils::Events;

namespace {

// Plays presses, moves and releases against box targets and compares the exact sequence of events
// that comes out. The fixture sets up a tagged camera, so that world positions can be turned into
// screen positions; Target builds a sprite with a collider and an event component, and Listen
// records each event as text. A test queues pointer input, steps the harness to have it processed,
// then calls Take to read and empty the record. Tests that expect hover events switch them on in
// the processor first, and the later tests cover ranking, timing and the processor's life across
// scenes.
class Pointer : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject* cam = h.Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
  }
  // A 2 x 2 target with an event component that records what it gets.
  SceneObject* Target(const std::string& name, Vec2 at, const std::string& layer = "Default", int order = 0) {
    SceneObject* o = h.Create(name);
    o->transform().SetPosition(Vec3(at, 0));
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sortingLayerName = layer;
    r->sortingOrder = order;
    o->AddComponent<BoxCollider2D>()->SetSize({2, 2});
    Listen(o->AddComponent<MouseEventSystem>());
    return o;
  }
  void Listen(MouseEventSystem* e) {
    e->MouseEvent.Add([this, e](SceneObject* t, MouseEventType type) {
      // GetComponent returns the first event component, so an event from a second one on the same
      // object is marked with an apostrophe after the name.
      events.push_back(t->name() + (e == t->GetComponent<MouseEventSystem>() ? "" : "'") + ":" + MouseEventTypeName(type));
    });
  }
  Vec2 At(Vec2 world) { return h.WorldToScreen(world); }
  // Hands over the record and leaves it empty, so each check sees only what happened since the one
  // before.
  std::vector<std::string> Take() { return std::exchange(events, {}); }

  Harness h;
  std::vector<std::string> events;
};

TEST_F(Pointer, PressOverOneReleaseOverAnotherClicksTheSecond) {
  Target("A", {-3, 0});
  Target("B", {3, 0});
  MouseEventProccessor::Instance()->captureMouseMouveEvents = true;
  h.Press(At({-3, 0}));
  h.Step();
  h.Move(At({3, 0}));
  h.Release(At({3, 0}));
  h.Step();
  // The click goes to the object under the release, B, although the press began on A. In the
  // second frame UP and CLICK come before the hover events, and the exit from A before the entry
  // into B.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:DOWN", "A:ENTER", "B:UP", "B:CLICK", "A:EXIT", "B:ENTER"}));
}

TEST_F(Pointer, WithoutMoveEventsOnlyPressesReleasesAndClicksAreSent) {
  Target("A", {0, 0});
  h.Press(At({0, 0}));
  // Five frames of holding add no PRESSED event, because move events are off. The release then
  // happens over empty space, so A gets neither UP nor CLICK.
  h.Step(5);
  h.Move(At({5, 5}));
  h.Step();
  h.Release(At({5, 5}));
  h.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:DOWN"}));
}

TEST_F(Pointer, MovingFromOneToAnotherInOneFrameExitsThenEntersThenStays) {
  Target("A", {-3, 0});
  Target("B", {3, 0});
  MouseEventProccessor::Instance()->captureMouseMouveEvents = true;
  h.Press(At({-3, 0}));
  h.Step(2);
  // Drops the events of the press and of the first held frame, so that only the move is compared.
  Take();
  h.Move(At({3, 0}));
  h.Step(2);
  // A held press goes out before the hover events of the same frame.
  EXPECT_EQ(Take(), (std::vector<std::string>{"B:PRESSED", "A:EXIT", "B:ENTER", "B:PRESSED", "B:OVER"}));
}

TEST_F(Pointer, MovingIntoEmptySpaceSendsExitOnlyToTheRememberedComponent) {
  SceneObject* a = Target("A", {0, 0});
  Listen(a->AddComponent<MouseEventSystem>());  // a second event component on the same object
  MouseEventProccessor::Instance()->captureMouseMouveEvents = true;
  h.Press(At({0, 0}));
  h.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:DOWN", "A':DOWN", "A:ENTER", "A':ENTER"}));
  h.Move(At({6, 4}));
  h.Step();
  // Both components were told of the entry, but just the first one was remembered as hit, so it
  // alone gets the exit.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:EXIT"}));
  EXPECT_EQ(MouseEventProccessor::Instance()->lastHit(), nullptr);
}

TEST_F(Pointer, RankingUsesTheNumberInTheLayerNameThenTheOrder) {
  struct Case {
    const char* layerA;
    int orderA;
    const char* layerB;
    int orderB;
    const char* winner;
  } cases[] = {
      {"Layer2", 0, "Layer10", 0, "B"},   // 10 > 2, though Layer10 is drawn first
      {"Layer10", 0, "Layer2", 5, "A"},
      {"Default", 99, "Layer2", 0, "B"},  // Default ranks below any number
      {"world1", 1, "world1", 3, "B"},
      {"world1", 4, "world1", 3, "A"},
  };
  for (const auto& c : cases) {
    SceneObject* a = Target("A", {0, 0}, c.layerA, c.orderA);
    SceneObject* b = Target("B", {0.5f, 0}, c.layerB, c.orderB);
    // A covers x from -1 to 1 and B from -0.5 to 1.5, so a tap at 0.2 lies on both and the ranking
    // has to decide.
    h.TapScreen(At({0.2f, 0}));
    const auto got = Take();
    // A tap gives DOWN, UP and CLICK, so the entry at index 1 is the UP of the winner.
    ASSERT_EQ(got.size(), 3u) << c.layerA << " / " << c.layerB;
    EXPECT_EQ(got[1], std::string(c.winner) + ":UP") << c.layerA << " / " << c.layerB;
    // The targets must be gone at once; otherwise those of this case would still be under the tap
    // of the next.
    DestroyImmediate(a);
    DestroyImmediate(b);
  }
  // The number is not always the last one in the name: L1a2 gives 1, the digits before the second
  // letter.
  EXPECT_EQ(MouseEventProccessor::getIntFromEnd("L1a2"), 1);
  EXPECT_EQ(MouseEventProccessor::getIntFromEnd("loading20"), 20);
  EXPECT_THROW(MouseEventProccessor::getIntFromEnd("NoDigits"), FormatException);
}

TEST_F(Pointer, AnObjectWithAnEventComponentBeatsOneWithout) {
  SceneObject* plain = h.Create("Plain");
  auto* r = plain->AddComponent<SpriteRenderer>();
  // By layer number this sprite would win, 20 against Default, and it is larger too. It still
  // loses, because having an event component is weighed before the layer.
  r->sortingLayerName = "loading20";
  plain->AddComponent<BoxCollider2D>()->SetSize({4, 4});
  Target("A", {0, 0}, "Default");
  h.TapScreen(At({0, 0}));
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:DOWN", "A:UP", "A:CLICK"}));
}

TEST_F(Pointer, ALayerNameWithoutDigitsStopsOnlyThatFrame) {
  Target("A", {0, 0}, "NoDigits");
  Target("B", {0.5f, 0}, "world1");
  h.TapScreen(At({0.2f, 0}));
  // B has a readable layer name but gets nothing either: the exception ends the handling of that
  // frame before a winner is chosen.
  EXPECT_TRUE(Take().empty());
  EXPECT_GE(h.CountLogs("Wrong sortingLayerName format: NoDigits", static_cast<int>(LogType::Exception)), 1);
}

TEST_F(Pointer, DoubleClicksWithinHalfASecondOfTheFirstClick) {
  SceneObject* a = Target("A", {0, 0});
  a->GetComponent<MouseEventSystem>()->hasDoubleClick = true;
  std::vector<std::string> clicks;
  const double t0 = Time::timeAsDouble();
  // The half second runs from the first click, not from the latest one. 0.3 and 0.45 are within it
  // and count as double clicks; 0.7 is past it and starts anew, though it comes only 0.25 after
  // the click before.
  for (double at : {0.0, 0.3, 0.45, 0.7}) {
    // Advances to an absolute time, so the time taken by the step of each earlier click does not
    // add up.
    h.Advance(t0 + at - Time::timeAsDouble());
    Take();
    h.Press(At({0, 0}));
    h.Release(At({0, 0}));  // press and release land in the same frame
    h.Step();
    for (const auto& e : Take())
      if (e.find("CLICK") != std::string::npos) clicks.push_back(e);
  }
  EXPECT_EQ(clicks, (std::vector<std::string>{"A:CLICK", "A:DOUBLE_CLICK", "A:DOUBLE_CLICK", "A:CLICK"}));
}

// The games take their taps from here: one tap is one press, one release and one click, whether it comes
// from the mouse or a finger (the finger is mirrored to the mouse, never counted again as a touch).
TEST_F(Pointer, OneTapIsOneClickFromTheMouseAndFromAFinger) {
  Target("A", {0, 0});
  const Vec2 p = At({0, 0});
  const std::vector<std::pair<const char*, std::function<void()>>> taps = {
      {"mouse", [&] { h.TapScreen(p); }},
      {"mouse in one frame", [&] { h.Press(p); h.Release(p); h.Step(); }},
      {"mouse held", [&] { h.Press(p); h.Step(4); h.Release(p); h.Step(); }},
      {"finger", [&] { h.TouchDown(0, p); h.Step(); h.TouchUp(0, p); h.Step(); }},
      {"finger held", [&] { h.TouchDown(0, p); h.Step(4); h.TouchUp(0, p); h.Step(); }},
      // A quick tap on a slow frame: the finger is down and up again before the frame reads input.
      {"finger in one frame", [&] { h.TouchDown(0, p); h.TouchUp(0, p); h.Step(); }},
  };
  for (const auto& [how, tap] : taps) {
    Take();
    tap();
    h.Step(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:DOWN", "A:UP", "A:CLICK"})) << how;
  }
}

TEST_F(Pointer, NothingIsDeliveredWhileCaptureIsOff) {
  SceneObject* a = Target("A", {0, 0});
  MouseEventProccessor::Instance()->setCaptureEvents(false);
  EXPECT_EQ(h.CountLogs("Setting captureEvents to: False"), 1);
  h.TapScreen(At({0, 0}));
  // Dispatching on the component bypasses the hit test, and still nothing arrives, so the
  // component itself respects the switch too.
  a->GetComponent<MouseEventSystem>()->dispatchMouse(MouseEventType::CLICK);
  EXPECT_TRUE(Take().empty());
}

TEST_F(Pointer, AFilterVetoesComponentsAndEachSceneGetsAFreshProcessor) {
  Target("A", {0, 0});
  auto* p = MouseEventProccessor::Instance();
  // All three settings are moved away from their defaults, so a processor carried over into the
  // next scene would be noticed below.
  p->setCaptureEvents(false);
  p->captureMouseMouveEvents = true;
  p->setMouseEventFilter([](Component*) { return false; });
  EXPECT_EQ(h.CountLogs("Adding mouse event filter, make sure to un-set this when done!"), 1);
  h.LoadScene("Empty");
  // Has to come before the call to Instance, which creates a processor when there is none.
  EXPECT_FALSE(MouseEventProccessor::HasInstance());
  auto* fresh = MouseEventProccessor::Instance();
  EXPECT_TRUE(fresh->captureEvents());
  EXPECT_FALSE(fresh->captureMouseMouveEvents);
  EXPECT_FALSE(fresh->MouseEventFilter());
  EXPECT_EQ(fresh->sceneObject().name(), "MOUSE_EVENT_PROCCESSOR");
}

TEST_F(Pointer, AComponentWithoutColliderWarns) {
  // The warning comes when the component is added; no frame needs to run first.
  h.Create("Lonely")->AddComponent<MouseEventSystem>();
  EXPECT_EQ(h.CountLogs("2D Collider not found(Lonely)!"), 1);
}

TEST_F(Pointer, ATapOnTheBarsOfALetterboxedViewIsOnNothing) {
  // A tall window shows the 16:9 view between bars; the world goes on above and below the view, and a
  // target reaching out there must not take taps on the bar.
  h.SetScreenSize(600, 900);
  Camera* cam = Camera::main();
  cam->rect = KivUtils::Common::KIVCam::ViewportFor(600, 900, 16.0f / 9.0f);
  SceneObject* tall = Target("Tall", {0, 0});
  tall->GetComponent<BoxCollider2D>()->SetSize({4, 40});
  h.Step();
  const Rect view = cam->pixelRect();
  ASSERT_GT(view.y, 100);
  h.TapScreen({300, view.y / 2});                      // the bottom bar
  h.TapScreen({300, view.yMax() + (900 - view.yMax()) / 2});  // the top bar
  EXPECT_EQ(Take(), std::vector<std::string>{});
  h.TapScreen(view.center());
  EXPECT_EQ(Take(), (std::vector<std::string>{"Tall:DOWN", "Tall:UP", "Tall:CLICK"}));
}

}  // namespace
