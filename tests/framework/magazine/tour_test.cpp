// A child's walk through the first chapter's magazine, on the product's own scene: turning, chapter
// jumps, the contents, an area's preview and detail, and the close button. With REVISTA_TEST_SHOTS set to a
// folder it also writes screenshots there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/controls.h"
#include "framework/magazine/area_loader.h"
#include "magazine_fixture.h"

namespace magazine_test {
namespace {

SceneObject* Named(const std::string& path) {
  // "A/B/C": a root object and its children by name.
  SceneObject* cur = nullptr;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    const std::vector<Transform*>& list = cur ? cur->transform().children() : SceneManager::GetActiveScene()->roots();
    SceneObject* found = nullptr;
    for (Transform* t : list)
      if (t->sceneObject().name() == part && !t->sceneObject().destroyPending()) found = &t->sceneObject();
    if (!found) return nullptr;
    cur = found;
    start = end + 1;
  }
  return cur;
}

void Shot(Harness& h, const char* name) {
  const char* dir = std::getenv("REVISTA_TEST_SHOTS");
  if (dir && *dir) h.Screenshot(std::filesystem::path(dir) / name);
}

TEST(MagazineTour, TheFirstChaptersMagazineFromCoverToClose) {
  Harness h(Harness::ProductContent());
  h.SetScreenSize(1920, 1080);
  h.LoadScene("Cap1Revista");
  h.Step(2);
  auto* v = Named("Magazine")->GetComponent<VirtualRevista>();
  auto tapObject = [&](const std::string& path) { h.Tap(Named(path)->transform().position().xy()); };
  EXPECT_EQ(v->CurrentPageNumber(), 0);
  EXPECT_EQ(h.CountLogs("No metadata found"), 0);
  for (int expected : {2, 4, 6, 6}) {
    tapObject("NextButton");
    EXPECT_EQ(v->CurrentPageNumber(), expected);
  }
  EXPECT_EQ(h.CountLogs("No metadata found for page 6"), 2);
  tapObject("PrevChapterButton");
  EXPECT_EQ(v->CurrentPageNumber(), 4);
  tapObject("ContentOpenButton");
  h.Step();
  EXPECT_TRUE(Named("Canvas/Content")->activeSelf());
  Shot(h, "magazine_contents.png");
  Named("Canvas/Content/Panel/ContentButton2")->GetComponent<ui::Button>()->Press();
  h.Step();
  EXPECT_EQ(v->CurrentPageNumber(), 2);
  EXPECT_FALSE(Named("Canvas/Content")->activeSelf());
  h.Advance(0.1);

  // Hover an area: it lights up and its picture shows in the preview.
  SceneObject* area = Named("ClickableArea_2_1");
  ASSERT_NE(area, nullptr);
  const Vec2 at = area->transform().position().xy();
  h.Press(h.WorldToScreen(at));
  h.Step(3);
  EXPECT_TRUE(v->previewFrame->activeSelf());
  EXPECT_EQ(v->previewImage->sprite->resourcePath, "cap1revista/2_1");
  EXPECT_GT(area->GetComponent<ClickablePageArea>()->AreaRenderer->color.a, 0);
  Shot(h, "magazine_spread_2_3_area.png");
  h.Release(h.WorldToScreen(at));
  h.Step(2);
  EXPECT_TRUE(v->detailViewHolder->activeSelf());
  EXPECT_EQ(v->detailView->sprite->resourcePath, "cap1revista/2_1");
  EXPECT_FALSE(Named("CloseButton")->activeSelf());
  Shot(h, "magazine_detail.png");
  tapObject("DetailHolder/DetailBackButton");
  EXPECT_FALSE(v->detailViewHolder->activeSelf());
  EXPECT_TRUE(Named("CloseButton")->activeSelf());

  h.ClearLogs();
  tapObject("CloseButton");
  EXPECT_EQ(h.CountLogs("Loading:Interface_Capitol"), 1);
}

}  // namespace
}  // namespace magazine_test
