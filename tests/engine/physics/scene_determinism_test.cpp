// A whole scene run twice for the same fixed frames gives the same journal, frame by frame: the
// transforms, the physics contacts, and the events of tweens, routines, delayed calls and the
// components' lifecycle (objects made, switched off and destroyed on the way).
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"
#include "engine/tween/tweens.h"
#include "physics_test_util.h"

using namespace engine;

namespace {

std::vector<std::string>* g_journal = nullptr;

// Objects destroyed when the harness shuts down write nothing: the run is over.
void Note(const std::string& what) {
  if (g_journal) g_journal->push_back(std::to_string(Time::frameCount()) + " " + what);
}

// Writes its lifecycle and contacts, and keeps itself busy: a routine with random waits, delayed
// calls, tweens with callbacks; some of it switches other objects off, makes new ones, destroys them.
class Actor : public Component {
 public:
  int index = 0;
  std::string Me() const { return sceneObject().name(); }
  void Awake() override { Note(Me() + " awake"); }
  void OnEnable() override { Note(Me() + " enable"); }
  void OnDisable() override { Note(Me() + " disable"); }
  void OnDestroy() override { Note(Me() + " destroy"); }
  void Start() override {
    Note(Me() + " start");
    StartRoutine(Busy());
    Invoke([this] { Note(Me() + " invoked"); }, 0.25f * static_cast<float>(index + 1));
    InvokeRepeating([this] { Note(Me() + " tick"); }, 0.1f, 0.35f);
    tween::Scale(transform(), 1.3f, 0.4f)
        .SetLoops(3, LoopType::Yoyo)
        .OnStart([this] { Note(Me() + " scale start"); })
        .OnComplete([this] { Note(Me() + " scale done"); });
    tween::Call(Random::Range(0.1f, 0.9f), [this] { Note(Me() + " call"); }, this);
  }
  void OnCollisionEnter2D(const Collision2D& c) override { Note(Me() + " hit " + c.sceneObject()->name()); }
  void OnCollisionExit2D(const Collision2D& c) override { Note(Me() + " unhit " + c.sceneObject()->name()); }
  void OnTriggerEnter2D(Collider2D& other) override { Note(Me() + " enter " + other.sceneObject().name()); }

 private:
  Routine Busy() {
    for (int round = 0; round < 4; ++round) {
      co_yield wait::Seconds{Random::Range(0.05f, 0.5f)};
      Note(Me() + " round " + std::to_string(round));
      if (index == 1 && round == 1) {
        // A new ball, dropped in from the routine; it is destroyed a second later.
        SceneObject* extra = physics_test::Circle("Extra", {0.3f, 4}, 0.3f);
        extra->AddComponent<Rigidbody2D>();
        extra->AddComponent<Actor>()->index = 9;
        Destroy(extra, 1.0f);
      }
      if (index == 2 && round == 2) sceneObject().SetActive(false);
      if (index == 3 && round == 0)
        tween::Move(transform(), {2, 3, 0}, 0.3f).OnComplete([this] { Note(Me() + " moved"); });
    }
    co_yield wait::Until{[] { return Time::time() > 2.0; }};
    Note(Me() + " waited");
  }
};

std::vector<std::string> RunScene(int frames) {
  std::vector<std::string> journal;
  Random::Seed(20240611);
  Harness h;
  g_journal = &journal;
  SceneObject* floor = h.Create("Floor");
  floor->transform().SetPosition({0, -3, 0});
  floor->AddComponent<BoxCollider2D>()->SetSize({20, 1});
  SceneObject* gate = physics_test::Box("Gate", {0, -1.5f}, {8, 0.5f}, true);
  (void)gate;
  for (int i = 0; i < 5; ++i) {
    SceneObject* o = h.Create("Body" + std::to_string(i));
    o->transform().SetPosition({-2.0f + i * 0.9f, 1.0f + i * 0.6f, 0});
    o->transform().SetRotation(i * 23.0f);
    if (i % 2) o->AddComponent<CircleCollider2D>()->SetRadius(0.35f);
    else o->AddComponent<BoxCollider2D>()->SetSize({0.7f, 0.5f});
    o->AddComponent<Rigidbody2D>();
    o->AddComponent<Actor>()->index = i;
  }
  for (int f = 0; f < frames; ++f) {
    h.Step();
    std::ostringstream line;
    line.precision(9);
    line << Time::frameCount() << " frame";
    for (SceneObject* o : h.engine().AllObjects()) {
      if (!o->GetComponent<Actor>()) continue;
      const Transform& t = o->transform();
      line << " " << o->name() << (o->activeInHierarchy() ? "" : "(off)") << "(" << t.position().x << ","
           << t.position().y << "," << t.rotation() << "," << t.localScale().x << ")";
    }
    journal.push_back(line.str());
  }
  g_journal = nullptr;
  return journal;
}

TEST(SceneDeterminism, TheSameSceneRunTwiceGivesTheSameTransformsContactsAndEvents) {
  const auto first = RunScene(200);
  const auto second = RunScene(200);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "line " << i;
  // Every kind of event is in the journal, so the comparison saw them all.
  for (const char* kind : {" awake", " enable", " start", " hit ", " enter ", " round 3", " invoked", " tick",
                           " scale start", " scale done", " call", " moved", " disable", " destroy", " waited"}) {
    int n = 0;
    for (const auto& l : first) n += l.find(kind) != std::string::npos;
    EXPECT_GT(n, 0) << kind;
  }
}

}  // namespace
