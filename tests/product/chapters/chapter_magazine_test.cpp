// A child's way through chapter 1 on the product from its first scene: the chapter's first lesson film
// to its end, its magazine (turning, a chapter jump, the contents, an area's preview and detail), and
// the magazine's close button back to the chapter interface, which then marks the chapter's first game.
// With REVISTA_SHOTS set to a folder it also writes screenshots there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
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

using namespace engine;
using KivUtils::Interface::CapitolInterface::CapitolInterface;
using KivUtils::Interface::InterfacePlayList::ActionList;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Revista::ClickablePageArea;
using KivUtils::Revista::VirtualRevista;
using KivUtils::Video::FullscreenPlayer;

namespace {

bool Settled(const std::string& scene) {
  return SceneManager::activeSceneName() == scene && !Navigator::getInstance()->isLoading();
}

// An object of the active scene by its path, "Root/Child/...".
SceneObject* Find(std::string_view path) {
  const auto slash = path.find('/');
  const std::string_view root = path.substr(0, slash);
  for (Transform* r : SceneManager::GetActiveScene()->roots()) {
    if (r->sceneObject().name() != root || r->sceneObject().destroyPending()) continue;
    if (slash == std::string_view::npos) return &r->sceneObject();
    if (Transform* t = r->Find(path.substr(slash + 1))) return &t->sceneObject();
  }
  return nullptr;
}

Vec2 At(SceneObject* o) { return o->transform().position().xy(); }

// The centre of a canvas element on the screen.
Vec2 ScreenCentre(SceneObject* o) {
  Vec2 corners[4];
  o->GetComponent<ui::RectTransform>()->GetScreenCorners(corners);
  return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
}

void Shot(Harness& h, const char* name) {
  const char* dir = std::getenv("REVISTA_SHOTS");
  if (dir && *dir) h.Screenshot(std::filesystem::path(dir) / name);
}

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
  ASSERT_TRUE(h.StepUntil([] { return Settled("Interface"); }, 1500));
  h.Advance(0.5);  // the menu's buttons have come in

  // Chapter 1 from the main menu: lesson 1 is marked, play runs its film.
  h.Tap(At(Find("cap1")));
  ASSERT_TRUE(h.StepUntil([] { return Settled("Interface_Capitol"); }, 600));
  auto* chapterUi = h.engine().FindFirst<CapitolInterface>();
  ASSERT_NE(chapterUi, nullptr);
  ASSERT_NE(chapterUi->ActiveELement(), nullptr);
  EXPECT_EQ(chapterUi->ActiveELement()->sceneObject().name(), "lesson1");
  h.Tap(At(Find("PlayButton")));
  ASSERT_TRUE(h.StepUntil([] { return Settled("VideoPlayer"); }, 600));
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
    h.Tap(At(Find("NextButton")));
    EXPECT_EQ(v->CurrentPageNumber(), expected);
  }
  EXPECT_EQ(h.CountLogs("No metadata found for page 6"), 2);
  // The previous chapter from page 6 is the one that starts at page 4.
  h.Tap(At(Find("PrevChapterButton")));
  EXPECT_EQ(v->CurrentPageNumber(), 4);

  // The contents, opened and used with taps on the screen.
  h.Tap(At(Find("ContentOpenButton")));
  h.Step();
  ASSERT_TRUE(Find("Canvas/Content")->activeSelf());
  Shot(h, "magazine_contents.png");
  h.TapScreen(ScreenCentre(Find("Canvas/Content/Panel/ContentButton2")));
  h.Step();
  EXPECT_EQ(v->CurrentPageNumber(), 2);
  EXPECT_FALSE(Find("Canvas/Content")->activeSelf());
  h.Advance(0.6);
  EXPECT_FALSE(v->previewFrame->activeSelf());  // the tap on the contents showed no preview

  // A finger held on an area (pointer events come only while the screen is touched): it lights up and
  // its picture shows in the preview.
  SceneObject* area = Find("ClickableArea_2_1");
  ASSERT_NE(area, nullptr);
  const Vec2 over = h.WorldToScreen(At(area));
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
  h.Tap(At(Find("NextButton")));
  EXPECT_EQ(v->CurrentPageNumber(), 2);
  h.Tap(At(Find("DetailHolder/DetailBackButton")));
  h.Step();
  EXPECT_FALSE(v->detailViewHolder->activeSelf());
  EXPECT_TRUE(Find("CloseButton")->activeSelf());
  EXPECT_TRUE(Find("Canvas/PageNumberHolder")->activeSelf());

  // Close: the chapter interface, with the chapter's first game (the action after the magazine) marked.
  h.ClearLogs();
  h.Tap(At(Find("CloseButton")));
  ASSERT_TRUE(h.StepUntil([] { return Settled("Interface_Capitol"); }, 600));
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
