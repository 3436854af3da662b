// The number display, self-removing effects, the tween callback helper and the grayscale marker.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"
#include "framework/visual/cleaners.h"
#include "framework/visual/kiv_grayscale.h"
#include "framework/visual/object_sequence_number_display.h"

using namespace engine;
using namespace KivUtils::Visual;
using KivUtils::Events::ParticleSystemEvent;

namespace {

int Warnings(const Harness& h, const std::string& text) { return h.CountLogs(text, static_cast<int>(LogType::Warning)); }

// A display of three digits, each a sequence of ten children "0" ... "9".
struct Display {
  ObjectSequenceNumberDisplay* display = nullptr;
  std::vector<ObjectSequence*> digits;

  // The root stays inactive until the digits are listed in the display, so the display does not
  // wake with an empty list. Digits run from left to right: with three of them, digits[2] shows
  // the units.
  explicit Display(Harness& h, int count = 3) {
    SceneObject* root = h.Create("Number");
    root->SetActive(false);
    for (int d = 0; d < count; ++d) {
      SceneObject* digit = h.Create("digit" + std::to_string(d));
      digit->transform().SetParent(&root->transform(), false);
      for (int i = 0; i < 10; ++i) h.Create(std::to_string(i))->transform().SetParent(&digit->transform(), false);
      digits.push_back(digit->AddComponent<ObjectSequence>());
    }
    display = root->AddComponent<ObjectSequenceNumberDisplay>();
    for (auto* s : digits) display->numbers.emplace_back(s);
    root->SetActive(true);
  }
  // The digits as seen: the shown child of each visible digit, "_" for a hidden one.
  std::string Seen() const {
    std::string out;
    // Only a visible digit is asked for its child, so a hidden one adds "_" whatever picture it
    // last held.
    for (ObjectSequence* s : digits) out += s->sceneObject().activeSelf() ? s->CurrentChild()->name() : "_";
    return out;
  }
};

TEST(NumberDisplay, ShowsNumbersAndRefusesWhatDoesNotFit) {
  struct Case {
    int number;
    std::string seen;
    const char* warning;
  };
  // The order matters, because a refused number leaves the previous picture: 1000 needs four
  // digits and -1 is negative, so both still show the "_40" set before them. Leading zeros are
  // hidden, but the zero inside 305 and the single zero of 0 stay.
  const Case cases[] = {
      {7, "__7", nullptr},
      {0, "__0", nullptr},
      {305, "305", nullptr},
      {40, "_40", nullptr},
      {1000, "_40", "Cannot display 1000. Maximum amount of digits is: 3"},
      {-1, "_40", "Cannot display -1. Value must be positive."},
      {999, "999", nullptr},
  };
  Harness h;
  Display d(h);
  h.Step();
  for (const Case& c : cases) {
    // Logs are cleared for each case, so a warning is counted only against the number that caused
    // it.
    h.ClearLogs();
    d.display->setNumber(c.number);
    EXPECT_EQ(d.Seen(), c.seen) << c.number;
    if (c.warning) {
      EXPECT_EQ(Warnings(h, c.warning), 1) << c.number;
    }
  }
}

TEST(NumberDisplay, AZeroIsDrawnOnTheFirstFrame) {
  Harness h;
  Display d(h);
  // No number has been set: the starting value 0 must be drawn by the first frame itself, which
  // also clears the redraw flag.
  h.Step();
  EXPECT_EQ(d.Seen(), "__0");
  EXPECT_FALSE(d.display->reDraw);
}

TEST(NumberDisplay, ANumberWrittenDirectlyIsDrawnNextFrameAndRefusedOnce) {
  Harness h;
  Display d(h);
  // With hiding off, every digit stays visible: 0 reads "000" and 42 reads "042".
  d.display->AutoHideZero = false;
  h.Step();
  EXPECT_EQ(d.Seen(), "000");
  // Writing the field bypasses setNumber, so the change is noticed only when the next frame runs.
  // The old value then catches up with the new one.
  d.display->currentNumber = 42;
  h.Step();
  EXPECT_EQ(d.Seen(), "042");
  EXPECT_EQ(d.display->oldCurrentNumber, 42);
  d.display->currentNumber = -3;
  // The refused value is seen over five frames but may warn only once. The picture stays at the
  // last number that could be shown.
  h.Step(5);
  EXPECT_EQ(Warnings(h, "Cannot display -3. Value must be positive."), 1);
  EXPECT_EQ(d.Seen(), "042");
}

TEST(NumberDisplay, DigitPicturesCanStartFromAnOffset) {
  Harness h;
  Display d(h, 2);
  // The offset is subtracted from each digit to find its child: with 1, the digits 3 and 5 of 35
  // show children "2" and "4". No frame is stepped, since setNumber draws at once.
  d.display->spritesStartFrom = 1;
  d.display->setNumber(35);
  EXPECT_EQ(d.Seen(), "24");
}

// A short burst: particles live 1.5 s, no looping.
ParticleSystem* ShortBurst(SceneObject* o, bool playOnAwake = true) {
  // The object is handed back inactive so that a test can add its event component and change
  // settings before both wake together. With a rate of 0 the burst is the only source of
  // particles, and the effect ends when they die at 1.5 s, well after the 0.2 s duration.
  o->SetActive(false);
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->looping = false;
  ps->playOnAwake = playOnAwake;
  ps->duration = 0.2f;
  ps->rateOverTime = 0;
  ps->startLifetime = 1.5f;
  ps->bursts = {engine::Burst{0, 5}};
  return ps;
}

TEST(ParticleEvents, OneDoneEventPerPlay) {
  Harness h;
  SceneObject* o = h.Create("FX");
  ParticleSystem* ps = ShortBurst(o);
  auto* ev = o->AddComponent<ParticleSystemEvent>();
  o->SetActive(true);
  std::vector<double> at;
  ev->ParticleSystemDone.Add([&](ParticleSystemEvent* e) {
    EXPECT_EQ(e, ev);
    at.push_back(Time::timeAsDouble());
  });
  h.Advance(3);
  ASSERT_EQ(at.size(), 1u);
  // The time is compared with 1.5 directly, without subtracting a start, because a new harness
  // begins its clock at zero.
  EXPECT_NEAR(at[0], 1.5, 0.05);
  // Playing the same effect again must give one more event, so the total after another 3 s is
  // exactly 2.
  ps->Play();
  h.Advance(3);
  EXPECT_EQ(at.size(), 2u);
}

TEST(ParticleEvents, AMaximumLifetimeStopsALongEffect) {
  Harness h;
  SceneObject* o = h.Create("FX");
  ParticleSystem* ps = ShortBurst(o);
  ps->startLifetime = 5;
  auto* ev = o->AddComponent<ParticleSystemEvent>();
  // The particles would live for 5 s, but the limit ends the effect at 2 s. Advancing to 6 s
  // passes the natural end too, so a second event at 5 s would be caught.
  ev->maxLifeTime = 2;
  o->SetActive(true);
  std::vector<double> at;
  ev->ParticleSystemDone.Add([&](ParticleSystemEvent*) { at.push_back(Time::timeAsDouble()); });
  h.Advance(6);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_NEAR(at[0], 2.0, 0.05);
  EXPECT_TRUE(ps->isStopped());
}

TEST(ParticleEvents, AnEffectThatDoesNotStartByItselfReportsOnlyAfterItPlayed) {
  Harness h;
  SceneObject* o = h.Create("FX");
  ParticleSystem* ps = ShortBurst(o, false);
  auto* ev = o->AddComponent<ParticleSystemEvent>();
  o->SetActive(true);
  int old = 0, fresh = 0;
  ev->ParticleSystemDone.Add([&](ParticleSystemEvent*) { ++old; });
  // The effect has no live particles during these 2 s, which must not be mistaken for having
  // finished: it has not played yet.
  h.Advance(2);
  EXPECT_EQ(old, 0);
  // The reset drops the listeners added so far. When the effect finally plays, only the listener
  // added after the reset is called.
  ev->ResetEvent();
  ev->ParticleSystemDone.Add([&](ParticleSystemEvent*) { ++fresh; });
  ps->Play();
  h.Advance(2);
  EXPECT_EQ(old, 0);
  EXPECT_EQ(fresh, 1);
}

TEST(Cleaners, ListenersRunBeforeTheEffectIsRemovedAtTheEndOfTheFrame) {
  Harness h;
  SceneObject* o = h.Create("FX");
  ShortBurst(o);
  auto* cleaner = o->AddComponent<ParticleSystemCleaner>();
  o->SetActive(true);
  // The reference turns false once the object is destroyed, so the test can ask whether it is
  // still there without touching a dead pointer.
  Ref<SceneObject> ref(o);
  bool aliveInListener = false;
  int calls = 0;
  cleaner->ParticleSystemDone.Add([&](ParticleSystemEvent*) {
    ++calls;
    aliveInListener = static_cast<bool>(ref);
  });
  // Stepping stops as soon as the event has been raised, so the checks below look at that same
  // frame: the object was alive inside the listener and is gone once the frame is over.
  EXPECT_TRUE(h.StepUntil([&] { return calls > 0; }, 200));
  EXPECT_TRUE(aliveInListener);
  EXPECT_FALSE(ref);  // gone at the end of the frame of the event

  // Reset: the old listener is dropped, the cleaner still cleans.
  SceneObject* o2 = h.Create("FX2");
  ShortBurst(o2);
  auto* c2 = o2->AddComponent<ParticleSystemCleaner>();
  o2->SetActive(true);
  Ref<SceneObject> ref2(o2);
  c2->ParticleSystemDone.Add([&](ParticleSystemEvent*) { ++calls; });
  c2->ResetEvent();
  h.Advance(3);
  // Both effects share the counter, so 1 means that only the first listener ran. The second object
  // is removed all the same, so cleaning does not depend on the listeners that the reset dropped.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ref2);
}

TEST(Cleaners, TweenCleanerGoesAfterItsDoneEvent) {
  Harness h;
  SceneObject* o = h.Create("Tweened");
  auto* c = o->AddComponent<TweenCleaner>();
  Ref<SceneObject> ref(o);
  SceneObject* got = nullptr;
  c->Done.Add([&](SceneObject* s) { got = s; });
  // The listener is called inside this call, but the removal waits: the object still exists right
  // after it and is gone only after the next frame.
  c->dispatchEvent();
  EXPECT_EQ(got, o);
  EXPECT_TRUE(ref);
  h.Step();
  EXPECT_FALSE(ref);
}

TEST(Cleaners, TweenCallbackHelperRaisesItsThreeEvents) {
  Harness h;
  SceneObject* o = h.Create("Helper");
  SceneObject* other = h.Create("Other");
  auto* t = o->AddComponent<TweenCallbackHelper>();
  std::vector<std::string> got;
  // This comes before any listener is added: raising an event nobody listens to must do nothing
  // and must not fail.
  t->dispatchWithString("nobody listens");
  t->TweenEventSceneObject.Add([&](SceneObject* s) { got.push_back(s->name()); });
  t->TweenEventString.Add([&](const std::string& s) { got.push_back(s); });
  t->TweenEventTarget.Add([&](TweenCallbackHelper* x) { got.push_back(x == t ? "self" : "?"); });
  t->dispatchWithSceneObject(other);
  // A null object is replaced by the helper's own, which is why the second name recorded is
  // "Helper".
  t->dispatchWithSceneObject(nullptr);
  t->dispatchWithString("done");
  t->dispatchWithCurrent();
  EXPECT_EQ(got, (std::vector<std::string>{"Other", "Helper", "done", "self"}));
}

SpriteRenderer* RedSquare(Harness& h) {
  SceneObject* cam = h.Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  SceneObject* o = h.Create("Red");
  // The object is returned inactive, with the renderer and its sprite already in place when the
  // marker is added. The marker wakes only when the test activates the object.
  o->SetActive(false);
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = Sprite::FromTexture(Texture::Solid({1, 0, 0, 1}, 64, 64), 16);  // 4 x 4 units
  o->AddComponent<KIVGrayscale>();
  return r;
}

TEST(Grayscale, WithoutTheShaderTheSpriteIsFaded) {
  Harness h;  // the fixture content has no "Sprites/KIVGrayScale"
  SpriteRenderer* r = RedSquare(h);
  r->sceneObject().SetActive(true);
  EXPECT_EQ(Warnings(h, "Could not load KIVGrayScale shader!!!!"), 1);
  // The fallback lowers only the alpha to 0.75. The red channel keeps its value and no material is
  // assigned.
  EXPECT_FLOAT_EQ(r->color.a, 0.75f);
  EXPECT_FLOAT_EQ(r->color.r, 1.0f);
  EXPECT_EQ(r->sharedMaterial, nullptr);

  SceneObject* bare = h.Create("Bare");
  // This object is active, so the marker wakes as it is added and warns at once about the missing
  // renderer.
  bare->AddComponent<KIVGrayscale>();
  EXPECT_EQ(Warnings(h, "KIVGrayscale is attached to Bare, which has no SpriteRenderer!"), 1);
}

TEST(Grayscale, CanvasImagesFadeWithoutTheShaderAndGreyWithIt) {
  for (bool withShader : {false, true}) {
    // Each round builds its own harness, so the content, the logs and the warning count of one
    // round do not reach the other.
    Harness h(withShader ? Harness::ProductContent() : Harness::Options{});
    SceneObject* o = h.Create("Icon");
    o->SetActive(false);
    auto* img = o->AddComponent<engine::ui::Image>();
    auto* g = o->AddComponent<KIVGrayScaleUI>();
    o->SetActive(true);
    if (withShader) {
      ASSERT_NE(g->appliedMaterial(), nullptr);
      EXPECT_EQ(img->material.get(), g->appliedMaterial());
      // Canvas images and sprites each have a shared material of their own, so the two kinds of
      // marker must not hand out the same one.
      EXPECT_NE(KIVGrayScaleUI::SharedMaterial(), KIVGrayscale::SharedMaterial());
      // An intensity of 3 reaches the shader as 1, the upper limit. Returning to colour sets the
      // effect to 0 and leaves the material in place.
      g->setIntensity(3);
      EXPECT_FLOAT_EQ(g->appliedMaterial()->GetFloat("_EffectAmount"), 1.0f);
      g->SetColored();
      EXPECT_FLOAT_EQ(g->appliedMaterial()->GetFloat("_EffectAmount"), 0.0f);
    } else {
      EXPECT_EQ(g->appliedMaterial(), nullptr);
      EXPECT_FLOAT_EQ(img->color.a, 0.75f);
      EXPECT_EQ(Warnings(h, "Could not load KIVGrayScale shader!!!!"), 1);
    }
  }
}

TEST(Grayscale, IntensityIsClampedAndThePictureTurnsGrey) {
  Harness h(Harness::ProductContent());
  SpriteRenderer* r = RedSquare(h);
  r->sceneObject().SetActive(true);
  auto* g = r->sceneObject().GetComponent<KIVGrayscale>();
  ASSERT_NE(g->appliedMaterial(), nullptr);
  EXPECT_EQ(r->sharedMaterial.get(), g->appliedMaterial());
  EXPECT_FLOAT_EQ(g->appliedMaterial()->GetFloat("_EffectAmount"), 1.0f);

  struct Case {
    float set, applied;
  };
  // The marker remembers the value as it was set, while the shader gets it limited to 0 to 1:
  // setting 2 reads back as 2 but applies 1, and -1 applies 0. The last case sets 1, which leaves
  // the square fully grey for the capture below.
  for (Case c : {Case{2, 1}, Case{-1, 0}, Case{0.5f, 0.5f}, Case{1, 1}}) {
    g->setIntensity(c.set);
    EXPECT_FLOAT_EQ(g->Intensity(), c.set);
    EXPECT_FLOAT_EQ(g->appliedMaterial()->GetFloat("_EffectAmount"), c.applied) << c.set;
  }
  h.Step(2);
  Image grey = h.Capture();
  if (grey.width == 0) GTEST_SKIP() << "nothing draws here";
  const Color32 mid = grey.At(grey.width / 2, grey.height / 2);
  // Grey means that the three channels agree, here within 4 steps of 255. The lower bound on red
  // rules out an empty black picture, which would pass the first two checks.
  EXPECT_NEAR(mid.r, mid.g, 4);
  EXPECT_NEAR(mid.g, mid.b, 4);
  EXPECT_GT(mid.r, 20);

  g->SetColored();
  h.Step(2);
  const Color32 red = h.Capture().At(grey.width / 2, grey.height / 2);
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 30);

  // A second marker has its own copy: greying it leaves the first in colour.
  SceneObject* o2 = h.Create("Other");
  o2->AddComponent<SpriteRenderer>();
  // The first marker has just been set to colour, and a new one starts with the full effect of 1.
  // A common material would therefore show 1 on the first marker, where 0 is expected.
  auto* g2 = o2->AddComponent<KIVGrayscale>();
  EXPECT_NE(g2->appliedMaterial(), g->appliedMaterial());
  EXPECT_FLOAT_EQ(g->appliedMaterial()->GetFloat("_EffectAmount"), 0.0f);
}

}  // namespace
