// Event adapters: collisions and triggers seen from both objects, taps handed to sequences, sprites
// and number displays, the general done event.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/scene_loader.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "framework/input/event_adapters.h"
#include "framework/visual/sequence_mouse_events.h"

using namespace engine;
using namespace KivUtils::Events;
using KivUtils::Visual::ObjectSequence;

namespace {

// Drives the collider, pointer and done-event adapters through a running Harness scene and checks
// which object each listener is handed. Collision tests build unit boxes with rigid bodies, let
// the simulation move them and compare the lines a Journal gathers. Pointer tests need a tagged
// main camera and a collider on each target; a tap then travels to the adapter, which passes on
// its own sequence, sprite or number display. Listeners have to be added before the step or tap
// that they should record.
SceneObject* Body(Harness& h, const std::string& name, Vec2 at, bool dynamic, bool trigger = false) {
  SceneObject* o = h.Create(name);
  o->transform().SetPosition(Vec3(at, 0));
  auto* box = o->AddComponent<BoxCollider2D>();
  box->SetSize({1, 1});
  box->SetTrigger(trigger);
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->SetBodyType(dynamic ? RigidbodyType2D::Dynamic : RigidbodyType2D::Static);
  return o;
}

// Turns the four collider events into lines such as "Ball hit Floor", listener first and other
// object last. The handlers keep `this`, so a journal must stay at its address while events can
// still arrive.
struct Journal {
  std::vector<std::string> lines;
  void Watch(ColliderEventSystem* e) {
    const std::string me = e->sceneObject().name();
    // Makes one handler per event word. The inner lambda copies the name, component and word,
    // because `add` itself is gone once Watch returns.
    auto add = [this, me, e](const char* what) {
      return [this, me, e, what](ColliderEventSystem* self, Collider2D* other) {
        // The first argument has to be the listening component itself; the second belongs to the
        // other object.
        EXPECT_EQ(self, e);
        lines.push_back(me + " " + what + " " + other->sceneObject().name());
      };
    };
    e->TriggerEntered.Add(add("trigger-in"));
    e->TriggerExited.Add(add("trigger-out"));
    e->ColliderEntered.Add(add("hit"));
    e->ColliderExited.Add(add("unhit"));
  }
};

TEST(ColliderEvents, ACollisionIsSeenByBothObjectsEachWithTheOther) {
  Harness h;
  SceneObject* ball = Body(h, "Ball", {0, 3}, true);
  SceneObject* floor = Body(h, "Floor", {0, 0}, false);
  Journal j;
  j.Watch(ball->AddComponent<ColliderEventSystem>());
  j.Watch(floor->AddComponent<ColliderEventSystem>());
  // The unit boxes start with facing sides at y 2.5 and 0.5, so the ball falls 2 units before
  // contact. The wait ends once both sides have reported, or fails after 300 steps.
  ASSERT_TRUE(h.StepUntil([&] { return j.lines.size() >= 2; }, 300));
  // Which object reports first is not part of the contract, so the lines are sorted before
  // comparing.
  std::sort(j.lines.begin(), j.lines.end());
  EXPECT_EQ(j.lines, (std::vector<std::string>{"Ball hit Floor", "Floor hit Ball"}));
  // Without clearing, the two old lines would satisfy the next wait at once.
  j.lines.clear();
  // Lifting the body to y 10 breaks the contact, which should send the exit events within 10
  // steps.
  ball->GetComponent<Rigidbody2D>()->SetPosition({0, 10});
  ASSERT_TRUE(h.StepUntil([&] { return j.lines.size() >= 2; }, 10));
  std::sort(j.lines.begin(), j.lines.end());
  EXPECT_EQ(j.lines, (std::vector<std::string>{"Ball unhit Floor", "Floor unhit Ball"}));
}

TEST(ColliderEvents, TriggersReportEnteringAndLeaving) {
  Harness h;
  SceneObject* leaf = Body(h, "Leaf", {0, 3}, true);
  // The basket has no event component, so the leaf's side alone is recorded.
  Body(h, "Basket", {0, 0}, false, true);
  Journal j;
  j.Watch(leaf->AddComponent<ColliderEventSystem>());
  // Long enough to fall in after 2 units and out after 4. A trigger does not stop the leaf, so no
  // "hit" line may appear.
  h.Advance(3);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"Leaf trigger-in Basket", "Leaf trigger-out Basket"}));
}

