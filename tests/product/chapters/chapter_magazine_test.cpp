// A child's way through chapter 1 on the product from its first scene: the chapter's first lesson film
// to its end, its magazine (turning, a chapter jump, the contents, an area's preview and detail), and
// the magazine's close button back to the chapter interface, which then marks the chapter's first game.
// With REVISTA_TEST_SHOTS set to a folder it also writes screenshots there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "engine/ui/input_field.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/data/settings_factory.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/chapters/capitol_interface.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/magazine/clickable_page_area.h"
#include "framework/magazine/virtual_revista.h"
#include "framework/video/fullscreen_player.h"
#include "framework/video/movie_config.h"
#include "product/startup/services_init.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Interface::CapitolInterface::CapitolInterface;
using KivUtils::Interface::InterfacePlayList::ActionList;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Revista::ClickablePageArea;
using KivUtils::Revista::VirtualRevista;
using KivUtils::Video::FullscreenPlayer;

namespace {

using scenetest::Settled;
using scenetest::Find;

void Shot(Harness& h, const char* name) { scenetest::Shot(h, name); }

TEST(ChapterMagazine, LessonOneToItsEndThenTheMagazineThenBackToTheChapterAtGameOne) {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  o.beforeBoot = [] { AndroidInit::DisableAnalytcs(); };
  ActionList::chapters.clear();
  ActionList::currentChapterIndex = -1;
  Harness h(o);
  h.SetScreenSize(1920, 1080);
  ASSERT_TRUE(h.StepUntil([] { return KivUtils::Data::SettingsFactory::Settings() != nullptr; }, 120));
  KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);
  ASSERT_TRUE(scenetest::Settle(h, "Interface", 1500));
  h.Advance(0.5);  // the menu's buttons have come in

  // Chapter 1 from the main menu: lesson 1 is marked, play runs its film.
  scenetest::Tap(h, "cap1");
  ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol", 600));
  auto* chapterUi = h.engine().FindFirst<CapitolInterface>();
  ASSERT_NE(chapterUi, nullptr);
  ASSERT_NE(chapterUi->ActiveELement(), nullptr);
  EXPECT_EQ(chapterUi->ActiveELement()->sceneObject().name(), "lesson1");
  scenetest::Tap(h, "PlayButton");
  ASSERT_TRUE(scenetest::Settle(h, "VideoPlayer", 600));
  ASSERT_TRUE(h.StepUntil([] { return FullscreenPlayer::Instance()->mediaPlayer() != nullptr; }, 120));
  EXPECT_EQ(FullscreenPlayer::Instance()->config()->targetMovie, "cap1part1.mp4");
  // The film plays to its end by itself (20 s); the magazine comes after it.
  h.ClearLogs();
  ASSERT_TRUE(h.StepUntil([] { return Settled("Cap1Revista"); }, 60 * 40));
  EXPECT_EQ(h.CountLogs("Loading:Cap1Revista"), 1);
  EXPECT_EQ(ActionList::currentChapter()->currentIndex, 1);
  h.Step(2);

