// Text and array helpers, detached routines, one-instance components, 2D helpers.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/testing/harness.h"
#include "framework/common/array_utils.h"
#include "framework/common/detached_routine_runner.h"
#include "framework/common/duplicate_safe_component.h"
#include "framework/common/extensions.h"
#include "framework/common/kiv_cam.h"
#include "framework/visual/native/native_helper.h"
#include "engine/io/native_dialogs.h"
#include "engine/render/sprite_renderer.h"
#include "framework/common/multi_dimensional_array.h"
#include "framework/common/string_utils.h"
#include "framework/common/thread_tracker/main_thread_tracker.h"

using namespace engine;
using namespace KivUtils::Common;

namespace {

// Pins down the exact results of the shared helpers, down to the wording of their error messages.
// The text, array and viewport helpers are called directly with literal inputs. The tests for
// routines, components, transforms and dialogs each create their own Harness, and step or advance
// it where the effect needs frames to pass. Objects expected to disappear are watched through Ref,
// which turns false once they are destroyed.
TEST(StringUtilsTest, WordWrapBreaksAtWordsAndAtLineFeeds) {
  struct Case {
    std::string input;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"the quick brown fox", 10, {"the quick", "brown fox"}},
      {"short", 20, {"short"}},
      {"one\ntwo three", 20, {"one", "two three"}},
      {"Vă rugăm să așteptați", 9, {"Vă rugăm", "să", "așteptați"}},  // characters, not bytes
      {"", 5, {""}},
  };
  // At width 10, "the quick" (9) fits but adding " brown" makes 15, so the line breaks there. "Vă
  // rugăm" has 8 characters but 10 bytes in UTF-8, so counting bytes would split it at width 9.
  for (const auto& c : cases) EXPECT_EQ(StringUtils::WordWrap(c.input, c.width, "\n"), c.lines) << c.input;
}

TEST(StringUtilsTest, ResolutionsAsText) {
  EXPECT_EQ(StringUtils::stringToResolution("1024x768"), (Resolution{1024, 768}));
  EXPECT_EQ(StringUtils::resolutionToString({1920, 1080}), "1920x1080");
  // The format wants exactly one lower case x with an unsigned number on both sides; each entry
  // breaks one part of that.
  for (const char* bad : {"1024X768", "1024xx768", "x768", "1024x", "-1x768", "1024x-1", "axb", "1024"}) {
    try {
      StringUtils::stringToResolution(bad);
      // Reached only if no exception was thrown; the loop still goes on to the next entry.
      ADD_FAILURE() << bad << " was accepted";
    } catch (const FormatException& e) {
      // The text is compared letter by letter, its spelling included, so changing the message
      // breaks this test.
      EXPECT_STREQ(e.what(), "Input string was in wrong format, accaptable format is for ex. 1024x768") << bad;
    }
  }
  EXPECT_TRUE(StringUtils::isInt(" -42 "));
  EXPECT_TRUE(StringUtils::isInt('7'));
  EXPECT_FALSE(StringUtils::isInt("4.2"));
  // Larger than the 32-bit maximum of 2147483647, so overflow gives false and not an exception.
  EXPECT_FALSE(StringUtils::isInt("99999999999"));
}

TEST(StringUtilsTest, AccentsAndFileNames) {
  // Covers both the comma-below and the cedilla forms of s and t, which are different code points
  // with the same plain letter.
  EXPECT_EQ(StringUtils::RemoveAccents("ă â î ș ț Ă Â Î Ș Ț ş ţ Ş Ţ é ñ"), "a a i s t A A I S T s t S T e n");
  EXPECT_EQ(StringUtils::RemoveAccents("a\xCC\x86"), "a");  // a + combining breve
  // The outer spaces are trimmed, and each run of other characters becomes a single underscore: "
  // (" gives one and ") " gives one.
  EXPECT_EQ(StringUtils::NormalizeFileName(" photo (1) .png "), "photo_1_.png");
  EXPECT_EQ(StringUtils::NormalizeFileName("Țară\tmare"), "Tara_mare");
  // With mixed line ends the pair is reported whole, not as a lone \r.
  EXPECT_EQ(StringUtils::DetectNewLine("a\r\nb\n"), "\r\n");
  EXPECT_EQ(StringUtils::DetectNewLine("a\rb"), "\r");
  EXPECT_EQ(StringUtils::Base64Decode(StringUtils::Base64Encode("Vă rugăm")), "Vă rugăm");
  EXPECT_THROW(StringUtils::Base64Decode("not base64!"), FormatException);
}

