// The animation player: sprite frames and transform keys by state, play by name, enable and disable,
// events that call methods by name.
#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_object.h"
#include "engine/fx/animation_player.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"

using namespace engine;
using Harness = engine::testing::Harness;

namespace anim_test {
// Receives animation events by method name.
class EventSink : public Component {
 public:
  std::vector<std::string> calls;
  // Optional hook that lets a test act from inside an animation event, even destroy the object.
  std::function<void()> onDone;
  void dispatchEvent() {
    calls.push_back("done");
    if (onDone) onDone();
  }
  void Step(int n) { calls.push_back("step" + std::to_string(n)); }
  void Say(std::string s) { calls.push_back("say:" + s); }
  static void Describe(Fields<EventSink>& f) {
    // These names are what animation events look up, so renaming one here breaks the events that
    // call it.
    f.Method("dispatchEvent", &EventSink::dispatchEvent).Method("Step", &EventSink::Step).Method("Say", &EventSink::Say);
  }
};
ENGINE_COMPONENT(EventSink, engine::Component)
}  // namespace anim_test

using anim_test::EventSink;

namespace {
// Each call makes a new sprite, so comparing pointers is enough to tell one frame from another.
std::shared_ptr<Sprite> Frame(Color c) { return Sprite::FromTexture(Texture::Solid(c, 4, 4), 4); }

// The raw pointers do not keep the object alive and dangle once it is destroyed; only the two
// sprites are shared ownership.
struct Figure {
  SceneObject* object;
  SpriteRenderer* sprite;
  AnimationPlayer* player;
  EventSink* sink;
  std::shared_ptr<Sprite> a, b;
};

// Builds an object with two states. "walk" loops over two sprites and has no transform keys; "hit"
// plays once, moves rotation and scale, then hands over to "walk".
Figure MakeFigure() {
  Figure f;
  f.object = SceneObject::Create("Hedgehog");
  f.sprite = f.object->AddComponent<SpriteRenderer>();
  f.sink = f.object->AddComponent<EventSink>();
  f.a = Frame(Color(1, 0, 0));
  f.b = Frame(Color(0, 1, 0));
  f.player = f.object->AddComponent<AnimationPlayer>();
  AnimationState walk;
  walk.name = "walk";
  walk.length = 0.4f;
  // Within the 0.4 s loop, a shows from 0 to 0.2 and b from 0.2 to 0.4. The events fall in the
  // middle of each half, away from the frame changes.
  walk.frames = {{0, f.a}, {0.2f, f.b}};
  walk.events = {{0.1f, "Step", 0, 1, ""}, {0.3f, "Step", 0, 2, ""}};
  AnimationState hit;
  hit.name = "hit";
  hit.loop = false;
  hit.next = "walk";
  // Rotation rises to 20 at 0.25 and returns to 0 at 0.5. No length is given, and the tests expect
  // the state to end with its last keys.
  hit.rotations = {{0, 0}, {0.25f, 20}, {0.5f, 0}};
  hit.scales = {{0, Vec3{1, 1, 1}}, {0.5f, Vec3{2, 2, 1}}};
  // The events sit exactly on the first and last moment, where an off-by-one comparison would drop
  // or repeat them.
  hit.events = {{0, "Say", 0, 0, "ouch"}, {0.5f, "dispatchEvent", 0, 0, ""}};
  // The order matters: a later test reaches "hit" as states[1].
  f.player->states = {walk, hit};
  f.player->defaultState = "walk";
  return f;
}
}  // namespace

TEST(AnimationPlayer, PlaysSpriteFramesOfItsDefaultStateInALoopWithEvents) {
  Harness h;
  Figure f = MakeFigure();
  h.Step();  // Start plays the default state and shows its first frame
  EXPECT_EQ(f.sprite->sprite, f.a);
  EXPECT_TRUE(f.player->IsPlaying("walk"));
  h.Advance(0.2);
  EXPECT_EQ(f.sprite->sprite, f.b);
  // About 0.45 s have now passed, which is 0.05 into the second loop. normalizedTime counts whole
  // loops too, so it reads about 0.45 / 0.4 = 1.125.
  h.Advance(0.25);
  EXPECT_EQ(f.sprite->sprite, f.a);  // the second loop
  EXPECT_GT(f.player->normalizedTime(), 1);
  EXPECT_EQ(f.sink->calls, (std::vector<std::string>{"step1", "step2"}));
  // At about 0.55 s the second loop is 0.15 in: past the event at 0.1, before the one at 0.3.
  h.Advance(0.1);
  EXPECT_EQ(f.sink->calls, (std::vector<std::string>{"step1", "step2", "step1"}));
}

