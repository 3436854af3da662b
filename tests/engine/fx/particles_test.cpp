// Particle systems: bursts and rates, lifetimes, the life cycle (play, pause, stop, alive with children),
// gravity and curves, templates read from scene data, and drawing.
#include <gtest/gtest.h>

#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/testing/harness.h"

using namespace engine;
using Harness = engine::testing::Harness;

namespace {
// A system that gives exactly five motionless particles: one burst at 0, no rate, no loop. It
// emits for 1 s but each particle lives 1.5 s, which leaves a stretch where emission is over and
// the system is still alive.
ParticleSystem* Effect(const char* name, bool play = true) {
  SceneObject* o = SceneObject::Create(name);
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->looping = false;
  ps->duration = 1;
  ps->rateOverTime = 0;
  ps->bursts = {{0, 5}};
  ps->startLifetime = 1.5f;
  ps->startSpeed = 0;
  // An added system plays at once, so waiting has to be asked for.
  if (!play) ps->Stop();
  return ps;
}
}  // namespace

TEST(Particles, OneBurstLivesItsLifetimeThenTheSystemStopsByItself) {
  Harness h;
  ParticleSystem* ps = Effect("Good");
  EXPECT_TRUE(ps->isPlaying());  // plays on awake
  h.Step();
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_TRUE(ps->IsAlive());
  // Between the end of the duration (1 s) and the end of the particles (1.5 s).
  h.Advance(1.2);
  EXPECT_FALSE(ps->isEmitting());  // past its duration, its particles still live
  EXPECT_TRUE(ps->IsAlive());
  int frames = 0;
  // About 0.3 s remain, some 18 frames; the limit of 100 turns a system that never ends into a
  // failure, not a hang.
  while (ps->IsAlive() && frames < 100) {
    h.Step();
    ++frames;
  }
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_TRUE(ps->isStopped());
  // The particles are born in the first frame, so they end about one frame after 1.5 s. The
  // tolerance is one frame either way.
  EXPECT_NEAR(Time::time(), 1.5 + 1.0 / 60, 1.0 / 60 + 1e-4);

  // Played again it bursts again.
  ps->Play();
  h.Step();
  EXPECT_EQ(ps->particleCount(), 5);
}

// Ten per second for 2 s gives 20, and the bursts at 0.5 and 1.5 add 6, hence 25 or 26. The
// lifetime of 100 s keeps deaths out of the count.
TEST(Particles, RateEmitsEvenlyAndLoopsRepeatBursts) {
  Harness h;
  SceneObject* o = SceneObject::Create("Rain");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->rateOverTime = 10;
  ps->startLifetime = 100;
  ps->duration = 1;
  ps->bursts = {{0.5f, 3}};
  h.Advance(2.0);
  // 20 from the rate (give or take the one still owed), 3 from each of the two cycles' bursts.
  EXPECT_GE(ps->particleCount(), 25);
  EXPECT_LE(ps->particleCount(), 26);
  // Another second would add 10 + 3 particles, so reaching exactly 26 shows that the limit cuts
  // births off without removing those already living.
  ps->maxParticles = 26;
  h.Advance(1.0);
  EXPECT_EQ(ps->particleCount(), 26);
}

