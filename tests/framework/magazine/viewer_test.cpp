// The page viewer: typed numbers, turning, the image cache, chapter jumps, detail view and previews,
// the table of contents, late subscribers and a single-page last spread.
#include <gtest/gtest.h>

#include "engine/core/exceptions.h"
#include "magazine_fixture.h"

namespace magazine_test {
namespace {

// Input is rounded down to a left page and kept within 0 to 6: 5 gives {4, 5} and 99 gives {6, 7}.
// Text that is no int, including the empty string and 99999999999, which overflows 32 bits, gives
// the first spread.
TEST(Viewer, TypedNumbersAreMadeEvenAndClampedToTheSpreads) {
  Harness h(Harness::ProductContent());
  Viewer m(h, Spreads(4));
  EXPECT_EQ(m.v->minPageNumber, 0);
  // The maximum is the left page of the last spread, so it is 6 and not 7.
  EXPECT_EQ(m.v->maxPageNumber, 6);
  struct Case {
    const char* typed;
    std::vector<int> spread;
    const char* field;
  } cases[] = {{"5", {4, 5}, "4"},   {"99", {6, 7}, "6"}, {"abc", {0, 1}, "0"}, {"", {0, 1}, "0"},
               {"-3", {0, 1}, "0"},  {"3", {2, 3}, "2"}, {"99999999999", {0, 1}, "0"}, {"7", {6, 7}, "6"}};
  for (const auto& c : cases) {
    m.Type("2");  // start elsewhere, so every case shows a change
    m.Type(c.typed);
    EXPECT_EQ(m.current(), c.spread) << "typed \"" << c.typed << "\"";
    EXPECT_EQ(m.field->text(), c.field) << "typed \"" << c.typed << "\"";
  }
  // The field read back: unparsable gives the first page, odd numbers the left page.
  for (auto [text, expected] : std::vector<std::pair<std::string, int>>{{"x1", 0}, {"5", 4}, {"-9", 0}, {"40", 6}}) {
    // The edit handler does not run here, so CurrentPageNumber itself has to parse, round and
    // clamp what the field holds.
    m.field->SetTextWithoutNotify(text);
    EXPECT_EQ(m.v->CurrentPageNumber(), expected) << text;
  }
}

TEST(Viewer, TurningPastEitherEndReloadsThatEnd) {
  Harness h(Harness::ProductContent());
  Viewer m(h, Spreads(4));
  m.Type("6");
  m.changes.clear();
  m.v->GoNext();
  m.v->GoPrev();
  m.Type("0");
  m.v->GoPrev();
  // A turn that cannot move still raises PageChanged: next at 6 gives 6, previous gives 4, typing
  // gives 0, and previous at 0 gives 0 again.
  EXPECT_EQ(m.changes, (std::vector<int>{6, 4, 0, 0}));
  // The sprite buttons turn too.
  m.Tap(m.next);
  EXPECT_EQ(m.current(), (std::vector<int>{2, 3}));
  m.Tap(m.prev);
  EXPECT_EQ(m.current(), (std::vector<int>{0, 1}));
  // Typed nonsense falls back to the first page, but a turn from an unreadable field does nothing
  // and raises no event.
  m.field->SetTextWithoutNotify("zz");
  m.changes.clear();
  m.v->GoNext();
  EXPECT_TRUE(m.changes.empty());
}

TEST(Viewer, OnlyTheSpreadsAroundTheCurrentOneKeepTheirImages) {
  Harness h(Harness::ProductContent());
  Viewer m(h, Spreads(10));
  struct Case {
    int index;
    std::vector<int> kept;
  } cases[] = {{3, {1, 2, 3, 4, 5}}, {2, {1, 2, 3, 4}}, {0, {0, 1, 2}}, {9, {7, 8, 9}}};
  // All cases run on one viewer, so each also proves that images from the case before are dropped:
  // going from spread 0 to 9 must release 0, 1 and 2. Spread 3 keeps two neighbours on each side,
  // while spread 2 keeps 1 to 4 without spread 0.
  for (const auto& c : cases) {
    m.v->LoadPage(c.index * 2);
    std::vector<int> kept, cached;
    for (int i = 0; i < 10; ++i) {
      if (m.v->pages[i].page) kept.push_back(i);
      if (m.v->pages[i].isActiveInCache) cached.push_back(i);
      // Detail sprites are held more tightly than page images: only the current spread has them.
      EXPECT_EQ(m.v->pages[i].detailSprites.has_value(), i == c.index) << "spread " << i;
    }
    EXPECT_EQ(kept, c.kept) << "current " << c.index;
    EXPECT_EQ(cached, c.kept) << "current " << c.index;
  }
}

TEST(Viewer, ChapterJumpsGoToTheNearestChapterStart) {
  Harness h(Harness::ProductContent());
  Viewer m(h, Spreads(12));
  // Twelve spreads cover pages 0 to 23, so each of these chapter starts is the left page of an
  // existing spread.
  m.v->chapterPageNumbers = {0, 10, 20};
  struct Case {
    int from, direction, to;
  } cases[] = {{12, 1, 20}, {12, -1, 10}, {20, 1, 20}, {0, -1, 0}, {13, -1, 10}, {2, 1, 10}};
  for (const auto& c : cases) {
    m.v->LoadPage(c.from);
    m.changes.clear();
    m.v->GoChapter(c.direction);
    EXPECT_EQ(m.v->CurrentPageNumber(), c.to) << c.from << " " << c.direction;
    // Clearing the low bit gives the left page of the starting spread, 13 becoming 12. A jump with
    // nowhere to go, such as forward from 20, raises no PageChanged, unlike a page turn at either
    // end; a real jump raises exactly one.
    EXPECT_EQ(m.changes.size(), c.to == (c.from & ~1) ? 0u : 1u) << c.from << " " << c.direction;
  }
  // A direction of 2 is refused, not read as two chapters.
  for (int bad : {0, 2, -2}) {
    try {
      m.v->GoChapter(bad);
      ADD_FAILURE() << "direction " << bad << " was taken";
    } catch (const ArgumentException& e) {
      EXPECT_EQ(e.bareMessage(), "Valid values for direction are -1 and 1!");
      EXPECT_EQ(e.paramName(), "direction");
    }
  }
  m.v->LoadPage(0);
  m.Tap(m.nextChapter);
  EXPECT_EQ(m.v->CurrentPageNumber(), 10);
  m.Tap(m.prevChapter);
  EXPECT_EQ(m.v->CurrentPageNumber(), 0);
}

TEST(Viewer, ASpreadIsLoadedByItsNameAndItsDetailsByPageAndIndex) {
  Harness h(Harness::ProductContent());
  Viewer m(h, Spreads({{6, 7}, {8, 9}}));
  // Either page number of a spread finds it, here the right one.
  ASSERT_TRUE(m.v->LoadPage(9));
  const PageDefinition& p = *m.v->currentPage();
  EXPECT_EQ(p.ToString(), "8-9");
  ASSERT_TRUE(p.page);
  // The atlas entry was added as "8-9"; the loaded sprite carries the suffix, so name checks in
  // these tests include it.
  EXPECT_EQ(p.page->name, "8-9(Clone)");
  std::vector<std::string> names;
  for (const auto& s : *p.detailSprites) names.push_back(s ? s->name : "none");
  // Ordered by page and then by detail index, the same order as the four quarters.
  EXPECT_EQ(names, (std::vector<std::string>{"8_1(Clone)", "8_2(Clone)", "9_1(Clone)", "9_2(Clone)"}));
  // No spread holds page 5, so the load fails and leaves the spread and the field as they were.
  // The field shows 9 because LoadPage keeps the number it was given, where typed input would show
  // the left page.
  EXPECT_FALSE(m.v->LoadPage(5));
  EXPECT_EQ(m.current(), (std::vector<int>{8, 9}));
  EXPECT_EQ(m.field->text(), "9");
}

TEST(Viewer, TheDetailViewStopsNavigationUntilBack) {
  Harness h(Harness::ProductContent());
  Viewer m(h, Spreads(4));
  m.v->LoadPage(2);
  std::vector<bool> toggles;
  m.v->DetailedViewEnabled.Add([&](bool open) { toggles.push_back(open); });
  m.Tap(Vec2{3.75f, -2.35f});  // the right page's lower quarter: detail 3_2
  ASSERT_TRUE(m.detailHolder->activeSelf());
  EXPECT_EQ(m.detailHolder->GetComponent<SpriteRenderer>()->sprite->name, "3_2(Clone)");
  // Opening the view switches off two things, navigation on the viewer and mouse-move capture on
  // the shared event processor. The back button has to restore both.
  EXPECT_FALSE(m.v->canNavigate);
  EXPECT_FALSE(KivUtils::Events::MouseEventProccessor::Instance()->captureMouseMouveEvents);
  m.changes.clear();
  m.v->GoNext();
  m.v->GoPrev();
  m.v->GoChapter(1);
  m.v->GoChapter(-1);
  m.Tap(Vec2{-3.75f, 2.35f});  // a second quarter click while open does nothing
  EXPECT_TRUE(m.changes.empty());
  EXPECT_EQ(m.detailHolder->GetComponent<SpriteRenderer>()->sprite->name, "3_2(Clone)");
  m.Tap(m.back);
  EXPECT_FALSE(m.detailHolder->activeSelf());
  EXPECT_TRUE(m.v->canNavigate);
  EXPECT_TRUE(KivUtils::Events::MouseEventProccessor::Instance()->captureMouseMouveEvents);
  EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
  // The spread stayed at 2 while the view was open, so the first turn afterwards lands on 4.
  m.v->GoNext();
  EXPECT_EQ(m.changes, (std::vector<int>{4}));
}

TEST(Viewer, TheHighestHoveredQuarterWinsThePreview) {
  Harness h(Harness::ProductContent());
  Viewer m(h, Spreads(4));
  m.v->LoadPage(4);
  EXPECT_FALSE(m.preview->activeSelf());
  // The handler is called directly because one pointer cannot be over several quarters at once.
  auto enter = [&](int q) { m.v->OnPageCollider(m.quarters[q], MouseEventType::ENTER); };
  auto exit = [&](int q) { m.v->OnPageCollider(m.quarters[q], MouseEventType::EXIT); };
  enter(0);
  EXPECT_EQ(m.previewName(), "4_1(Clone)");
  enter(2);
  EXPECT_EQ(m.previewName(), "5_1(Clone)");
  // Quarter 1 is entered last but quarter 2 still wins, so the choice goes by index and not by
  // time. When 2 is left, the next highest hovered quarter, 1, takes over with 4_2.
  enter(1);
  EXPECT_EQ(m.previewName(), "5_1(Clone)");
  exit(2);
  EXPECT_EQ(m.previewName(), "4_2(Clone)");
  exit(1);
  exit(0);
  EXPECT_FALSE(m.preview->activeSelf());
  // Real pointer movement over a quarter shows it too.
  h.Press(h.WorldToScreen({3.75f, -2.35f}));
  h.Step(2);
  EXPECT_EQ(m.previewName(), "5_2(Clone)");
  h.Release(h.WorldToScreen({3.75f, -2.35f}));
  h.Step();
}

TEST(Viewer, ASpreadWithoutDetailsHasNoPreviewAndNoDetailView) {
  Harness h(Harness::ProductContent());
  Viewer m(h, Spreads(2), true, false);
  m.v->OnPageCollider(m.quarters[0], MouseEventType::ENTER);
  EXPECT_FALSE(m.preview->activeSelf());
  m.Tap(Vec2{-3.75f, 2.35f});
  EXPECT_FALSE(m.detailHolder->activeSelf());
  // Navigation must stay on: with no detail view open there would be no back button press to
  // restore it.
  EXPECT_TRUE(m.v->canNavigate);
}

TEST(Viewer, ThePreviewWaitsWhileTheContentsAreOpenAndHalfASecondAfter) {
  Harness h(Harness::ProductContent());
  // Built without the first step, because the contents objects must be assigned before the
  // component starts.
  Viewer m(h, Spreads(4), false);
  SceneObject* content = h.Create("Content");
  SceneObject* open = m.Button("Open", {-8.5f, 3.5f});
  m.v->hasContent = true;
  m.v->content = content;
  m.v->contentOpenButton = open;
  std::vector<bool> handler;
  m.v->ContentHandler.Add([&](bool isOpen) { handler.push_back(isOpen); });
  h.Step();
  // Drops anything raised during start-up, so the final check covers one opening and one closing.
  handler.clear();
  m.Tap(open);
  EXPECT_TRUE(content->activeSelf());
  EXPECT_TRUE(m.v->BlockPreview());
  m.v->OnPageCollider(m.quarters[2], MouseEventType::ENTER);
  EXPECT_FALSE(m.preview->activeSelf());
  // The contents hide at once, but the preview stays blocked for the given time: still blocked
  // after 0.4 s, free after 0.4 + 0.15 = 0.55 s.
  m.v->CloseContent(0.5f);
  EXPECT_FALSE(content->activeSelf());
  EXPECT_TRUE(open->activeSelf());
  h.Advance(0.4);
  EXPECT_TRUE(m.v->BlockPreview());
  h.Advance(0.15);
  EXPECT_FALSE(m.v->BlockPreview());
  // The earlier ENTER arrived while previews were blocked, so it is sent again.
  m.v->OnPageCollider(m.quarters[2], MouseEventType::ENTER);
  EXPECT_EQ(m.previewName(), "1_1(Clone)");
  EXPECT_EQ(handler, (std::vector<bool>{true, false}));
}

TEST(Viewer, AQuarterLeftWhileTheContentsOpenIsNotPreviewedAfterTheyClose) {
  Harness h(Harness::ProductContent());
  Viewer m(h, Spreads(4), false);
  SceneObject* content = h.Create("Content");
  SceneObject* open = m.Button("Open", {-8.5f, 3.5f});  // beside the spread: no quarter under it
  m.v->hasContent = true;
  m.v->content = content;
  m.v->contentOpenButton = open;
  h.Step();
  // A finger held on the lower right quarter shows its picture; it slides to the open button and is
  // lifted there in one frame: the contents open, and only then does the pointer leave the quarter.
  h.Press(h.WorldToScreen({3.75f, -2.35f}));
  h.Step(2);
  EXPECT_EQ(m.previewName(), "1_2(Clone)");
  h.Release(h.WorldToScreen(open->transform().position().xy()));
  h.Step();
  ASSERT_TRUE(content->activeSelf());
  EXPECT_FALSE(m.preview->activeSelf());
  m.v->CloseContent(0);
  h.Step(2);
  ASSERT_FALSE(m.v->BlockPreview());
  // Only the quarter now under the pointer shows.
  m.v->OnPageCollider(m.quarters[0], MouseEventType::ENTER);
  EXPECT_EQ(m.previewName(), "0_1(Clone)");
}

TEST(Viewer, ALateInitializedSubscriberIsCalledAtOnce) {
  Harness h(Harness::ProductContent());
  Viewer m(h, Spreads(4), false);
  int early = 0, late = 0;
  m.v->Initialized.Add([&] { ++early; });
  EXPECT_EQ(early, 0);
  h.Step();
  EXPECT_TRUE(m.v->isInitialized);
  m.v->Initialized.Add([&] { ++late; });
  // One more step gives either subscriber the chance to be called twice, which the counts of 1
  // rule out.
  h.Step();
  EXPECT_EQ(early, 1);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(m.changes, (std::vector<int>{0}));  // autoLoad showed the first spread
}

TEST(Viewer, ASinglePageLastSpreadIsReachable) {
  Harness h(Harness::ProductContent());
  Viewer m(h, Spreads({{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8}}));
  EXPECT_EQ(m.v->maxPageNumber, 8);
  // 9 is on no spread, but rounding down to 8 reaches the single page.
  m.Type("9");
  EXPECT_EQ(m.current(), (std::vector<int>{8}));
  m.Type("6");
  m.v->GoNext();
  EXPECT_EQ(m.current(), (std::vector<int>{8}));
  m.v->GoNext();
  EXPECT_EQ(m.current(), (std::vector<int>{8}));
  std::vector<std::string> names;
  for (const auto& s : *m.v->currentPage()->detailSprites) names.push_back(s ? s->name : "none");
  // A single page brings two details, so the list is shorter than the four quarters.
  EXPECT_EQ(names, (std::vector<std::string>{"8_1(Clone)", "8_2(Clone)"}));
}

}  // namespace
}  // namespace magazine_test