TEST(ArrayUtilsTest, ComparisonsAndText) {
  // Same length and same distinct values, but different counts of 1 and 2. compareArrays accepts
  // that, while {1} against {1, 1} fails on length.
  const std::vector<int> a{1, 1, 2}, b{2, 1, 2};
  EXPECT_TRUE(ArrayUtils::compareArrays(a, b));
  EXPECT_FALSE(ArrayUtils::compareOrderedArrays(a, b));
  EXPECT_TRUE(ArrayUtils::compareArrays(std::vector<int>{}, std::vector<int>{}));
  EXPECT_FALSE(ArrayUtils::compareArrays(std::vector<int>{1}, std::vector<int>{1, 1}));
  // Order and repeats come from the first array: 1 drops out and both 3s stay.
  EXPECT_EQ(ArrayUtils::getCommonElements(std::vector<int>{3, 1, 3, 5}, std::vector<int>{3, 5}), (std::vector<int>{3, 3, 5}));
  EXPECT_TRUE(ArrayUtils::hasDuplicates(a));
  EXPECT_EQ(ArrayUtils::Concat(a, b).size(), 6u);
  EXPECT_EQ(ArrayUtils::ArrayToString(std::vector<float>{0.126f, 2.0f}), "0.126,2");
  EXPECT_EQ(ArrayUtils::ArrayToString(std::vector<std::string>{"a", "b"}, " - "), "a - b");
}

// The counter is raised before the test, so limit 3 yields at 1 and 2 and ends at 3. It is held by
// reference and must outlive the routine.
Routine CountTo(int& n, int limit) {
  while (++n < limit) co_yield wait::Seconds{100};  // waits the runner ignores
}

// The yield comes first so that the exception is thrown in a later frame and not inside
// StartRoutine.
Routine Fails() {
  co_yield nullptr;
  throw std::runtime_error("detached failure");
}

TEST(DetachedRoutines, StepOncePerFrameIgnoringWaitsAndRemoveTheirObject) {
  Harness h;
  int n = 0;
  // The routine runs to its first yield inside this call, so n is 1 before any step. The object
  // made for it is only known by name, hence the search below.
  DetachedRoutineRunner::StartRoutine(CountTo(n, 3), "RUNNER", DestroyMode::DELAYED, false);
  Ref<SceneObject> host;
  for (SceneObject* o : h.engine().AllObjects())
    if (o->name() == "RUNNER") host = Ref<SceneObject>(o);
  EXPECT_EQ(n, 1);
  h.Step();
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(host);
  h.Step();  // the routine ends in this frame, and its object goes at the end of it
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(host);

  SceneObject* keep = h.Create("Keep");
  int m = 0;
  // With NONE the given object outlives its routine, and the final true moves it to the persistent
  // scene.
  DetachedRoutineRunner::StartRoutine(CountTo(m, 2), keep, DestroyMode::NONE, true);
  h.Step(3);
  EXPECT_TRUE(Ref<SceneObject>(keep));
  EXPECT_EQ(keep->scene(), &h.engine().persistentScene());

  SceneObject* failing = h.Create("Failing");
  Ref<SceneObject> failingRef(failing);
  // The host must go even though its routine ends by throwing, and the exception is logged once.
  DetachedRoutineRunner::StartRoutine(Fails(), failing, DestroyMode::IMMIDIATE, false);
  h.Step();
  EXPECT_FALSE(failingRef);
  EXPECT_EQ(h.CountLogs("detached failure", static_cast<int>(LogType::Exception)), 1);
}

class OneOnly : public DuplicateSafeComponent<OneOnly> {
 public:
  int safeStarts = 0;
  void SafeStart() override { ++safeStarts; }
};
ENGINE_COMPONENT(OneOnly, DuplicateSafeComponent<OneOnly>)

TEST(DuplicateSafe, ASecondInstanceRemovesItselfAtCreation) {
  Harness h;
  auto* first = h.Create("A")->AddComponent<OneOnly>();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->thisIsMaster());
  // SafeStart has already run inside AddComponent; no step is needed.
  EXPECT_EQ(first->safeStarts, 1);
  SceneObject* b = h.Create("B");
  // Callers must be ready for a null result here, because the duplicate is gone before
  // AddComponent returns.
  EXPECT_EQ(b->AddComponent<OneOnly>(), nullptr);
  EXPECT_EQ(b->GetComponent<OneOnly>(), nullptr);
  EXPECT_EQ(h.CountLogs("A OneOnly has more then 1 instance active."), 1);
  // Immediate destruction frees the master slot without a step, which lets C take it below.
  DestroyImmediate(&first->sceneObject());
  EXPECT_EQ(h.CountLogs("Clearing masterInstanceFound for: OneOnly"), 1);
  EXPECT_FALSE(OneOnly::masterInstanceFound());
  EXPECT_NE(h.Create("C")->AddComponent<OneOnly>(), nullptr);
}