// Uses a lifetime of 1 s throughout, so each wait can be judged against it.
TEST(Particles, PauseFreezesStopEndsBirthsAndClearEndsTheRest) {
  Harness h;
  SceneObject* o = SceneObject::Create("Juice");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->startLifetime = 1;
  ps->startSpeed = 1;
  h.Advance(0.5);
  const int n = ps->particleCount();
  ASSERT_GT(n, 0);
  // A copy, to compare with after the pause.
  const Vec2 first = ps->particles()[0].position;
  ps->Pause();
  // Twice the lifetime: if ageing went on during a pause, all of them would be gone.
  h.Advance(2);
  EXPECT_TRUE(ps->isPaused());
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_EQ(ps->particleCount(), n);
  EXPECT_EQ(ps->particles()[0].position, first);

  ps->Play();  // resumes, does not restart
  h.Step();
  EXPECT_TRUE(ps->isPlaying());
  ps->Stop();
  EXPECT_TRUE(ps->isStopped());
  EXPECT_TRUE(ps->IsAlive());  // live particles play out
  // Longer than one lifetime, so even a particle born just before Stop has ended.
  h.Advance(1.1);
  EXPECT_FALSE(ps->IsAlive());

  ps->Play();
  h.Advance(0.3);
  // Clearing drops the living particles at once, with no frame needed in between.
  ps->Stop(true, StopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(ps->IsAlive());
}

// Play, Stop and IsAlive include child systems unless told false.
TEST(Particles, AliveCountsChildrenAndPlayStopReachThem) {
  Harness h;
  ParticleSystem* parent = Effect("Full");
  SceneObject* sparkObject = SceneObject::Create("Sparks");
  sparkObject->transform().SetParent(&parent->transform());
  auto* child = sparkObject->AddComponent<ParticleSystem>();
  child->startLifetime = 0.2f;
  // Empties and stops the parent alone, so that a later "alive" can only come from the child.
  parent->Clear();
  parent->Stop(false);
  h.Step();
  EXPECT_FALSE(parent->IsAlive(false));
  EXPECT_TRUE(parent->IsAlive());  // its child still emits
  parent->Stop();                    // with children
  EXPECT_TRUE(child->isStopped());
  // Outlasts the child's lifetime of 0.2 s.
  h.Advance(0.5);
  EXPECT_FALSE(parent->IsAlive());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
}

TEST(Particles, PlayOnAwakeOffWaitsAndStartColourIsReadable) {
  Harness h;
  SceneObject* o = SceneObject::Create("Kind2");
  // Keeps the component from waking until playOnAwake is set; on an active object it would already
  // be playing when the next line runs.
  o->SetActive(false);
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->startColor = Color(1, 0.5f, 0, 1);
  o->SetActive(true);
  h.Advance(0.5);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_EQ(ps->particleCount(), 0);
  // Emit works on a system that is not playing, and the particles exist right away, without a
  // frame.
  ps->Emit(3);
  EXPECT_EQ(ps->particleCount(), 3);
  EXPECT_EQ(ps->particles()[0].color, Color(1, 0.5f, 0, 1));
}

TEST(Particles, GravityAndCurvesShapeEachParticlesLife) {
  Harness h;
  // Makes the random start size the same in each run.
  Random::Seed(7);
  SceneObject* o = SceneObject::Create("Drop");
  o->transform().SetPosition({3, 4, 0});
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->simulationSpace = ParticleSpace::World;
  ps->shape = EmitShape::Point;
  ps->startSpeed = 0;
  ps->startLifetime = 2;
  ps->startSize = FloatRange(0.5f, 1.5f);
  ps->gravityModifier = 1;
  ps->startColor = Color(1, 0, 0, 1);
  ps->colorOverLifetime = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}};
  ps->sizeOverLifetime = {{0, 1}, {1, 0}};
  ps->Emit(1);
  // Copied before the simulation, since the later check scales from this starting size.
  const float size0 = ps->particles()[0].startSize;
  EXPECT_GE(size0, 0.5f);
  EXPECT_LE(size0, 1.5f);
  EXPECT_EQ(ps->particles()[0].position, (Vec2{3, 4}));  // born at the object, in world space
  // Sixty frames are about 1 s, half of the 2 s lifetime, so alpha and size should be near half.
  h.Step(60);
  const Particle& p = ps->particles()[0];
  // The formulas below use the particle's real age, so they do not depend on whether its first
  // frame was counted.
  const float t = p.age;
  // Free fall from y = 4. The tolerance of 0.1 covers the difference between stepping frame by
  // frame and the exact curve.
  EXPECT_NEAR(p.position.y, 4 + 0.5f * Physics2D::gravity().y * t * t, 0.1f);
  EXPECT_NEAR(p.color.a, 1 - t / 2, 1e-3);
  EXPECT_EQ(p.color.g, 0);  // the start colour times the curve
  EXPECT_NEAR(p.size, size0 * (1 - t / 2), 1e-3);
}

