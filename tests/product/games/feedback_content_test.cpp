// The games' shared feedback: the effect templates burst once and remove themselves soon (a game waits
// for them before it goes on), the feedback sounds are a tone followed by a spoken word, and the two game
// buttons are big enough for a small finger.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/prefab.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider2d.h"
#include "engine/testing/harness.h"
#include "framework/visual/cleaners.h"
#include "product/shell/custom_game_close_button.h"

using namespace engine;

namespace {

struct EffectCase {
  const char* path;
  int minParticles;
};

TEST(FeedbackContent, EveryEffectBurstsOnceAndRemovesItselfWithinOneAndAHalfSeconds) {
  Harness h(Harness::ProductContent());
  for (const EffectCase& c : {EffectCase{"FX/good", 10}, EffectCase{"FX/big", 20}, EffectCase{"FX/full", 60},
                              EffectCase{"FX/poof", 8}}) {
    SCOPED_TRACE(c.path);
    auto prefab = Resources::Load<Prefab>(c.path);
    ASSERT_NE(prefab, nullptr);
    SceneObject* fx = Instantiate(*prefab, Vec3{2, -1, 0}, 0);
    ASSERT_NE(fx, nullptr);
    Ref<SceneObject> alive(fx);
    auto* cleaner = fx->GetComponent<KivUtils::Visual::ParticleSystemCleaner>();
    ASSERT_NE(cleaner, nullptr) << "an effect that does not remove itself never lets its game go on";
    int done = 0;
    cleaner->ParticleSystemDone.Add([&](KivUtils::Events::ParticleSystemEvent*) { ++done; });
    auto* ps = fx->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->looping);
    h.Step(2);
    int born = 0;
    for (auto* p : fx->GetComponentsInChildren<ParticleSystem>()) born += p->particleCount();
    EXPECT_GE(born, c.minParticles);
    const double start = Time::timeAsDouble();
    ASSERT_TRUE(h.StepUntil([&] { return !alive; }, 120)) << "still there after 2 s";
    EXPECT_LT(Time::timeAsDouble() - start, 1.5);
    EXPECT_EQ(done, 1);
  }
}

TEST(FeedbackContent, FeedbackSoundsAreAToneAndThenAWord) {
  Harness h(Harness::ProductContent());
  // The tone alone is under a second; the word makes the clip longer.
  for (const char* name : {"good", "bad", "end_game", "end_round"}) {
    SCOPED_TRACE(name);
    auto clip = Resources::Load<AudioClip>(std::string("Sounds/SFX/") + name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, name);
    EXPECT_GT(clip->length(), 1.0f);
    EXPECT_LT(clip->length(), 4.0f);
  }
}

TEST(FeedbackContent, TheRelistenAndCloseButtonsAreWideTappableTargets) {
  Harness h(Harness::ProductContent());
  for (const char* path : {"Buttons/relisten", "Buttons/close"}) {
    SCOPED_TRACE(path);
    auto prefab = Resources::Load<Prefab>(path);
    ASSERT_NE(prefab, nullptr);
    SceneObject* b = Instantiate(*prefab, Vec3{0, 0, 0}, 0);
    ASSERT_NE(b, nullptr);
    auto* box = b->GetComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->size().x, 1.6f);
    EXPECT_GE(box->size().y, 1.6f);
    Destroy(b);
    h.Step();
  }
  auto close = Resources::Load<Prefab>("Buttons/close");
  SceneObject* b = Instantiate(*close, Vec3{0, 0, 0}, 0);
  EXPECT_NE(b->GetComponent<CustomGameCloseButton>(), nullptr);
}

}  // namespace
