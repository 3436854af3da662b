// The number keyboard, the typer that shows what it types and the blinking caret.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "framework/math/blinker.h"
#include "framework/math/math_keyboard.h"
#include "framework/math/math_number_typer.h"
#include "framework/visual/object_sequence.h"

using namespace engine;
using namespace KivUtils::Math;
using KivUtils::Visual::ObjectSequence;

namespace {

// Builds a small scene with a camera, a keyboard of tappable keys and a typer, and drives it by
// tapping at the keys' positions as a player would. A tap reaches the keyboard, which raises an
// event with the key's type and number; the typer then changes its value, the digit shown in each
// place and the caret that blinks. Build must run before anything else in a test, because it fills
// the pointers the helpers use. The blinker is also tested alone, frame by frame.
class Typer : public ::testing::Test {
 protected:
  Harness h;
  MathKeyboard* keyboard = nullptr;
  MathNumberTyper* typer = nullptr;
  std::vector<SceneObject*> keys;
  SceneObject* del = nullptr;
  SceneObject* equal = nullptr;
  std::vector<Blinker*> blinkers;

  SceneObject* Key(const std::string& name, Vec2 at) {
    SceneObject* k = h.Create(name);
    k->transform().SetPosition({at.x, at.y, 0});
    // Keys in the number row stand 1 unit apart, so a collider 0.9 wide leaves a gap and a tap in
    // the middle hits one key only.
    k->AddComponent<BoxCollider2D>()->SetSize({0.9f, 0.9f});
    return k;
  }
  void Build(int places, bool withBlinkers = true, bool withAdd = false) {
    SceneObject* cam = h.Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    SceneObject* kb = h.Create("Keyboard");
    keyboard = kb->AddComponent<MathKeyboard>();
    for (int d = 0; d < 10; ++d) {
      // The ten keys run from x -4.5 to 4.5, and a key's index in both lists is the digit it
      // types.
      keys.push_back(Key("k" + std::to_string(d), {-4.5f + d, -3}));
      keyboard->numberKeys.emplace_back(keys.back());
    }
    del = Key("del", {-4, -4});
    equal = Key("eq", {4, -4});
    keyboard->DeleteKey = Ref<SceneObject>(del);
    keyboard->EqualKey = Ref<SceneObject>(equal);
    if (withAdd) keyboard->AddKey = Ref<SceneObject>(Key("add", {0, -4}));
    SceneObject* t = h.Create("Typer");
    // The typer stays inactive until its keyboard, digits and carets are assigned, so that on
    // activation it sees the finished setup. Activated earlier, it would find empty lists.
    t->SetActive(false);
    typer = t->AddComponent<MathNumberTyper>();
    typer->keyboard = Ref<MathKeyboard>(keyboard);
    // Set even when no carets are built; that is how a test gets the mismatch between digits and
    // blinkers.
    typer->useBlinkers = true;
    for (int p = 0; p < places; ++p) {
      SceneObject* place = h.Create("place" + std::to_string(p));
      place->transform().SetParent(&t->transform(), false);
      // Each place has eleven children: 0 to 9 show the digit of the same number, and index 10
      // stands for an empty place.
      for (int c = 0; c <= 10; ++c) h.Create("d" + std::to_string(c))->transform().SetParent(&place->transform(), false);
      auto* seq = place->AddComponent<ObjectSequence>();
      seq->currentChildIndex = 10;
      typer->digits.emplace_back(seq);
      if (withBlinkers) {
        SceneObject* caret = h.Create("caret" + std::to_string(p));
        caret->transform().SetParent(&t->transform(), false);
        caret->AddComponent<SpriteRenderer>();
        blinkers.push_back(caret->AddComponent<Blinker>());
        typer->carretBlinkers.emplace_back(blinkers.back());
      }
    }
    t->SetActive(true);
    h.Step();
  }
  void Type(const std::vector<int>& sequence) {  // digits; -1 is delete
    for (int k : sequence) h.Tap(At(k < 0 ? del : keys[static_cast<std::size_t>(k)]));
  }
  static Vec2 At(SceneObject* o) { return {o->transform().position().x, o->transform().position().y}; }
  // Gives the first place whose caret blinks, or -1 when none does.
  int Blinking() const {
    for (std::size_t i = 0; i < blinkers.size(); ++i)
      if (blinkers[i]->blink) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(Typer, DigitsFillThePlacesAndDeleteGoesBack) {
  Build(3);
  // In {4, 5, -1, 7} the value goes 4, 45, 4, 47, so the third place is empty and its caret
  // blinks. Once all places are filled a further digit is dropped and no caret blinks; delete on
  // an empty typer changes nothing.
  struct Case {
    std::vector<int> keys;
    std::int64_t value;
    int caret;  // the place whose caret blinks (-1: none)
    std::vector<unsigned> shown;
  } cases[] = {
      {{}, 0, 0, {10, 10, 10}},
      {{1, 2, 3}, 123, -1, {1, 2, 3}},
      {{1, 2, 3, 4}, 123, -1, {1, 2, 3}},
      {{4, 5, -1, 7}, 47, 2, {4, 7, 10}},
      {{-1}, 0, 0, {10, 10, 10}},
      {{9, -1, -1}, 0, 0, {10, 10, 10}},
  };
  for (const auto& c : cases) {
    // The scene is built once for all rows, so the previous row's digits have to go first.
    typer->Clear();
    Type(c.keys);
    EXPECT_EQ(typer->Value(), c.value) << ::testing::PrintToString(c.keys);
    if (!c.keys.empty()) {
      EXPECT_EQ(Blinking(), c.caret) << ::testing::PrintToString(c.keys);
    }
    // The value is read straight after the taps, the shown digits one frame later.
    h.Step();
    std::vector<unsigned> shown;
    for (auto& d : typer->digits) shown.push_back(d->CurrentChildIndex());
    EXPECT_EQ(shown, c.shown) << ::testing::PrintToString(c.keys);
  }
}

TEST_F(Typer, EqualCarriesMinusOneAndIsNotTyped) {
  Build(3);
  std::vector<std::string> events;
  keyboard->MathKeyPressed.Add([&](MathKeyType t, int v, SceneObject* k) {
    events.push_back(std::string(MathKeyTypeName(t)) + " " + std::to_string(v) + " " + k->name());
  });
  Type({5});
  h.Tap(equal->transform().position().xy());
  Type({-1});
  // Keys without a digit send -1 as their number. The value is 0 afterwards because delete removed
  // the 5, not because of the equal key.
  EXPECT_EQ(events, (std::vector<std::string>{"NUMBER 5 k5", "EQUAL -1 eq", "DELETE -1 del"}));
  EXPECT_EQ(typer->Value(), 0);
  Type({5});
  h.Tap(equal->transform().position().xy());
  EXPECT_EQ(typer->Value(), 5);
  // The equal key neither changes the value nor moves the typing position, which stays at the
  // second place.
  EXPECT_EQ(typer->currentTypingIndex, 1);
  typer->canType = false;
  Type({6});
  EXPECT_EQ(typer->Value(), 5);
}

TEST_F(Typer, MismatchedConfigurationsAreLoggedAndTypingStillWorks) {
  Build(2, false, true);
  EXPECT_EQ(h.CountLogs("MathNumberTyper only supports numbers and delete, but the assigned keyboard has other keys, those will be ignored!",
                        static_cast<int>(LogType::Warning)),
            1);
  // Two digits and no carets give this error, and the add key gives the warning above, but neither
  // stops the typer from working.
  EXPECT_EQ(h.CountLogs("The number of digits and blinkers must mach!", static_cast<int>(LogType::Error)), 1);
  Type({4, 2});
  EXPECT_EQ(typer->Value(), 42);
}

TEST(Blinkers, HiddenWhileIdleAlternatingEveryThreeTenthsAndFreshWhenEnabledAgain) {
  Harness h;
  SceneObject* o = h.Create("caret");
  auto* sprite = o->AddComponent<SpriteRenderer>();
  auto* b = o->AddComponent<Blinker>();
  b->hideAfterDisplay = true;
  h.Step(3);
  // With hideAfterDisplay set, a caret that does not blink is fully transparent.
  EXPECT_EQ(sprite->color, Color::Clear());
  b->blink = true;
  // Frames of 1/60 s: the colour holds for 18 frames, then changes.
  std::vector<Color> seen;
  // 80 frames hold four full spans of 18, enough for at least four colours in the list, which gets
  // an entry only when the colour changes.
  for (int i = 0; i < 80; ++i) {
    h.Step();
    if (seen.empty() || !(seen.back() == sprite->color)) seen.push_back(sprite->color);
  }
  ASSERT_GE(seen.size(), 4u);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_TRUE(seen[i] == b->fullColor || seen[i] == b->blinkColor);
    EXPECT_FALSE(seen[i] == seen[i - 1]);
  }
  // Count the frames one colour holds, from a change to the next.
  Color start = sprite->color;
  // Runs to the next change first, so that the count below starts at the beginning of a span and
  // not somewhere inside it.
  for (int i = 0; i < 40 && sprite->color == start; ++i) h.Step();
  start = sprite->color;
  int held = 0;
  while (sprite->color == start && held < 100) {
    h.Step();
    ++held;
  }
  // 0.3 seconds are 18 frames at 60 per second; one frame either way is allowed because summed
  // frame times are not exact.
  EXPECT_GE(held, 17);
  EXPECT_LE(held, 19);
  b->blink = false;
  h.Step();
  EXPECT_EQ(sprite->color, Color::Clear());
  // Off and on again: from the full colour, and blinking goes on from there.
  b->hideAfterDisplay = false;
  sprite->color = b->blinkColor;
  o->SetActive(false);
  o->SetActive(true);
  // The full colour is back as soon as the object is active, with no frame in between.
  EXPECT_EQ(sprite->color, b->fullColor);
  b->blink = true;
  h.Step();
  // The first blinking frame already shows the other colour; it does not wait another 18 frames.
  EXPECT_EQ(sprite->color, b->blinkColor);
}

}  // namespace