TEST(Extensions, LookAtAndCoordinates) {
  Harness h;
  SceneObject* o = h.Create("O");
  o->transform().SetPosition({1, 1, 0});
  // The target lies straight below (1, 1), so the angle is -90 degrees, given as 270.
  EXPECT_FLOAT_EQ(TransformExtension::GetLookRotaion2D(o->transform(), Vec3{1, 0, 0}).z, 270);
  TransformExtension::LookAt2D(o->transform(), Vec3{2, 2, 0});
  EXPECT_NEAR(TransformExtension::get2DRotation(o->transform()), 45, 1e-4);
  TransformExtension::setX(o->transform(), 5);
  EXPECT_EQ(o->transform().position(), (Vec3{5, 1, 0}));
  SceneObject* c = h.Create("C");
  c->transform().SetParent(&o->transform());
  EXPECT_EQ(TransformExtension::GetChildrenAsSceneObjects(o->transform()), std::vector<SceneObject*>{c});
  EXPECT_TRUE(KivUtils::Common::ThreadTracker::MainThreadTracker::IsMainThread());

  auto* top = o->AddComponent<SpriteRenderer>();
  auto* below = c->AddComponent<SpriteRenderer>();
  // Switched off on purpose: the colour has to reach inactive children too.
  c->SetActive(false);
  SpriteRendererExtension::SetColorWithChildren(*top, Color(1, 0, 0, 0.5f));
  EXPECT_EQ(below->color, Color(1, 0, 0, 0.5f));
}

TEST(MultiDimensionalArrays, RowsHaveSlotsAndEnumerateInOrder) {
  MultiDimensionalArray<int> row(3);
  row[1] = 5;
  EXPECT_EQ(row.Length(), 3u);
  int sum = 0;
  for (int v : row) sum += v;
  // Slots that were not assigned count as zero: 0 + 5 + 0.
  EXPECT_EQ(sum, 5);
}

}  // namespace

namespace {
TEST(KivCam, LetterAndPillarBoxesToTheTargetAspect) {
  // 4:3 divided by 16:9 is 0.75, the height used; the remaining 0.25 is split into bars of 0.125
  // above and below.
  EXPECT_EQ(KIVCam::ViewportFor(1024, 768, 16.0f / 9.0f), (Rect{0, 0.125f, 1, 0.75f}));
  const Rect wide = KIVCam::ViewportFor(2560, 1080, 16.0f / 9.0f);
  // 2560x1080 is 4/3 as wide as the target, so the width shrinks to 0.75 and x is 0.125.
  EXPECT_NEAR(wide.x, (1 - 1 / ((2560.0f / 1080) / (16.0f / 9))) / 2, 1e-6);
  EXPECT_FLOAT_EQ(wide.height, 1);
  Harness h;
  h.SetScreenSize(1024, 768);
  SceneObject* cam = h.Create("Main Camera");
  auto* c = cam->AddComponent<Camera>();
  auto* k = cam->AddComponent<KIVCam>();
  EXPECT_EQ(KIVCam::Instance(), k);
  EXPECT_NEAR(c->rect.y, 0.125f, 1e-6);
  // Undoes the viewport by hand, so the 0.75 seen afterwards can only come from a repeated update.
  c->rect = Rect{0, 0, 1, 1};
  h.Advance(1.05);  // applied again every second
  EXPECT_NEAR(c->rect.height, 0.75f, 1e-6);
}
}  // namespace

namespace {
TEST(NativeHelperTest, SimpleDialogsGoThroughTheEnginesMessageBoxesTheRestIsNotSupported) {
  Harness h;
  using KivUtils::Visual::Native::Helpers::NativeHelper;
  std::vector<std::string> seen;
  NativeDialogs::SetResponder([&](const DialogRequest& r) {
    // The dialog methods take the message first and the title second, while the record puts the
    // title first, so swapped arguments would show.
    seen.push_back(r.title + "|" + r.message);
    return true;
  });
  EXPECT_TRUE(NativeHelper::Instance().ShowYesNoDialog("Continuăm?", "Întrebare"));
  NativeHelper::Instance().ShowInfoDialog("Gata", "Info");
  EXPECT_EQ(seen, (std::vector<std::string>{"Întrebare|Continuăm?", "Info|Gata"}));
  bool checked = false;
  try {
    NativeHelper::Instance().ShowYesNoMessageBoxWithCheckbox("id", 0, "t", "i", "c", "box", checked);
    ADD_FAILURE();
  } catch (const NotSupportedException& e) {
    EXPECT_STREQ(e.what(), "NativeHelper is only supported on Windows and MacOS.");
  }
  EXPECT_THROW(NativeHelper::Instance().ShowProgressBar("t", 10), NotSupportedException);
  EXPECT_THROW(NativeHelper::Instance().Download("https://example.invalid/a", "a"), NotSupportedException);
  // The responder holds a reference to the local list, so it is removed before that list goes out
  // of scope.
  NativeDialogs::SetResponder({});
}
}  // namespace