TEST(AnimationPlayer, PlayByNameInterpolatesTransformKeysAndGoesOnToTheNextState) {
  Harness h;
  Figure f = MakeFigure();
  h.Step();
  f.player->Play("hit");
  // Play does not fire the event at time 0 itself; it comes with the following frames.
  EXPECT_EQ(f.sink->calls, std::vector<std::string>{});
  h.Advance(0.25);
  EXPECT_NEAR(f.object->transform().localRotation(), 20, 0.7f);
  // Scale runs from 1 to 2 over 0.5 s, so 0.25 s gives 1.5. One frame of 1/60 s moves it by about
  // 0.033, which the tolerance allows.
  EXPECT_NEAR(f.object->transform().localScale().x, 1.5f, 0.04f);
  // About 0.55 s in total, just past the end of "hit" at 0.5.
  h.Advance(0.3);
  // Its start and end events fired once each, and it went back to walking.
  EXPECT_EQ(f.sink->calls, (std::vector<std::string>{"say:ouch", "done"}));
  EXPECT_EQ(f.player->currentState(), "walk");
  EXPECT_EQ(f.object->transform().localRotation(), 0);
  EXPECT_EQ(f.object->transform().localScale().x, 2);  // walk has no scale keys: the last pose stays

  // Without a next state, a state that does not loop holds its end.
  f.player->states[1].next.clear();
  f.player->Play("hit");
  h.Advance(1.0);
  EXPECT_FALSE(f.player->IsPlaying());
  EXPECT_EQ(f.player->currentState(), "hit");
  // Leaves only the message from the next call to be counted.
  h.ClearLogs();
  f.player->Play("fly");
  EXPECT_EQ(h.CountLogs("'fly' not found"), 1);
}

TEST(AnimationPlayer, DisabledPlayerHoldsItsPoseAndResumesWhereItWas) {
  Harness h;
  Figure f = MakeFigure();
  f.player->SetEnabled(false);  // as a random start delay does before the first frame
  h.Advance(0.5);
  // Being disabled before the first frame also holds back the default state, so no sprite has been
  // set.
  EXPECT_EQ(f.sprite->sprite, nullptr);
  EXPECT_FALSE(f.player->IsPlaying());
  f.player->SetEnabled(true);
  h.Step();
  EXPECT_EQ(f.sprite->sprite, f.a);
  h.Advance(0.25);
  f.player->SetEnabled(false);
  const auto shown = f.sprite->sprite;
  // A copy, so events added later show up as a difference.
  const auto calls = f.sink->calls;
  h.Advance(1.0);
  EXPECT_EQ(f.sprite->sprite, shown);
  EXPECT_EQ(f.sink->calls, calls);
  f.player->SetEnabled(true);
  // Stopping differs from disabling: the player is enabled here, and still no further event may
  // fire.
  f.player->Stop();  // "stop the animator"
  h.Advance(1.0);
  EXPECT_EQ(f.sink->calls, calls);
}

TEST(AnimationPlayer, AnEventHandlerMayDestroyTheObject) {
  Harness h;
  Figure f = MakeFigure();
  Ref<SceneObject> ref(f.object);
  // The object goes away while its own player is in the middle of firing an event, so the player
  // must not touch itself after the handler returns.
  f.sink->onDone = [&] { DestroyImmediate(f.object); };
  h.Step();
  f.player->Play("hit");
  // Goes well past 0.5, where "dispatchEvent" runs the hook.
  h.Advance(1.0);
  // A Ref to a destroyed object tests false, unlike the raw pointer in Figure.
  EXPECT_FALSE(ref);
  // Leaving out the first letter matches both "Exception" and "exception".
  EXPECT_EQ(h.CountLogs("xception"), 0);
}

// With speed 2, 0.25 s of game time is 0.5 in the state: the middle position key gives x = 1,
// alpha has gone half-way from 1 to 0, and the event at 0.5 has fired.
TEST(AnimationPlayer, StatesReadFromSceneData) {
  Harness h;
  const Json doc = Json::parse(R"({"name": "Leaf", "components": [
    {"type": "SpriteRenderer"}, {"type": "EventSink"},
    {"type": "AnimationPlayer", "defaultState": "sway", "speed": 2, "states": [
      {"name": "sway", "length": 1, "loop": true,
       "positions": [{"time": 0, "value": [0, 0]}, {"time": 0.5, "value": [1, 0]}, {"time": 1, "value": [0, 0]}],
       "colors": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}],
       "events": [{"time": 0.5, "method": "Step", "int": 7}]}]}]})");
  std::vector<ContentProblem> problems;
  auto roots = SceneLoader::Build(doc, "scenes/Test.json", SceneLoader::Options{}, problems);
  // Reports each loading problem with its text and goes on, so one run shows them all.
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
  ASSERT_EQ(roots.size(), 1u);
  h.Step();
  h.Advance(0.25);  // twice as fast: half-way through
  EXPECT_NEAR(roots[0]->transform().localPosition().x, 1, 0.05f);
  EXPECT_NEAR(roots[0]->GetComponent<SpriteRenderer>()->color.a, 0.5f, 0.05f);
  EXPECT_EQ(roots[0]->GetComponent<EventSink>()->calls, std::vector<std::string>{"step7"});
}
