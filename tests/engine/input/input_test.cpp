// The input snapshot from injected events: mouse as the first touch, touches with phases, keys.
#include <gtest/gtest.h>

#include "engine/input/inject.h"
#include "engine/input/input.h"
#include "engine/testing/harness.h"

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vec2;
using engine::testing::Harness;

namespace {

// Injected events change what Input reports only at the next Step. One press is followed through
// Began, Stationary, Moved and Ended, with the mouse queries checked next to the touch.
TEST(Input, MousePressAndReleaseAreTheFirstTouchInBothFrames) {
  Harness h;
  h.Move({100, 200});
  h.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), (Vec2{100, 200}));  // bottom-left origin, y up
  h.Press({100, 200});
  h.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, (Vec2{100, 200}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  // No event came in, so the touch stays but its phase changes, and "down" is no longer true.
  h.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  h.Move({130, 180});
  h.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The change since the previous frame: from (100, 200) to (130, 180).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{30, -20}));
  h.Release({130, 180});
  h.Step();
  ASSERT_EQ(Input::touchCount(), 1);  // the lift frame still has the contact
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  h.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  // The index is checked against the current count, so any index throws when nothing touches.
  // Callers have to look at touchCount first.
  EXPECT_THROW(Input::GetTouch(0), engine::ArgumentOutOfRangeException);
}

// Only button 0 stands in for a finger.
TEST(Input, OtherButtonsMakeNoTouch) {
  Harness h;
  h.Press({5, 5}, 1);
  h.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
  h.Release({5, 5}, 1);
  // One button goes up and another goes down within the same frame, and both must be reported.
  h.Press({5, 5}, 2);
  h.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_TRUE(Input::GetMouseButtonDown(2));
}

TEST(Input, TouchesHavePhasesAndTheFirstMirrorsToTheMouse) {
  Harness h;
  h.TouchDown(0, {300, 400});
  h.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_NEAR(Input::GetTouch(0).position.x, 300, 0.01f);
  EXPECT_NEAR(Input::GetTouch(0).position.y, 400, 0.01f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_NEAR(Input::mousePosition().y, 400, 0.01f);
  h.TouchDown(1, {800, 100});
  // Both events belong to one frame, yet each finger gets its own phase: the old one moved, the
  // new one began.
  h.TouchMove(0, {310, 420});
  h.Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  h.TouchUp(0, {310, 420});
  h.Step();
  ASSERT_EQ(Input::touchCount(), 2);  // ended this frame, still reported
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  h.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  // Finger 1 has moved up to index 0 now that finger 0 is gone. An index is valid for one frame
  // only; fingerId is what follows a finger.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  h.TouchUp(1, {800, 100});
  // The first step is the lift frame, which still reports the touch as Ended; the second one
  // removes it.
  h.Step();
  h.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

// GetKeyDown and GetKeyUp hold for one frame, while GetKey stays true until the release.
TEST(Input, KeysHeldDownAndUp) {
  Harness h;
  h.KeyDown(KeyCode::A);
  h.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  EXPECT_TRUE(Input::anyKeyDown());
  h.Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  h.KeyUp(KeyCode::A);
  h.KeyDown(KeyCode::Escape);
  h.Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  // Escape counts as the back key.
  EXPECT_TRUE(Input::backKeyDown());
  // Down and up within one frame: both reported, not held.
  h.KeyDown(KeyCode::UpArrow);
  h.KeyUp(KeyCode::UpArrow);
  h.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::UpArrow));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::UpArrow));
  EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
  // Losing the window's focus lets go of everything.
  h.KeyDown(KeyCode::D);
  h.Press({1, 1});
  h.Step();
  // The injected event has to be accepted, or the checks below would prove nothing.
  ASSERT_TRUE(engine::inject::FocusLost());
  h.Step();
  // Held keys and buttons are let go as ordinary releases, so code waiting for an "up" still gets
  // it in that frame.
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
  EXPECT_FALSE(Input::GetKey(KeyCode::D));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

// Takes each code to its name and back, so two codes that share a name, or a name the parser does
// not know, fail here.
TEST(Input, KeyNamesAndTheListOfCodes) {
  const auto& all = engine::AllKeyCodes();
  EXPECT_GT(all.size(), 100u);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  for (KeyCode k : all) {
    // Reset for each code, so that a parser that returns true without writing a result is caught.
    KeyCode back = KeyCode::None;
    ASSERT_TRUE(engine::ParseKeyCode(engine::KeyName(k), back)) << engine::KeyName(k);
    EXPECT_EQ(back, k);
  }
  EXPECT_STREQ(engine::KeyName(KeyCode::Alpha1), "Alpha1");
  EXPECT_STREQ(engine::KeyName(KeyCode::Return), "Return");
  KeyCode k;
  EXPECT_FALSE(engine::ParseKeyCode("NoSuchKey", k));
}

TEST(Input, TypedTextAndCursorReset) {
  Harness h;
  h.TypeText("Bună ziua, ștrengarule!");
  h.Step();
  // Letters of more than one byte arrive whole and in order.
  EXPECT_EQ(Input::inputString(), "Bună ziua, ștrengarule!");
  // Typed text lasts for a single frame.
  h.Step();
  EXPECT_EQ(Input::inputString(), "");
  // The counter is compared with its earlier value because other tests in the process may have
  // raised it.
  const int before = engine::Cursor::resetCount();
  engine::Cursor::ResetToDefault();
  EXPECT_EQ(engine::Cursor::resetCount(), before + 1);
  EXPECT_TRUE(engine::Cursor::isDefault());
}

}  // namespace
