// Tweens written in scene files, with completion calls bound by method name.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/registry.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "engine/tween/tween_animation.h"

using namespace engine;
using Harness = engine::testing::Harness;

namespace scene_tween_test {
// Builds objects from JSON text, lets their tween components run, and records the completion calls
// in a small component found by type name. The scene text is shared by both tests: one plays it
// and checks values and call order, the other passes it through the loader with checkOnly set and
// then feeds in a faulty scene. Problems come back through a vector that the caller owns and
// clears between builds.
class Callback : public Component {
 public:
  std::vector<std::string> calls;
  void dispatchWithCurrent() { calls.push_back("current"); }
  void dispatchWithString(std::string s) { calls.push_back(s); }
  // The strings registered here are what the scene's "method" entries are matched against, so
  // renaming one means changing the JSON too.
  static void Describe(Fields<Callback>& f) {
    f.Method("dispatchWithCurrent", &Callback::dispatchWithCurrent).Method("dispatchWithString", &Callback::dispatchWithString);
  }
};
// Makes the type known to the loader, which the scene text refers to as "Callback".
ENGINE_COMPONENT(Callback, engine::Component)
}  // namespace scene_tween_test

namespace {
// Returns the created root objects in the order of the JSON array, which the play test relies on
// when it indexes them.
std::vector<SceneObject*> Build(const char* json, bool checkOnly, std::vector<ContentProblem>& problems) {
  SceneLoader::Options o;
  o.checkOnly = checkOnly;
  return SceneLoader::Build(Json::parse(json)["objects"], "scenes/Tweens.json", o, problems);
}

// The fade has no delay and ends at 0.3, while the move waits 0.2 and runs 0.5, ending at 0.7. The
// calls therefore arrive as "faded" and then "current", although the move is written first.
const char* kScene = R"({"objects": [
  {"name": "Helper", "components": [{"type": "Callback"}]},
  {"name": "Pipe", "pos": [5.25, 0], "components": [
    {"type": "SpriteRenderer", "color": [1, 1, 1, 1]},
    {"type": "TweenAnimation", "kind": "LocalMoveX", "toValue": 0, "duration": 0.5, "ease": "OutExpo",
     "delay": 0.2, "onComplete": [{"target": "@Helper", "method": "dispatchWithCurrent"}]},
    {"type": "TweenAnimation", "kind": "Fade", "toValue": 1, "from": true, "hasFromValue": true, "fromValue": 0,
     "duration": 0.3, "ease": "Linear",
     "onComplete": [{"target": "@Helper", "method": "dispatchWithString", "arg": "faded"}]}]},
  {"name": "Leaf", "components": [
    {"type": "TweenAnimation", "kind": "Path", "waypoints": [[1, 1], [2, 0]], "duration": 1, "ease": "Linear",
     "autoPlay": false}]}
]})";
}  // namespace

TEST(TweenAnimation, SceneAuthoredTweensPlayOnStartAndCallMethodsByNameWhenDone) {
  Harness h;
  std::vector<ContentProblem> problems;
  auto roots = Build(kScene, false, problems);
  // Reports each loader problem with its text instead of a bare count.
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
  ASSERT_EQ(roots.size(), 3u);
  auto* helper = roots[0]->GetComponent<scene_tween_test::Callback>();
  SceneObject* pipe = roots[1];
  h.Step();
  // The fade starts from its from value at once.
  EXPECT_EQ(pipe->GetComponent<SpriteRenderer>()->color.a, 0);
  h.Advance(1.0);
  EXPECT_EQ(pipe->transform().localPosition().x, 0);
  EXPECT_EQ(pipe->GetComponent<SpriteRenderer>()->color.a, 1);
  EXPECT_EQ(helper->calls, (std::vector<std::string>{"faded", "current"}));

  // One that does not play on its own waits for Play (here through its registered method).
  SceneObject* leaf = roots[2];
  auto* path = leaf->GetComponent<TweenAnimation>();
  // Gives a path that wrongly started by itself time to leave the origin.
  h.Advance(0.5);
  EXPECT_EQ(leaf->transform().position(), (Vec3{0, 0, 0}));
  // Looks the method up by its registered name, the same kind of lookup the completion entries
  // depend on.
  path->type().FindMethod("Play")->call(*path, {});
  h.Advance(1.1);
  EXPECT_EQ(leaf->transform().position(), (Vec3{2, 0, 0}));
  // Destroying the component kills its tween.
  path->Restart();
  DestroyImmediate(path);
  EXPECT_EQ(tween::Count(), 0);
}

TEST(TweenAnimation, ContentCheckAcceptsTheFieldsAndReportsWrongOnes) {
  Harness h;
  std::vector<ContentProblem> problems;
  Build(kScene, true, problems);
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
  problems.clear();
  // Holds an unknown kind, an unknown ease and a misspelt key, each of which must be reported
  // under its own field name.
  Build(R"({"objects": [{"name": "X", "components": [
    {"type": "TweenAnimation", "kind": "Wobble", "ease": "OutWobble", "duraton": 1}]}]})", true, problems);
  // A set ignores the order and repetition of reports, yet the comparison still fails on any extra
  // field.
  std::set<std::string> fields;
  for (const auto& p : problems) fields.insert(p.field);
  EXPECT_EQ(fields, (std::set<std::string>{"kind", "ease", "duraton"}));
}
