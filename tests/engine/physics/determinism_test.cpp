// The same scene run twice for the same fixed frames gives the same transforms, the same physics
// contacts and the same journal of events, frame by frame.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/testing/harness.h"
#include "physics_test_util.h"

using namespace engine;
using physics_test::Recorder;

namespace {

// One run: boxes and balls fall onto a floor and onto each other; every frame the positions and
// angles, and every contact event, go into the journal.
std::vector<std::string> RunScene(int frames) {
  Harness h;
  std::vector<std::string> journal;
  SceneObject* floor = h.Create("Floor");
  floor->transform().SetPosition({0, -3, 0});
  floor->AddComponent<BoxCollider2D>()->SetSize({20, 1});
  std::vector<SceneObject*> bodies;
  for (int i = 0; i < 6; ++i) {
    SceneObject* o = h.Create("Body" + std::to_string(i));
    o->transform().SetPosition({-2.5f + i * 0.9f, 1.0f + i * 0.7f, 0});
    o->transform().SetRotation(i * 17.0f);
    if (i % 2) o->AddComponent<CircleCollider2D>()->SetRadius(0.4f);
    else o->AddComponent<BoxCollider2D>()->SetSize({0.8f, 0.6f});
    o->AddComponent<Rigidbody2D>();
    o->AddComponent<Recorder>()->copy = &journal;
    bodies.push_back(o);
  }
  for (int f = 0; f < frames; ++f) {
    h.Step();
    std::ostringstream line;
    line.precision(9);
    line << "frame " << f;
    for (SceneObject* o : bodies) {
      const Vec3 p = o->transform().position();
      line << " " << o->name() << "(" << p.x << "," << p.y << "," << o->transform().rotation() << ")";
    }
    journal.push_back(line.str());
    for (SceneObject* o : bodies)
      for (const auto& e : o->GetComponent<Recorder>()->events) journal.push_back(o->name() + " " + e);
    for (SceneObject* o : bodies) o->GetComponent<Recorder>()->events.clear();
  }
  return journal;
}

TEST(Determinism, TheSameSceneRunTwiceGivesTheSameFrames) {
  const auto first = RunScene(240);
  const auto second = RunScene(240);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "line " << i;
  // Something happened: the bodies met the floor and each other.
  int hits = 0;
  for (const auto& l : first) hits += l.find(" hit:") != std::string::npos;
  EXPECT_GT(hits, 3);
}

}  // namespace
