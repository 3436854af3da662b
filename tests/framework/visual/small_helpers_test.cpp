// The table of small helpers: scaling bar, travel time, launch and angle helpers, layer keepers,
// scrolling background, random animation start, looking at the pointer, resetting an object.
#include <gtest/gtest.h>

#include "engine/core/exceptions.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/fx/animation_player.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/testing/harness.h"
#include "framework/gameutil/look_at_mouse.h"
#include "framework/gameutil/object_resetter.h"
#include "framework/visual/small_helpers.h"

using namespace engine;
using namespace KivUtils::Visual;
using KivUtils::GameUtil::LookAtMouse;
using KivUtils::GameUtil::ObjectResetter;

namespace {

// Runs f and returns the what() text of the std::exception it throws, so a test can compare the
// exact wording. If f returns normally the result is "(nothing thrown)", which makes a missing
// throw show up as a readable mismatch. Something thrown that is not a std::exception passes
// through to the caller.
template <class F>
std::string ThrownMessage(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

TEST(SmallHelpers, ScalingBarScalesOneAxisAndRefusesValuesPastTheSetter) {
  Harness h;
  SceneObject* o = h.Create("Bar");
  o->transform().SetLocalScale({2, 4, 1});
  auto* bar = o->AddComponent<ScalingBar>();
  struct Case {
    float set, scaleY;
  };
  // Each result is a share of the original height 4, not of the height left by the case before: 50
  // gives 2, and 25 still gives 1 although -5 has just shrunk the bar to 0. Values outside 0 to
  // 100 are held at the nearer end, so 150 gives the full 4. The width stays 2 throughout.
  for (Case c : {Case{50, 2}, Case{150, 4}, Case{-5, 0}, Case{25, 1}}) {
    bar->setPrecentage(c.set);
    h.Step();
    EXPECT_FLOAT_EQ(o->transform().localScale().y, c.scaleY) << c.set;
    EXPECT_FLOAT_EQ(o->transform().localScale().x, 2) << c.set;
  }
  // Writing the field directly goes round the limits the setter applies, so 120 reaches Update.
  // Update is called by hand so that its exception lands in EXPECT_THROW.
  bar->precentage = 120;
  EXPECT_THROW(bar->Update(), ArgumentOutOfRangeException);
  EXPECT_EQ(ScalingBar::calculatePrecentage(3, 4), 75);
  EXPECT_FLOAT_EQ(ScalingBar::calculatePrecentage(1.0f, 8.0f), 12.5f);
}

TEST(SmallHelpers, TravelTimeAndGeometry) {
  // The points are 5 apart and the time is 2, so the speed is 2.5; the distance of 10 measured
  // below then takes 4. The constructor that takes a distance works alike: 10 in 5 is a speed of
  // 2, and 4 takes 2.
  TimeCalculator byPoints({0, 0, 0}, {3, 4, 0}, 2);
  EXPECT_FLOAT_EQ(byPoints.Distance, 5);
  EXPECT_FLOAT_EQ(byPoints.calcTime({0, 0, 0}, {6, 8, 0}), 4);
  EXPECT_FLOAT_EQ(TimeCalculator(10, 5).calcTime(4), 2);
  EXPECT_EQ(ThrownMessage([] { TimeCalculator(0, 1); }), "Distance and/or time cannot be 0");
  EXPECT_EQ(ThrownMessage([] { TimeCalculator(1, 0); }), "Distance and/or time cannot be 0");

  // Angles are brought into the range from 0 up to but not including 360: -90 becomes 270, 725
  // loses two full turns and becomes 5, and 360 itself becomes 0.
  const std::pair<float, float> rotations[] = {{-90, 270}, {725, 5}, {360, 0}, {0, 0}, {359, 359}};
  for (auto [in, out] : rotations) EXPECT_FLOAT_EQ(Geom::normalRotation(in), out) << in;
  EXPECT_EQ(Geom::getMidPont({0, 0, 0}, {2, 4, 6}), Vec3(1, 2, 3));

  Harness h;
  SceneObject* bare = h.Create("Bare");
  // This object has neither the collider nor the rigid body that the ball gets below, and
  // launching it is refused with an exception.
  EXPECT_THROW(Geom::launchObj(bare, {0, 0}, {1, 0}, 10), ArgumentException);
  SceneObject* ball = h.Create("Ball");
  ball->AddComponent<CircleCollider2D>();
  auto* rb = ball->AddComponent<Rigidbody2D>();
  // Without gravity the velocity after a step comes from the launch alone; otherwise the checks
  // for zero speed and for a flat path would fail.
  rb->SetGravityScale(0);
  // Points only 0.000001 apart count as having no direction, so the ball stays at rest instead of
  // being launched at full force by a rounding remainder.
  Geom::launchObj(ball, {0, 0}, {0, 0.000001f}, 10);
  h.Step();
  EXPECT_FLOAT_EQ(rb->velocity().Length(), 0);
  Geom::launchObj(ball, {0, 0}, {3, 0}, 10);
  h.Step();
  EXPECT_GT(rb->velocity().x, 0);
  EXPECT_NEAR(rb->velocity().y, 0, 1e-4);
}

TEST(SmallHelpers, LayerKeepersAndTheScrollingBackground) {
  Harness h;
  SceneObject* o = h.Create("Sprite");
  auto* r = o->AddComponent<SpriteRenderer>();
  auto* keep = o->AddComponent<RendererLayer>();
  h.Step();
  EXPECT_EQ(r->sortingLayerName, "Default");
  // The field is changed after the component has already run, so the keeper has to pass the name
  // on during later steps and not just once at the start.
  keep->sortingLayer = "Front";
  h.Step();
  EXPECT_EQ(r->sortingLayerName, "Front");

  SceneObject* bg = h.Create("Background");
  bg->transform().SetPosition({1, 2, 0});
  auto* rep = bg->AddComponent<BackgroundRepeater>();
  // At speed 2 a tile of length 3 is used up every 1.5 seconds, so x runs from its start at 1 down
  // to -2 and jumps back. At time 2, for example, the shift is 4 mod 3 = 1 and x is 0.
  rep->scrollSpeed = 2;
  rep->tileSizeZ = 3;
  h.Advance(1);
  for (int i = 0; i < 60; ++i) {
    h.Step();
    const float x = bg->transform().position().x;
    EXPECT_TRUE(x <= 1.0001f && x >= -2.0001f) << x;
    EXPECT_NEAR(x, 1 - std::fmod(Time::time() * 2, 3.0f), 1e-3);
  }
}

TEST(SmallHelpers, AnimationsStartAfterARandomWholeNumberOfSeconds) {
  Harness h;
  Random::Seed(8);
  SceneObject* o = h.Create("Idle");
  // The object stays inactive until the range is set, because the start time is already drawn when
  // SetActive(true) returns, before any step.
  o->SetActive(false);
  auto* anim = o->AddComponent<AnimationPlayer>();
  auto* start = o->AddComponent<AnimRandomStart>();
  start->MinStartTime = 1;
  start->MaxStartTime = 4;
  o->SetActive(true);
  ASSERT_GE(start->ActualStartTime, 1);
  // The upper bound is exclusive: with 1 and 4 the possible whole seconds are 1, 2 and 3.
  ASSERT_LT(start->ActualStartTime, 4);
  EXPECT_FALSE(anim->enabled());
  // The two advances bracket the start: 0.1 seconds before it the player is still disabled, 0.1
  // seconds after it the player is enabled.
  h.Advance(start->ActualStartTime - 0.1);
  EXPECT_FALSE(anim->enabled());
  h.Advance(0.2);
  EXPECT_TRUE(anim->enabled());
}

TEST(SmallHelpers, LookingAtThePointerClampedAndAsleep) {
  Harness h;
  SceneObject* cam = h.Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  SceneObject* arrow = h.Create("Arrow");
  auto* look = arrow->AddComponent<LookAtMouse>();
  look->AutoLook = false;
  SceneObject* target = h.Create("T");
  struct Case {
    Vec2 at;
    bool clamp;
    float rotation;
  };
  // Straight up is angle 90, rotation 0; to the right angle 0, rotation -90 (kept within the clamp).
  for (Case c : {Case{{0, 3}, false, 0}, Case{{3, 0}, false, -90}, Case{{3, 0}, true, -60}, Case{{-3, 0}, true, 30}}) {
    // The limits apply to the angle before 90 is taken off for the rotation. A target to the right
    // has angle 0, raised to 30, giving -60; one to the left has angle 180, lowered to 120, giving
    // 30.
    look->clamp = c.clamp;
    look->minAngle = 30;
    look->maxAngle = 120;
    target->transform().SetPosition(Vec3(c.at, 0));
    look->LookAtObject(target);
    // Both sides are normalised because the same direction can be read as -60 or as 300.
    EXPECT_NEAR(Geom::normalRotation(arrow->transform().rotation()), Geom::normalRotation(c.rotation), 1e-3)
        << c.at.x << "," << c.at.y;
  }
  look->clamp = false;
  look->AutoLook = true;
  // The last case left the arrow at 30, so a rotation near 0 shows that it turned to the pointer
  // straight above. The wider tolerance leaves room for the trip through screen coordinates.
  h.Press(h.WorldToScreen({0, 4}));
  h.Step();
  EXPECT_NEAR(Geom::normalRotation(arrow->transform().rotation()), 0, 0.5);
  h.Release(h.WorldToScreen({0, 4}));
  h.Step();
  look->Sleep(1);
  h.Step();
  EXPECT_TRUE(look->IsSleeping());
  look->LookAtObject(target);  // (-3, 0): ignored while asleep
  EXPECT_NEAR(Geom::normalRotation(arrow->transform().rotation()), 0, 0.5);
  // Waking by hand ends the sleep. The same call that was ignored before now takes effect:
  // unclamped, the target on the left has angle 180, hence rotation 90.
  look->WakeUp();
  look->LookAtObject(target);
  EXPECT_NEAR(Geom::normalRotation(arrow->transform().rotation()), 90, 1e-3);
}

TEST(SmallHelpers, ObjectResetterPutsTheObjectBack) {
  Harness h;
  SceneObject* o = h.Create("Toy");
  o->transform().SetPosition({1, 2, 0});
  auto* r = o->AddComponent<SpriteRenderer>();
  r->color = {0, 1, 0, 1};
  // The resetter is added and configured while the object is inactive, so that activation records
  // the state to return to with ResetColor already on. Changes made after activation are what
  // DoReset undoes.
  o->SetActive(false);
  auto* reset = o->AddComponent<ObjectResetter>();
  reset->ResetColor = true;
  o->SetActive(true);
  o->transform().SetPosition({5, 5, 0});
  o->transform().SetLocalScale({3, 3, 1});
  o->transform().SetRotation(45);
  r->color = {1, 0, 0, 1};
  reset->DoReset();
  EXPECT_EQ(o->transform().position(), Vec3(1, 2, 0));
  EXPECT_EQ(o->transform().localScale(), Vec3(1, 1, 1));
  EXPECT_NEAR(o->transform().rotation(), 0, 1e-4);
  EXPECT_FLOAT_EQ(r->color.g, 1);

  SceneObject* bare = h.Create("Bare");
  // The complaint comes on activation, without any DoReset. The logs are cleared just before it so
  // that the count covers nothing else.
  bare->SetActive(false);
  bare->AddComponent<ObjectResetter>()->ResetColor = true;
  h.ClearLogs();
  bare->SetActive(true);
  EXPECT_EQ(h.CountLogs("ObjectResetter cannot reset the colour of an object without a SpriteRenderer!"), 1);
}

TEST(SmallHelpers, FollowerCamFollowsConstrainedAndKeepsItsDepth) {
  Harness h;
  SceneObject* hero = h.Create("Hero");
  SceneObject* cam = h.Create("Cam");
  cam->transform().SetPosition({0, 1, -10});
  auto* follow = cam->AddComponent<FollowerCam>();
  follow->target = Ref<SceneObject>(hero);
  follow->followOnY = false;
  follow->constrainedOnX = true;
  follow->minX = -5;
  follow->maxX = 5;
  h.Step();
  struct Case {
    float heroX, heroY, camX;
  };
  // The camera's x follows the hero but is held between -5 and 5, so 9 gives 5 and -8 gives -5.
  // Its y stays 1 even when the hero is at height 7, because followOnY is off.
  for (Case c : {Case{2, 0, 2}, Case{4, 7, 4}, Case{9, 0, 5}, Case{-8, 3, -5}}) {
    hero->transform().SetPosition({c.heroX, c.heroY, 0});
    h.Step();
    EXPECT_EQ(cam->transform().position(), Vec3(c.camX, 1, -10)) << c.heroX;
  }
  // Smoothly: the camera moves towards the hero without jumping there.
  follow->useSmoothFollow = true;
  // The limit is lifted so that it cannot be what holds the camera back from 10. The five seconds
  // with the hero at 0 bring the camera back from -5, where the last case left it; only then does
  // a position between 0 and 10 after one step prove a gradual move.
  follow->constrainedOnX = false;
  hero->transform().SetPosition({0, 0, 0});
  h.Advance(5);
  hero->transform().SetPosition({10, 0, 0});
  h.Step();
  const float after = cam->transform().position().x;
  EXPECT_GT(after, 0);
  EXPECT_LT(after, 10);
  EXPECT_FLOAT_EQ(cam->transform().position().z, -10);
}

TEST(SmallHelpers, FloatingTextIsLaunched) {
  Harness h;
  SceneObject* t = FloatingText::makeFloatingText("+1", {1, 1, 0}, {1, 1, 0, 1}, "");
  EXPECT_EQ(t->name(), "floatingT");
  EXPECT_NE(t->GetComponent<Rigidbody2D>(), nullptr);
  EXPECT_EQ(t->GetComponent<TextMesh>()->text, "+1");
}

}  // namespace
