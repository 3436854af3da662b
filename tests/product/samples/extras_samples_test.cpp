// The framework extras' sample scenes, driven as a maker would: taps on their buttons and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/testing/harness.h"
#include "framework/characters/arrow_key_mover.h"
#include "framework/characters/flappy_char.h"
#include "framework/characters/rocket_char.h"
#include "framework/gameutil/grid_rep.h"
#include "framework/interface/scene_loader_button.h"
#include "framework/math/math_number_typer.h"
#include "framework/visual/object_sequence.h"
#include "product/samples/sample_calc.h"
#include "product/samples/sample_flight.h"
#include "product/samples/sample_grid.h"
#include "product/samples/sample_keyboard.h"
#include "product/samples/sample_scores.h"
#include "product/samples/sample_typer.h"
#include "tests/support/scene_support.h"

using namespace engine;
using scenetest::Find;
using scenetest::Settle;
using scenetest::StepUntil;

namespace {

// Hands back the product's content options unchanged. The small screen is set by Open, not here.
Harness::Options Small() {
  Harness::Options o = Harness::ProductContent();
  return o;
}

// The size is set before the scene loads, so the scene starts at 480 by 270, and two frames pass
// before a test looks at it. A test that restarts the app calls this again to get its scene back.
void Open(Harness& h, const std::string& scene) {
  h.SetScreenSize(480, 270);
  h.LoadScene(scene);
  h.Step(2);
}

// A missing text gives a message holding its path instead of a null pointer, so a wrong path shows
// up in the failed comparison rather than as a crash.
std::string Text(const std::string& path) {
  auto* t = Find<TextMesh>(path);
  return t ? t->text : "(no text at " + path + ")";
}

// Each name is both the button in the list and the scene it opens. A pass starts by waiting for
// the list, which also covers the way back from the sample before. The last way back has no next
// pass, so it is awaited after the loop.
TEST(ExtrasSamples, TheListOpensEverySampleAndEachGoesBack) {
  Harness h(Small());
  Open(h, "Samples");
  const char* samples[] = {"SampleScores", "SampleCalc", "SampleTyper", "SampleGrid",
                           "SampleArrowMover", "SampleFlappy", "SampleRocket", "SampleKeyboard"};
  // Only the target is compared here, because a tap would leave the list before the loop starts.
  EXPECT_EQ(Find<KivUtils::Interface::SceneLoaderButton>("Back")->sceneToLoad, "Interface");
  for (const char* s : samples) {
    ASSERT_TRUE(Settle(h, "Samples"));
    h.Step(2);
    scenetest::Tap(h, s);
    ASSERT_TRUE(Settle(h, s));
    EXPECT_EQ(Find<KivUtils::Interface::SceneLoaderButton>("Back")->sceneToLoad, "Samples") << s;
    h.Step(2);
    scenetest::Tap(h, "Back");
  }
  EXPECT_TRUE(Settle(h, "Samples"));
}

// The script is looked up on every call, so no pointer is kept across a restart. Without the
// script the list is empty, which fails a comparison with three counts.
std::vector<int> Stars() {
  auto* s = scenetest::FindInScene<SampleScores>();
  return s ? s->ShownStars() : std::vector<int>{};
}

TEST(ExtrasSamples, ScoresKeepTheBestLevelAcrossARestartUntilCleared) {
  Harness h(Small());
  Open(h, "SampleScores");
  EXPECT_EQ(Stars(), (std::vector<int>{0, 0, 0}));
  // The cycle 10, 40, 60, 90 % gives the levels 0, 50, 75, 100.
  for (int i = 0; i < 2; ++i) scenetest::Tap(h, "Game2");
  // The second tap scores 40 %, which is level 50 and one star.
  EXPECT_EQ(Stars(), (std::vector<int>{0, 1, 0}));
  for (int i = 0; i < 2; ++i) scenetest::Tap(h, "Game2");
  // Taps three and four score 60 % and 90 %: level 75, then level 100 with three stars.
  EXPECT_EQ(Stars(), (std::vector<int>{0, 3, 0}));
  scenetest::Tap(h, "Game2");  // 10 % again: lower, not stored
  EXPECT_EQ(Stars(), (std::vector<int>{0, 3, 0}));
  for (int i = 0; i < 3; ++i) scenetest::Tap(h, "Game1");
  // Game 1 runs through its own cycle, untouched by the five taps on game 2: 10, 40 and 60 % end
  // at level 75, two stars.
  EXPECT_EQ(Stars(), (std::vector<int>{2, 3, 0}));
  // The label shows the stored level, 100, and not the 90 % that earned it.
  EXPECT_EQ(Text("Label2"), "Jocul 2: 100");
  h.Step();
  EXPECT_EQ(Find<KivUtils::Visual::ObjectSequence>("Stars1")->CurrentChildIndex(), 2u);

  h.Restart();
  Open(h, "SampleScores");
  EXPECT_EQ(Stars(), (std::vector<int>{2, 3, 0}));
  scenetest::Tap(h, "Clear");
  EXPECT_EQ(Stars(), (std::vector<int>{0, 0, 0}));
  // A second restart shows that the clearing itself was kept, and not just the display emptied.
  h.Restart();
  Open(h, "SampleScores");
  EXPECT_EQ(Stars(), (std::vector<int>{0, 0, 0}));
}

TEST(ExtrasSamples, ExercisesOfferTheResultAmongCloseNumbersInBothModes) {
  Harness h(Small());
  Open(h, "SampleCalc");
  auto* calc = scenetest::FindInScene<SampleCalc>();
  ASSERT_NE(calc, nullptr);
  for (int mode = 0; mode < 2; ++mode) {
    for (int round = 0; round < 4; ++round) {
      ASSERT_TRUE(calc->current());
      // A copy, because the right answer further down replaces the current exercise and the last
      // check compares the new one with this.
      const KivUtils::Math::SimpleCalc c = *calc->current();
      EXPECT_EQ(Text("Exercise"), std::to_string(c.FirstTerm) + "+" + std::to_string(c.SecondTerm) + "=?");
      std::vector<bool> spots;
      c.HasTrecere(spots);
      // The last entry stands for the units. 23+15 carries nowhere and gives false, false; 27+15
      // carries at the units (7+5=12) and gives false, true, which only the second mode may offer.
      EXPECT_EQ(spots, (std::vector<bool>{false, mode == 1})) << c.ToString();
      const auto answers = calc->answers();
      ASSERT_EQ(answers.size(), 4u);
      EXPECT_EQ(std::count(answers.begin(), answers.end(), c.getResult()), 1);
      // With a result of 42 the tiles may run from 39 to 45.
      for (int a : answers) EXPECT_LE(std::abs(a - c.getResult()), 3);
      const std::size_t right = calc->rightTile();
      // The result is on exactly one tile, so the next one is surely wrong. The remainder wraps
      // the last index: 3 becomes 0. Tile names count from 1, hence the +1 in the paths.
      const std::size_t wrong = (right + 1) % 4;
      EXPECT_EQ(Text("Tile" + std::to_string(right + 1) + "/Number"), std::to_string(c.getResult()));
      scenetest::Tap(h, "Tile" + std::to_string(wrong + 1));
      EXPECT_EQ(Text("Reply"), "Mai încearcă!");
      // The index was read before the wrong tap, so this also needs the wrong answer to leave the
      // exercise and its tiles in place.
      scenetest::Tap(h, "Tile" + std::to_string(right + 1));
      EXPECT_EQ(Text("Reply"), "Bravo!");
      EXPECT_FALSE(*calc->current() == c);
    }
    scenetest::Tap(h, "ModeSwitch");
    // The first switch turns the carry on; the second, after the last round, turns it off again.
    EXPECT_EQ(Text("ModeLabel"), mode == 0 ? "trecere la unități" : "fără trecere");
  }
}

TEST(ExtrasSamples, TheTyperShowsWhatIsTypedAndEqualChecksIt) {
  Harness h(Small());
  Open(h, "SampleTyper");
  auto* typer = scenetest::FindInScene<KivUtils::Math::MathNumberTyper>();
  auto* sample = scenetest::FindInScene<SampleTyper>();
  ASSERT_NE(typer, nullptr);
  ASSERT_TRUE(sample->current());
  for (const char* key : {"Keyboard/Key4", "Keyboard/Key5", "Keyboard/Delete", "Keyboard/Key7"}) scenetest::Tap(h, key);
  // The keys build 4, then 45, back to 4, then 47.
  EXPECT_EQ(typer->Value(), 47);
  h.Step();
  std::vector<unsigned> shown;
  for (const char* p : {"Typer/Place0", "Typer/Place1", "Typer/Place2"})
    shown.push_back(Find<KivUtils::Visual::ObjectSequence>(p)->CurrentChildIndex());
  // Digits fill the places from the left, and a digit's picture has the digit as its index. The
  // third place is still empty and shows index 10, the one after 9. The caret therefore blinks
  // there.
  EXPECT_EQ(shown, (std::vector<unsigned>{4, 7, 10}));
  EXPECT_TRUE(Find<KivUtils::Math::Blinker>("Typer/Caret2")->blink);
  EXPECT_FALSE(Find<KivUtils::Math::Blinker>("Typer/Caret0")->blink);
  scenetest::Tap(h, "Keyboard/Equal");
  // The exercise is not fixed, so 47 may happen to be its result; the expected reply is worked out
  // from it.
  EXPECT_EQ(Text("Reply"), sample->current()->getResult() == 47 ? "Corect!" : "Mai încearcă!");
  // The right answer, typed.
  typer->Clear();
  // The result is read after the first check, so the digits belong to the exercise that is current
  // now. They are typed from the left, onto a typer emptied of the 47.
  for (char d : std::to_string(sample->current()->getResult())) scenetest::Tap(h, std::string("Keyboard/Key") + d);
  scenetest::Tap(h, "Keyboard/Equal");
  EXPECT_EQ(Text("Reply"), "Corect!");
}

TEST(ExtrasSamples, TheGridLightsATappedCellWithItsNeighbours) {
  Harness h(Small());
  Open(h, "SampleGrid");
  auto* sample = scenetest::FindInScene<SampleGrid>();
  // The grid may not exist yet when the scene has opened, so it is awaited before the reference is
  // taken.
  ASSERT_TRUE(StepUntil(h, [&] { return sample->grid() != nullptr; }, "the grid built"));
  KivUtils::GameUtil::GridRep& g = *sample->grid();
  EXPECT_EQ(g.cells().size(), 25u);
  EXPECT_EQ(g.getChild({4, 4})->name(), "cell_4_4");
  h.Step();
  scenetest::Tap(h, "Board/row0/cell_0_0");
  auto texts = [&] {
    std::vector<std::string> out;
    for (const auto& p : sample->litCells()) out.push_back(p.ToString());
    return out;
  };
  // The tapped cell comes first, then its neighbours. A corner has just two of them without
  // diagonals.
  EXPECT_EQ(texts(), (std::vector<std::string>{"(0,0)", "(1,0)", "(0,1)"}));
  EXPECT_EQ(Find<SpriteRenderer>("Board/row0/cell_0_0")->color, sample->lit);
  EXPECT_EQ(Find<SpriteRenderer>("Board/row1/cell_1_0")->color, sample->neighbour);
  EXPECT_EQ(Find<SpriteRenderer>("Board/row1/cell_1_1")->color, sample->plain);
  scenetest::Tap(h, "Diagonals");
  // The switch works on the cell already chosen, with no new tap: (1,1) joins the list.
  EXPECT_EQ(texts(), (std::vector<std::string>{"(0,0)", "(1,0)", "(1,1)", "(0,1)"}));
  EXPECT_EQ(Text("DiagonalLabel"), "Cu diagonale");
  std::vector<KivUtils::GameUtil::GridPoint> drawn;
  for (int i = 0; i < 4; ++i) {
    scenetest::Tap(h, "Random");
    ASSERT_FALSE(sample->litCells().empty());
    // The front of the list is the drawn cell itself, its neighbours follow.
    drawn.push_back(sample->litCells().front());
  }
  for (std::size_t i = 1; i < drawn.size(); ++i) {
    // Two draws in a row share neither coordinate: after (2,3), both (2,0) and (4,3) would fail.
    EXPECT_NE(drawn[i].x, drawn[i - 1].x);
    EXPECT_NE(drawn[i].y, drawn[i - 1].y);
  }
}

TEST(ExtrasSamples, TheHeroMovesByKeysAndHeldArrows) {
  Harness h(Small());
  Open(h, "SampleArrowMover");
  SceneObject* hero = Find("Hero");
  const Vec3 start = hero->transform().position();
  h.KeyDown(KeyCode::RightArrow);
  h.Step(30);
  h.KeyUp(KeyCode::RightArrow);
  // The release needs a frame to take effect before the height is read for the next part.
  h.Step();
  EXPECT_GT(hero->transform().position().x, start.x + 1);
  const float y = hero->transform().position().y;
  h.Press(h.WorldToScreen(scenetest::TapPoint(*Find("UpArrow"))));
  h.Step(30);
  EXPECT_GT(hero->transform().position().y, y + 1);
  // The finger lifts away from the arrow, and the hero must stop all the same.
  h.Release({5, 5});  // far from the arrow
  h.Step(2);
  const float stopped = hero->transform().position().y;
  h.Step(10);
  EXPECT_FLOAT_EQ(hero->transform().position().y, stopped);
}

TEST(ExtrasSamples, TheBirdFliesWrapsAndIgnoresTheBackButton) {
  Harness h(Small());
  Open(h, "SampleFlappy");
  auto* bird = Find<KivUtils::Characters::FlappyChar>("Bird");
  auto* sample = scenetest::FindInScene<SampleFlappy>();
  EXPECT_FALSE(bird->dead);
  h.Tap({3, 0});
  EXPECT_EQ(bird->jumps(), 3);
  // Flat flight to the right edge, then back at the left.
  Find<Rigidbody2D>("Bird")->SetGravityScale(0);
  Find<Rigidbody2D>("Bird")->SetVelocity({0, 0});
  ASSERT_TRUE(StepUntil(h, [&] { return sample->wraps() > 0; }, "the bird wrapped", 900));
  EXPECT_LT(Find("Bird")->transform().position().x, -9.0f);
  // The press on the back button makes no jump; its release leaves the scene (and the bird).
  const int jumps = bird->jumps();
  // Worked out once, while the button is there, so that press and release land on the same point.
  const Vec2 back = h.WorldToScreen(scenetest::TapPoint(*Find("Back")));
  h.Press(back);
  h.Step();
  EXPECT_EQ(bird->jumps(), jumps);
  h.Release(back);
  h.Step();
  // The bird and the sample belong to the scene being left, so their pointers are not used from
  // here on.
  EXPECT_TRUE(Settle(h, "Samples"));
}

TEST(ExtrasSamples, TheRocketJumpsCollectsStarsAndSkipsItsArrows) {
  Harness h(Small());
  Open(h, "SampleRocket");
  auto* sample = scenetest::FindInScene<SampleRocket>();
  auto* body = Find<Rigidbody2D>("Rocket");
  // The jump is judged by upward speed, so the fall onto the ground has to be over first.
  ASSERT_TRUE(StepUntil(h, [&] { return std::abs(body->velocity().y) < 0.01f; }, "the rocket resting on the ground"));
  h.PressKey(KeyCode::Space);
  h.Step();
  EXPECT_EQ(sample->jumps(), 1);
  EXPECT_GT(body->velocity().y, 0.0f);
  // A tap on an arrow steers and does not jump; one on the sky jumps.
  h.Press(h.WorldToScreen(scenetest::TapPoint(*Find("RightArrow"))));
  h.Step(2);
  EXPECT_TRUE(Find<KivUtils::Characters::RocketChar>("Rocket")->goRight);
  h.Release(h.WorldToScreen(scenetest::TapPoint(*Find("RightArrow"))));
  h.Step();
  EXPECT_EQ(sample->jumps(), 1);
  h.Tap({0, 0});
  EXPECT_EQ(sample->jumps(), 2);
  // Onto its left arrow: nothing counted; onto a star: counted and gone.
  body->SetGravityScale(0);
  // Without gravity or speed the body stays where it is put, long enough for the contact to be
  // noticed in the three frames.
  body->SetVelocity({0, 0});
  body->SetPosition(Find("LeftArrow")->transform().position().xy());
  h.Step(3);
  EXPECT_EQ(sample->collected(), 0);
  body->SetPosition(Find("Star3")->transform().position().xy());
  h.Step(3);
  EXPECT_EQ(sample->collected(), 1);
  // The star is switched off rather than removed, so it can still be found by its name.
  EXPECT_FALSE(Find("Star3")->activeSelf());
  EXPECT_EQ(Text("Counter"), "Stele: 1");
}

TEST(ExtrasSamples, KeysLightTheirArrowsAndMappedLettersDoToo) {
  Harness h(Small());
  Open(h, "SampleKeyboard");
  auto* sample = scenetest::FindInScene<SampleKeyboard>();
  h.KeyDown(KeyCode::D);
  h.Step(2);
  EXPECT_EQ(Find<SpriteRenderer>("RightKey")->color, sample->lit);
  EXPECT_EQ(Find<SpriteRenderer>("LeftKey")->color, sample->plain);
  h.KeyUp(KeyCode::D);
  h.Step(2);
  EXPECT_EQ(Find<SpriteRenderer>("RightKey")->color, sample->plain);
  h.PressKey(KeyCode::UpArrow);
  // The newest entry is on top. D appears as RightArrow, the key it is mapped to, so the lowest
  // two lines come from the D press above.
  EXPECT_EQ(Text("Journal"), "UP UpArrow\nDOWN UpArrow\nUP RightArrow\nDOWN RightArrow");
  EXPECT_EQ(h.CountLogs("Mapping unsuccessfull"), 0);
}

}  // namespace
