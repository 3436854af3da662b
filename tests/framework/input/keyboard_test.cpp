// The keyboard event system: watched keys, their events each frame, key maps and polling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/testing/harness.h"
#include "framework/input/keyboard_event_system.h"

using namespace engine;
using namespace KivUtils::Events;

namespace {

// Checks the keyboard system by feeding key changes to a Harness and comparing the events of
// single frames. System() fetches the shared instance and hooks the journal to it; Frame() steps
// once and returns what that step added. Key changes are queued before Frame(), which delivers
// them. The instance belongs to the scene, so references to it end with a reset or a scene load.
class Keyboard : public ::testing::Test {
 protected:
  Harness h;
  std::vector<std::string> journal;
  // Each call adds another journal listener, so call it once per test; a second call would write
  // every event twice.
  KeyboardEventSystem& System() {
    KeyboardEventSystem* s = KeyboardEventSystem::getInstance();
    s->KeyBoardEvent.Add([this](KeyboardEventType t, KeyCode k) {
      journal.push_back(std::string(KeyboardEventTypeName(t)) + " " + KeyName(k));
    });
    return *s;
  }
  // The events of one frame.
  std::vector<std::string> Frame() {
    // Drops lines from earlier steps, so the result covers this frame alone.
    journal.clear();
    h.Step();
    return journal;
  }
  using Events = std::vector<std::string>;
};

TEST_F(Keyboard, DownHeldAndUpComeFrameByFrame) {
  KeyboardEventSystem& s = System();
  s.addKey(KeyCode::Space);
  EXPECT_EQ(s.sceneObject().name(), "KEYBOARD_EVENT_SYSTEM");
  h.KeyDown(KeyCode::Space);
  // The first frame of a press gives both DOWN and PRESSED, while the release frame gives UP
  // without PRESSED.
  EXPECT_EQ(Frame(), (Events{"DOWN Space", "PRESSED Space"}));
  EXPECT_TRUE(s.isPressed(KeyCode::Space));
  EXPECT_EQ(Frame(), (Events{"PRESSED Space"}));
  EXPECT_EQ(Frame(), (Events{"PRESSED Space"}));
  h.KeyUp(KeyCode::Space);
  EXPECT_EQ(Frame(), (Events{"UP Space"}));
  EXPECT_FALSE(s.isPressed(KeyCode::Space));
  EXPECT_EQ(Frame(), Events{});
  // A key nobody watches gives nothing.
  h.KeyDown(KeyCode::Q);
  EXPECT_EQ(Frame(), Events{});
  h.KeyUp(KeyCode::Q);
  h.Step();
}

TEST_F(Keyboard, AMappedKeyActsAsTheKeyItStandsFor) {
  KeyboardEventSystem& s = System();
  s.addKey(KeyCode::RightArrow);
  s.addKey(KeyCode::D);
  h.ClearLogs();
  // D is already watched, which brings a warning, yet the mapping is still made, as the D press
  // below shows.
  s.addMap(KeyCode::D, KeyCode::RightArrow);
  EXPECT_EQ(h.CountLogs("Mapping unsuccessfull, original key is akready monitored.", static_cast<int>(LogType::Warning)), 1);
  // The map works one way: RightArrow does not set off D.
  h.KeyDown(KeyCode::RightArrow);
  EXPECT_EQ(Frame(), (Events{"DOWN RightArrow", "PRESSED RightArrow"}));
  h.KeyUp(KeyCode::RightArrow);
  EXPECT_EQ(Frame(), (Events{"UP RightArrow"}));
  h.KeyDown(KeyCode::D);
  // The pressed key reports first, then the key it stands for.
  EXPECT_EQ(Frame(), (Events{"DOWN D", "PRESSED D", "DOWN RightArrow", "PRESSED RightArrow"}));
  EXPECT_TRUE(s.isPressed(KeyCode::RightArrow));
  EXPECT_TRUE(s.isPressed(KeyCode::D));
  h.KeyUp(KeyCode::D);
  EXPECT_EQ(Frame(), (Events{"UP D", "UP RightArrow"}));

  // Onto a key nobody watches: the warning, and no effect.
  h.ClearLogs();
  s.addMap(KeyCode::W, KeyCode::UpArrow);
  EXPECT_EQ(h.CountLogs("Mapping unsuccessfull, mapped key is not monitored", static_cast<int>(LogType::Warning)), 1);
  // The map is keyed by the key stood for, not the physical one, which is why removeMap below
  // takes RightArrow rather than D.
  EXPECT_TRUE(s.map().count(KeyCode::UpArrow) == 0);
  h.KeyDown(KeyCode::W);
  EXPECT_EQ(Frame(), Events{});
  h.KeyUp(KeyCode::W);
  h.Step();
  s.removeMap(KeyCode::RightArrow);
  h.KeyDown(KeyCode::D);
  // D stays watched in its own right after its mapping is gone.
  EXPECT_EQ(Frame(), (Events{"DOWN D", "PRESSED D"}));
}

TEST_F(Keyboard, PollingKeysOnceAndChangesDuringADispatch) {
  KeyboardEventSystem& s = System();
  h.ClearLogs();
  EXPECT_FALSE(s.isPressed(KeyCode::X));
  EXPECT_EQ(h.CountLogs("You are trying to check that status of:X but this key is not being monitored!",
                        static_cast<int>(LogType::Warning)),
            1);
  s.addKey(KeyCode::A);
  // A is already watched and is skipped; B is added after it, so the list keeps the order of
  // adding.
  s.addKey(std::vector<KeyCode>{KeyCode::A, KeyCode::B});
  EXPECT_EQ(s.keysToCheck(), (std::vector<KeyCode>{KeyCode::A, KeyCode::B}));
  EXPECT_EQ(KeyboardEventSystem::LetterCodes[0], KeyCode::A);
  EXPECT_EQ(KeyboardEventSystem::LetterCodes[25], KeyCode::Z);

  // A listener that watches C on A's press: C's press in the same frame is not reported until the next.
  s.KeyBoardEvent.Add([&s](KeyboardEventType t, KeyCode k) {
    if (t == KeyboardEventType::DOWN && k == KeyCode::A) s.addKey(KeyCode::C);
  });
  h.KeyDown(KeyCode::A);
  h.KeyDown(KeyCode::C);
  EXPECT_EQ(Frame(), (Events{"DOWN A", "PRESSED A"}));
  // C went down a frame before it was first checked, so its DOWN is lost and it starts with
  // PRESSED.
  EXPECT_EQ(Frame(), (Events{"PRESSED A", "PRESSED C"}));
  h.KeyUp(KeyCode::A);
  h.KeyUp(KeyCode::C);
  h.Step();
  s.removeKey(KeyCode::A);
  EXPECT_EQ(s.keysToCheck(), (std::vector<KeyCode>{KeyCode::B, KeyCode::C}));
}

TEST_F(Keyboard, AResetGivesAFreshSystem) {
  KeyboardEventSystem& s = System();
  s.addKey(KeyCode::Space);
  // `s` must not be used from here on; the test goes on with `fresh`.
  KeyboardEventSystem::reset();
  EXPECT_FALSE(KeyboardEventSystem::HasInstance());
  KeyboardEventSystem* fresh = KeyboardEventSystem::getInstance();
  EXPECT_TRUE(fresh->keysToCheck().empty());
  // Fetched directly and not through System(), which would have added a listener.
  EXPECT_TRUE(fresh->KeyBoardEvent.empty());
  fresh->addAllKeys();
  EXPECT_EQ(fresh->keysToCheck().size(), AllKeyCodes().size());
  // It goes with its scene.
  h.LoadScene("Empty");
  EXPECT_FALSE(KeyboardEventSystem::HasInstance());
}

}  // namespace