TEST(Particles, EffectTemplateReadFromSceneDataAndInstantiatedAtAPoint) {
  Harness h;
  // Uses the short forms of the data: a pair of numbers becomes a range, a hex text a colour and a
  // word an enum value. The "80" in the colour is 128 / 255, about 0.502.
  const Json effect = Json::parse(R"({"name": "FX", "components": [{"type": "ParticleSystem",
      "looping": false, "duration": 0.5, "rateOverTime": 0, "startLifetime": [0.4, 0.6], "startSpeed": 2,
      "startColor": "#FF8000", "shape": "Circle", "radius": 0.5, "simulationSpace": "World",
      "bursts": [{"time": 0, "count": 12}], "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]},
      {"time": 1, "color": [1, 1, 1, 0]}], "sortingLayerName": "front3", "sortingOrder": 4}]})");
  std::vector<ContentProblem> problems;
  SceneLoader::Options options;
  auto roots = SceneLoader::Build(effect, "prefabs/FX.json", options, problems);
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
  ASSERT_EQ(roots.size(), 1u);
  SceneObject* original = roots[0];
  auto* ps = original->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->startLifetime, FloatRange(0.4f, 0.6f));
  EXPECT_EQ(ps->shape, EmitShape::Circle);
  EXPECT_NEAR(ps->startColor.g, 0.5f, 0.01f);

  // The copy must take over the settings read from data and emit around its new place, not around
  // the original.
  SceneObject* copy = Instantiate(*original, {5, -2, 0});
  auto* cps = copy->GetComponent<ParticleSystem>();
  ASSERT_NE(cps, nullptr);
  EXPECT_EQ(cps->bursts.size(), 1u);
  EXPECT_EQ(cps->sortingOrder, 4);
  h.Step();
  ASSERT_EQ(cps->particleCount(), 12);
  // A particle starts at most 0.5 from the centre and moves at speed 2 for one frame, 2 / 60 or
  // about 0.033; the rest is rounding.
  for (const Particle& p : cps->particles()) EXPECT_LE(Vec2::Distance(p.position, {5, -2}), 0.5f + 2.0f / 60 + 1e-3f);
  // Beyond the longest lifetime of 0.6 s, and the single burst does not repeat.
  h.Advance(1.0);
  EXPECT_FALSE(cps->IsAlive());
}

TEST(Particles, DrawsItsParticlesInTheCamerasView) {
  Harness h;
  SceneObject* cam = SceneObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  // On black, any green in the picture comes from the particle.
  cam->AddComponent<Camera>()->backgroundColor = Color::Black();
  SceneObject* o = SceneObject::Create("Glow");
  o->transform().SetPosition({2, 1, 0});
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  // No speed and a point shape keep the dot centred on (2, 1). With size 2 its radius is 1, so its
  // edge is at x = 3.
  ps->startSpeed = 0;
  ps->startLifetime = 10;
  ps->startSize = 2;
  ps->startColor = Color(0, 1, 0, 1);
  ps->shape = EmitShape::Point;
  ps->Emit(1);
  h.Step();
  const Image img = h.Capture();
  // Fatal, because the pixels are read next.
  ASSERT_FALSE(img.empty());
  const Vec2 at = h.WorldToScreen({2, 1});
  const Color32 c = img.At(static_cast<int>(at.x), static_cast<int>(at.y));
  EXPECT_GT(c.g, 200);
  EXPECT_LT(c.r, 30);
  // Far from the dot, which reaches only from x = 1 to 3.
  const Vec2 off = h.WorldToScreen({-2, -1});
  EXPECT_LT(img.At(static_cast<int>(off.x), static_cast<int>(off.y)).g, 10);
  // The dot fades out to its rim.
  const Vec2 rim = h.WorldToScreen({2.98f, 1});
  EXPECT_LT(img.At(static_cast<int>(rim.x), static_cast<int>(rim.y)).g, 60);
}
