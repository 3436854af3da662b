// A game's closing film that waits for the child's choice: continue, restart and the skip keys answer
// while it plays and after it has ended by itself, each with one navigation.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_manager.h"
#include "engine/testing/harness.h"
#include "engine/ui/controls.h"
#include "engine/video/video_player.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/video/fullscreen_player.h"
#include "framework/video/movie_config.h"
#include "product/startup/services_init.h"
#include "tests/support/scene_support.h"

using namespace engine;
using KivUtils::Interface::InterfacePlayList::ActionList;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Video::FullscreenPlayer;
using KivUtils::Video::MovieConfig;
using KivUtils::Video::MovieType;

namespace {

enum class Press { Continue, Restart, Escape, Return };

TEST(FilmChoice, ContinueRestartAndTheKeysAnswerWhileTheFilmPlaysAndAfterItEnded) {
  Harness::Options o = Harness::ProductContent();
  o.loadFirstScene = true;
  o.beforeBoot = [] { AndroidInit::DisableAnalytcs(); };
  Harness h(o);
  ASSERT_TRUE(scenetest::Settle(h, "Interface"));
  // Chapter 1 as a framework game's end leaves it: cap1game2 (index 4) ended, the list moved on to
  // cap1game3 (index 5), and the closing film is on, offering continue and restart. (The product has no
  // closing films; a lesson film stands in for one.)
  struct Case {
    Press press;
    bool ended;
    const char* scene;
    int index;
  } cases[] = {
      {Press::Continue, false, "cap1game3", 5}, {Press::Continue, true, "cap1game3", 5},
      {Press::Restart, false, "cap1game2", 4},  {Press::Restart, true, "cap1game2", 4},
      {Press::Escape, false, "cap1game3", 5},   {Press::Escape, true, "cap1game3", 5},
      {Press::Return, true, "cap1game3", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("press ") + std::to_string(static_cast<int>(c.press)) + (c.ended ? ", ended" : ", playing"));
    ActionList::currentChapterIndex = 0;
    ActionList& chapter = *ActionList::currentChapter();
    chapter.currentIndex = 5;
    MovieConfig::Create("cap1part2.mp4", "Interface_Capitol", "", true, true, false, true, true, MovieType::NORMAL, false);
    ASSERT_TRUE(Navigator::getInstance()->LoadLevel("VideoPlayer"));
    ASSERT_TRUE(scenetest::StepUntil(
        h, [] { return scenetest::Settled("VideoPlayer") && FullscreenPlayer::Instance()->mediaPlayer(); },
        "the closing film playing"));
    FullscreenPlayer* player = FullscreenPlayer::Instance();
    VideoPlayer* film = player->mediaPlayer();
    ASSERT_TRUE(player->continueButton && player->restartButton);
    EXPECT_TRUE(player->continueButton->sceneObject().activeInHierarchy());
    EXPECT_TRUE(player->restartButton->sceneObject().activeInHierarchy());
    if (c.ended) {
      film->Seek(film->duration() - 0.1);
      ASSERT_TRUE(scenetest::StepUntil(h, [&] { return film->isFinished(); }, "the film's end", 120));
      h.Step(5);
      // The film waits: nothing moved, and the choice is still open.
      EXPECT_EQ(SceneManager::activeSceneName(), "VideoPlayer");
      EXPECT_FALSE(Navigator::getInstance()->isLoading());
      EXPECT_TRUE(player->canClick());
      EXPECT_EQ(chapter.currentIndex, 5);
    }
    h.ClearLogs();
    // Pressed twice: one navigation.
    for (int i = 0; i < 2; ++i) {
      switch (c.press) {
        case Press::Continue: player->continueButton->Press(); break;
        case Press::Restart: player->restartButton->Press(); break;
        case Press::Escape: h.PressKey(KeyCode::Escape); break;
        case Press::Return: h.PressKey(KeyCode::Return); break;
      }
    }
    ASSERT_TRUE(scenetest::Settle(h, c.scene, 600));
    EXPECT_EQ(chapter.currentIndex, c.index);
    EXPECT_EQ(h.CountLogs("Loading:" + std::string(c.scene)), 1);
    EXPECT_EQ(h.CountLogs("Action list processing called!"), 1);
  }
}

}  // namespace