TEST(PointerAdapters, EachHandsItsOwnKindOfTarget) {
  Harness h;
  SceneObject* cam = h.Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();

  // Each box is 2 wide and the centres are 4 apart (-5 to -3, -1 to 1, 3 to 5), so a tap on one
  // centre can touch no other target.
  auto target = [&](const std::string& name, Vec2 at) {
    SceneObject* o = h.Create(name);
    o->transform().SetPosition(Vec3(at, 0));
    o->AddComponent<SpriteRenderer>();
    o->AddComponent<BoxCollider2D>()->SetSize({2, 2});
    return o;
  };
  SceneObject* seqObj = target("Toys", {-4, 0});
  // Three children make index 2, set by the listener below, the last valid one.
  for (int i = 0; i < 3; ++i) h.Create("toy")->transform().SetParent(&seqObj->transform(), false);
  auto* seq = seqObj->AddComponent<ObjectSequence>();
  auto* seqEvents = seqObj->AddComponent<SequenceMouseEvent>();
  SceneObject* spriteObj = target("Sprite", {0, 0});
  auto* spriteEvents = spriteObj->AddComponent<SpriteMouseEvent>();
  SceneObject* numObj = target("Number", {4, 0});
  auto* display = numObj->AddComponent<KivUtils::Visual::ObjectSequenceNumberDisplay>();
  auto* numEvents = numObj->AddComponent<NumberDisplayMouseEvent>();

  std::vector<std::string> got;
  seqEvents->MouseEvent.Add([&](ObjectSequence* s, MouseEventType t) {
    // A wrong pointer leaves "?" in the list, so it shows up in the final comparison.
    if (t == MouseEventType::CLICK) got.push_back(s == seq ? "sequence" : "?");
    // Runs for every event type, not just the click; setting the same index again changes nothing
    // in the result.
    s->setCurrentChildIndex(2);
  });
  spriteEvents->MouseEvent.Add([&](SpriteRenderer* r, MouseEventType t) {
    if (t == MouseEventType::CLICK) got.push_back(r == spriteObj->GetComponent<SpriteRenderer>() ? "sprite" : "?");
  });
  numEvents->MouseEvent.Add([&](KivUtils::Visual::ObjectSequenceNumberDisplay* d, MouseEventType t) {
    if (t == MouseEventType::CLICK) got.push_back(d == display ? "number" : "?");
  });
  h.Tap({-4, 0});
  h.Tap({0, 0});
  h.Tap({4, 0});
  EXPECT_EQ(got, (std::vector<std::string>{"sequence", "sprite", "number"}));
  EXPECT_EQ(seq->CurrentChildIndex(), 2u);
}

TEST(DoneEvent, RaisesWithItsObjectOnlyWhenSomeoneListens) {
  Harness h;
  SceneObject* o = h.Create("Anim");
  auto* e = o->AddComponent<ArbitraryEvent>();
  // With no listener yet, this must pass quietly, and it must not be replayed to the one added
  // next: `got` ends with one entry, not two.
  e->dispatchEvent();
  std::vector<SceneObject*> got;
  e->Done.Add([&](SceneObject* s) { got.push_back(s); });
  e->dispatchEvent();
  EXPECT_EQ(got, (std::vector<SceneObject*>{o}));
}

}  // namespace