  auto* v = Find("Magazine")->GetComponent<VirtualRevista>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->CurrentPageNumber(), 0);
  // Next to the last spread, and once more: the last spread stays (and is loaded again).
  for (int expected : {2, 4, 6, 6}) {
    scenetest::Tap(h, "NextButton");
    EXPECT_EQ(v->CurrentPageNumber(), expected);
  }
  EXPECT_EQ(h.CountLogs("No metadata found for page 6"), 2);
  // The previous chapter from page 6 is the one that starts at page 4.
  scenetest::Tap(h, "PrevChapterButton");
  EXPECT_EQ(v->CurrentPageNumber(), 4);

  // The contents, opened and used with taps on the screen.
  scenetest::Tap(h, "ContentOpenButton");
  h.Step();
  ASSERT_TRUE(Find("Canvas/Content")->activeSelf());
  Shot(h, "magazine_contents.png");
  h.TapScreen(scenetest::ScreenMiddle(*Find("Canvas/Content/Panel/ContentButton2")));
  h.Step();
  EXPECT_EQ(v->CurrentPageNumber(), 2);
  EXPECT_FALSE(Find("Canvas/Content")->activeSelf());
  h.Advance(0.6);
  EXPECT_FALSE(v->previewFrame->activeSelf());  // the tap on the contents showed no preview

  // A finger held on an area (pointer events come only while the screen is touched): it lights up and
  // its picture shows in the preview.
  SceneObject* area = Find("ClickableArea_2_1");
  ASSERT_NE(area, nullptr);
  const Vec2 over = h.WorldToScreen(scenetest::TapPoint(*area));
  h.Press(over);
  h.Step(3);
  EXPECT_TRUE(v->previewFrame->activeSelf());
  EXPECT_EQ(v->previewImage->sprite->resourcePath, "cap1revista/2_1");
  EXPECT_GT(area->GetComponent<ClickablePageArea>()->AreaRenderer->color.a, 0);
  Shot(h, "magazine_spread_2_3_area.png");
  // Lifted there, it is a tap on the area: its detail opens; the page field and the close button step
  // aside.
  h.Release(over);
  h.Step(2);
  ASSERT_TRUE(v->detailViewHolder->activeSelf());
  EXPECT_EQ(v->detailView->sprite->resourcePath, "cap1revista/2_1");
  EXPECT_FALSE(Find("CloseButton")->activeSelf());
  EXPECT_FALSE(Find("Canvas/PageNumberHolder")->activeSelf());
  Shot(h, "magazine_detail.png");
  // A tap on the spread under the open detail turns nothing.
  scenetest::Tap(h, "NextButton");
  EXPECT_EQ(v->CurrentPageNumber(), 2);
  scenetest::Tap(h, "DetailHolder/DetailBackButton");
  h.Step();
  EXPECT_FALSE(v->detailViewHolder->activeSelf());
  EXPECT_TRUE(Find("CloseButton")->activeSelf());
  EXPECT_TRUE(Find("Canvas/PageNumberHolder")->activeSelf());

  // Close: the chapter interface, with the chapter's first game (the action after the magazine) marked.
  h.ClearLogs();
  scenetest::Tap(h, "CloseButton");
  ASSERT_TRUE(scenetest::Settle(h, "Interface_Capitol", 600));
  EXPECT_EQ(h.CountLogs("Loading:"), 1);
  h.Step(2);
  chapterUi = h.engine().FindFirst<CapitolInterface>();
  ASSERT_NE(chapterUi, nullptr);
  ASSERT_NE(chapterUi->ActiveELement(), nullptr);
  EXPECT_EQ(chapterUi->ActiveELement()->sceneObject().name(), "game1");
  EXPECT_TRUE(Find("Indicator/GameMarker")->activeSelf());
  EXPECT_FALSE(Find("Indicator/LessonMarker")->activeSelf());
  EXPECT_NEAR(Find("Indicator")->transform().position().x, Find("Capitol1/game1")->transform().position().x, 1e-3);
  Shot(h, "chapter_after_magazine.png");
  ActionList::chapters.clear();
  ActionList::currentChapterIndex = -1;
}

}  // namespace

namespace {

// The magazine's page field counts from 1 (the cover's spread shows as page 1, and typing 1 opens it),
// the contents name the cover as the cover, and the chapter buttons look usable only where they move.
TEST(ChapterMagazine, PagesCountFromOneAndTheChapterButtonsGreyWhereTheyCannotMove) {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  o.beforeBoot = [] { AndroidInit::DisableAnalytcs(); };
  Harness h(o);
  ASSERT_TRUE(h.StepUntil([] { return KivUtils::Data::SettingsFactory::Settings() != nullptr; }, 120));
  KivUtils::Data::SettingsFactory::Settings()->playedIntro(true);
  ASSERT_TRUE(h.StepUntil([] { return Settled("Interface"); }, 1500));
  ASSERT_TRUE(Navigator::getInstance()->LoadLevel("Cap1Revista"));
  ASSERT_TRUE(h.StepUntil([] { return Settled("Cap1Revista"); }, 900));
  h.Step(2);
  auto* v = Find("Magazine")->GetComponent<VirtualRevista>();
  auto* field = Find("Canvas/PageNumberHolder/PageNumberField")->GetComponent<ui::InputField>();
  ASSERT_TRUE(v && field);
  auto alpha = [](const char* button) { return Find(button)->GetComponent<SpriteRenderer>()->color.a; };
  SceneObject* cover = Find("Canvas/Content/Panel/ContentButton0");
  ASSERT_NE(cover, nullptr);
  auto* coverLabel = cover->GetComponentInChildren<ui::Text>(true);  // the contents are closed
  ASSERT_NE(coverLabel, nullptr);
  EXPECT_EQ(coverLabel->text, "Coperta");

  struct Step {
    const char* action;  // "next", or a typed number
    int spread;          // the spread's first page number, as stored
    const char* shown;
    bool nextChapterUsable, prevChapterUsable;
  } steps[] = {{"", 0, "1", true, false},      {"next", 2, "2", true, true},  {"next", 4, "4", false, true},
               {"next", 6, "6", false, true}, {"1", 0, "1", true, false},    {"3", 2, "2", true, true},
               {"0", 0, "1", true, false}};
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.action) + " -> " + s.shown);
    if (std::string(s.action) == "next") scenetest::Tap(h, "NextButton");
    else if (*s.action) v->OnPageNumberEdited(s.action);
    h.Step();
    EXPECT_EQ(v->CurrentPageNumber(), s.spread);
    EXPECT_EQ(field->text(), s.shown);
    EXPECT_FLOAT_EQ(alpha("NextChapterButton"), s.nextChapterUsable ? 1.0f : 0.35f);
    EXPECT_FLOAT_EQ(alpha("PrevChapterButton"), s.prevChapterUsable ? 1.0f : 0.35f);
  }
}

}  // namespace