namespace {

// "hasDoubleClick" is the pointer event components' own field: a scene file sets it on each of them.
TEST(PointerAdapters, DoubleClickIsSwitchedOnFromASceneFile) {
  Harness h;
  SceneObject* cam = h.Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  const char* types[] = {"MouseEventSystem", "SpriteMouseEvent", "SequenceMouseEvent", "NumberDisplayMouseEvent"};
  for (const char* type : types) {
    std::vector<ContentProblem> problems;
    SceneLoader::Options build;
    // The type name is spliced into the JSON. All four runs carry the same sprite, sequence and
    // display, so whichever adapter is under test finds its target beside it.
    const std::string scene = std::string(R"([{"name": "Tap", "components": [{"type": "BoxCollider2D"},
        {"type": "SpriteRenderer"}, {"type": "ObjectSequence"}, {"type": "ObjectSequenceNumberDisplay"},
        {"type": ")") + type + R"(", "hasDoubleClick": true}]}])";
    const auto roots = SceneLoader::Build(Json::parse(scene), "scenes/Taps.json", build, problems);
    for (const auto& p : problems) ADD_FAILURE() << type << ": " << p.ToString();
    ASSERT_EQ(roots.size(), 1u) << type;
    auto* events = dynamic_cast<IMouseEventSystem*>(roots[0]->GetComponent(type));
    ASSERT_NE(events, nullptr) << type;
    std::vector<MouseEventType> got;
    // Each adapter passes a different target type, so the parameter is `auto*`. Press and release
    // events are dropped to leave just the clicks.
    auto record = [&](auto*, MouseEventType t) {
      if (t == MouseEventType::CLICK || t == MouseEventType::DOUBLE_CLICK) got.push_back(t);
    };
    // MouseEvent takes a different handler in each class, so the component is tried as each type
    // in turn. If two casts matched, every click would be recorded twice and the comparison would
    // fail.
    if (auto* m = dynamic_cast<MouseEventSystem*>(events)) m->MouseEvent.Add(record);
    if (auto* s = dynamic_cast<SpriteMouseEvent*>(events)) s->MouseEvent.Add(record);
    if (auto* q = dynamic_cast<SequenceMouseEvent*>(events)) q->MouseEvent.Add(record);
    if (auto* n = dynamic_cast<NumberDisplayMouseEvent*>(events)) n->MouseEvent.Add(record);
    // The second tap follows at once, inside the double-click time, and must arrive as
    // DOUBLE_CLICK in place of a second CLICK.
    h.Tap({0, 0});
    h.Tap({0, 0});
    EXPECT_EQ(got, (std::vector<MouseEventType>{MouseEventType::CLICK, MouseEventType::DOUBLE_CLICK})) << type;
    Destroy(roots[0]);
    // Destroy takes effect later, so a step is run to remove this box before the next type's box
    // appears at the same spot.
    h.Step();
  }
}

// A sequence event finds its sequence when it first needs it, whatever order the two were added in:
// at run time, or as listed in a scene file.
TEST(PointerAdapters, ASequenceEventFindsItsSequenceWhateverTheOrder) {
  Harness h;
  SceneObject* cam = h.Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  struct Case {
    const char* name;
    // Called inside the loop rather than when the table is built, so just one "Toys" object is in
    // the scene at a time.
    std::function<SceneObject*()> build;
  };
  const std::vector<Case> cases = {
      {"event added before the sequence",
       [&] {
         SceneObject* o = h.Create("Toys");
         o->AddComponent<BoxCollider2D>()->SetSize({2, 2});
         for (int i = 0; i < 3; ++i) h.Create("toy")->transform().SetParent(&o->transform(), false);
         o->AddComponent<SequenceMouseEvent>();
         o->AddComponent<ObjectSequence>();
         return o;
       }},
      {"event listed before the sequence in a scene file",
       [&] {
         std::vector<ContentProblem> problems;
         SceneLoader::Options build;
         const auto roots = SceneLoader::Build(Json::parse(R"([{"name": "Toys", "components": [
             {"type": "BoxCollider2D", "size": [2, 2]}, {"type": "SequenceMouseEvent"}, {"type": "ObjectSequence"}],
             "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}]}])"),
                                               "scenes/Toys.json", build, problems);
         for (const auto& p : problems) ADD_FAILURE() << p.ToString();
         // A failed load returns null, which the loop's ASSERT reports under the case's name.
         return roots.empty() ? nullptr : roots[0];
       }},
  };
  for (const Case& c : cases) {
    SceneObject* o = c.build();
    ASSERT_NE(o, nullptr) << c.name;
    auto* events = o->GetComponent<SequenceMouseEvent>();
    auto* seq = o->GetComponent<ObjectSequence>();
    std::vector<ObjectSequence*> got;
    events->MouseEvent.Add([&](ObjectSequence* s, MouseEventType t) {
      if (t == MouseEventType::CLICK) got.push_back(s);
      // If the lookup failed, the null target stays in `got` and fails the comparison instead of
      // crashing here.
      if (s) s->setCurrentChildIndex(1);
    });
    h.Tap({0, 0});
    EXPECT_EQ(got, (std::vector<ObjectSequence*>{seq})) << c.name;
    // The component's own getter must agree with the target it handed to the listener.
    EXPECT_EQ(events->actualTarget(), seq) << c.name;
    EXPECT_EQ(seq->CurrentChildIndex(), 1u) << c.name;
    Destroy(o);
    h.Step();
  }
}

}  // namespace
