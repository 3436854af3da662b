// Chapters: the naming grammar that ties actions to elements, the action lists, the chapter interface.
#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/collider2d.h"
#include "engine/testing/harness.h"
#include "framework/interface/chapters/action_list.h"
#include "framework/interface/chapters/capitol_interface.h"
#include "framework/interface/chapters/element.h"
#include "framework/interface/events/navigation_events.h"
#include "framework/interface/loading_screen.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/video/fullscreen_player.h"
#include "framework/video/movie_config.h"

using namespace engine;
using namespace KivUtils::Interface::InterfacePlayList;
using KivUtils::Interface::CapitolInterface::CapitolInterface;
using KivUtils::Interface::Navigation::Navigator;
using KivUtils::Video::MovieConfig;

namespace {

// Checks how actions and elements are matched by the type and number found in their names, and how
// a chapter's action list moves along and carries out its current action. The grammar tests go
// through tables of names. The list tests put one chapter of four actions in place, set or search
// the current index, run the action, and look at what comes out: a navigation request, a film
// record or a log line. The chapter lists and the current chapter index are static and shared, so
// the fixture sets them up before each test.
InterfaceAction A(ActionType t, const char* target, ActionSubType s = ActionSubType::NONE) { return {t, target, s}; }

TEST(ChapterGrammar, ActionsAndNamesResolveToElements) {
  struct Case {
    InterfaceAction action;
    bool hasElement;
    CapElementType type;
    int number;
  } cases[] = {
      {A(ActionType::MOVIE, "c1p12", ActionSubType::PART), true, CapElementType::LESSON, 12},
      {A(ActionType::GAME, "cap1game2"), true, CapElementType::GAME, 2},
      {A(ActionType::MOVIE, "c1o2"), true, CapElementType::GAME, 2},
      {A(ActionType::JUMPER, "Cantec"), true, CapElementType::GAME, -1},
      {A(ActionType::JUMPER, "Cap1Revista", ActionSubType::NON_VISUAL), false, CapElementType::GAME, 0},
      {A(ActionType::NONE, "x3"), false, CapElementType::GAME, 0},
      {A(ActionType::MOVIE, "c9999999999", ActionSubType::PART), true, CapElementType::LESSON, 999999999},
  };
  for (auto& c : cases) {
    // Actions with nothing to show on screen, here NONE and NON_VISUAL, give no element, so the
    // remaining checks are skipped for them.
    auto e = c.action.parseName();
    ASSERT_EQ(e != nullptr, c.hasElement) << c.action.ToString();
    if (!e) continue;
    EXPECT_EQ(e->getElementType(), c.type) << c.action.ToString();
    // The number is the one after the chapter: c1p12 gives 12, not 1. A name without digits gives
    // -1. Ten nines would not fit in an int, so the number is cut to its first nine digits.
    EXPECT_EQ(e->getElementID(), c.number) << c.action.ToString();
  }
}

TEST(ChapterGrammar, ElementsResolveFromTheirNames) {
  Harness h;
  struct Case {
    const char* name;
    CapElementType type;
    int id;
    bool box;
  } cases[] = {{"Lesson3", CapElementType::LESSON, 3, true}, {"joc2", CapElementType::GAME, 2, false},
               {"part7", CapElementType::LESSON, 7, true}, {"GAME5", CapElementType::GAME, 5, false}};
  for (const auto& c : cases) {
    auto* e = h.Create(c.name)->AddComponent<Element>();
    // Works as a request: the next step resolves the name, fills in type and number, adds a
    // collider and clears the flag again.
    e->tryToResolve = true;
    h.Step();
    EXPECT_FALSE(e->tryToResolve);
    EXPECT_EQ(e->type, c.type) << c.name;
    EXPECT_EQ(e->ElementID, c.id) << c.name;
    // The collider's shape follows the type, a box for lessons and a circle for games, and exactly
    // one of the two is added.
    EXPECT_EQ(e->sceneObject().GetComponent<BoxCollider2D>() != nullptr, c.box) << c.name;
    EXPECT_EQ(e->sceneObject().GetComponent<CircleCollider2D>() != nullptr, !c.box) << c.name;
  }
}

// The order matters to the tests: index 1 and index 2 share the target cap2game1, and the one with
// difficulty selection comes first.
std::vector<InterfaceAction> Chapter2() {
  return {A(ActionType::MOVIE, "cap2part1", ActionSubType::PART), A(ActionType::GAME, "cap2game1", ActionSubType::GAME_DIFICULTY),
          A(ActionType::GAME, "cap2game1"), A(ActionType::MOVIE, "cap2part2", ActionSubType::PART)};
}

class Lists : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the harness is already up when the chapter is
  // added. The chapter is expected in slot 0.
  Lists() {
    ActionList::AddCapitol(Chapter2());
    ActionList::currentChapterIndex = 0;
    requests = std::make_shared<std::vector<KivUtils::Interface::Events::NavigationEventParamsPtr>>();
  }
  void Listen() {
    // The handler holds its own share of the list. The fixture's pointer is destroyed before the
    // harness, and the list must last as long as the event can call the handler.
    auto r = requests;
    KivUtils::Interface::Events::NavigationEventSystem::getInstance()->NavigationStartEvent.Add(
        std::function<void(KivUtils::Interface::Events::NavigationEventParamsPtr)>([r](auto p) { r->push_back(p); }));
  }
  Harness h;
  std::shared_ptr<std::vector<KivUtils::Interface::Events::NavigationEventParamsPtr>> requests;
};

TEST_F(Lists, PastTheEndTheLastActionIsCurrent) {
  ActionList& l = *ActionList::currentChapter();
  // The list has four actions. CurrentAction falls back to index 3 for any index beyond the end,
  // while getActionAt is strict and gives null on both sides.
  l.currentIndex = 9;
  EXPECT_EQ(l.CurrentAction()->target, "cap2part2");
  EXPECT_EQ(l.getActionAt(9), nullptr);
  EXPECT_EQ(l.getActionAt(-1), nullptr);
  // On the last action there is no next one: the call returns false and leaves the index where it
  // was.
  l.currentIndex = 3;
  EXPECT_FALSE(l.NextAction());
  EXPECT_EQ(l.currentIndex, 3);
}

TEST_F(Lists, TheFirstMatchWinsSoGameOneGoesThroughDifficultySelection) {
  Listen();
  ActionList& l = *ActionList::currentChapter();
  // Stands for game 1 by type and number alone, so the search can be tested without an object in a
  // scene.
  VirtualElement game1(CapElementType::GAME, 1);
  l.setCurrentActionFromElement(&game1);
  EXPECT_EQ(l.currentIndex, 1);
  // With false the current action itself is carried out; with true the list moves on first, as the
  // test of the chapter's end shows.
  l.ProccessAction(false);
  ASSERT_EQ(requests->size(), 1u);
  EXPECT_EQ((*requests)[0]->targetType, KivUtils::Interface::Events::NavigationTargetType::GAME_DIFICULTY);
  EXPECT_EQ((*requests)[0]->navigationTarget, "cap2game1");
  EXPECT_EQ(h.CountLogs("Loading:DifficultySelector"), 1);
}

TEST_F(Lists, AnElementWithoutAnActionIsAnError) {
  ActionList& l = *ActionList::currentChapter();
  VirtualElement lesson9(CapElementType::LESSON, 9);
  try {
    l.setCurrentActionFromElement(&lesson9);
    ADD_FAILURE() << "no error";
  } catch (const engine::Exception& e) {
    EXPECT_STREQ(e.what(), "Could not find action with same definition as element!");
  }
  // A failed search leaves the current action as it was.
  EXPECT_EQ(l.currentIndex, 0);
}

TEST_F(Lists, AFilmActionMakesAChapterRecordAndAFilmRequest) {
  Listen();
  ActionList::currentChapter()->ProccessAction(false);
  // The film's settings travel separately from the navigation request: the action leaves a record,
  // which is picked up here, and the request only says that a film is wanted.
  auto c = MovieConfig::Consume();
  ASSERT_NE(c, nullptr);
  // The action's target has no file ending; it is added when the record is made.
  EXPECT_EQ(c->targetMovie, "cap2part1.mp4");
  EXPECT_TRUE(c->showControlUI && c->useActionListForNavigation && c->skipable && c->useLoadingScreen);
  EXPECT_EQ(c->targetSceneOrEmpty(), "");
  ASSERT_EQ(requests->size(), 1u);
  EXPECT_EQ((*requests)[0]->targetType, KivUtils::Interface::Events::NavigationTargetType::MOVIE);
}

TEST_F(Lists, TheEndLoadsTheMainInterfaceWithTheIndexOnTheLastRealAction) {
  const int i = ActionList::AddCapitol({A(ActionType::MOVIE, "cap3part4", ActionSubType::PART),
                                        A(ActionType::MOVIE, "cap3final", ActionSubType::NON_VISUAL),
                                        A(ActionType::NONE, ""), A(ActionType::NONE, "")});
  ActionList& l = *ActionList::chapters[static_cast<std::size_t>(i)];
  // Starts on cap3final. Moving on passes the NONE actions at 2 and 3 and runs off the end, so the
  // main interface is loaded and the index goes back to 1, the last action that does something.
  l.currentIndex = 1;
  l.ProccessAction(true);  // past cap3final: both NONE actions are stepped over
  EXPECT_EQ(l.currentIndex, 1);
  EXPECT_EQ(h.CountLogs("Loading:Interface"), 1);
}

TEST_F(Lists, NoChapterSelectedIsNone) {
  // One chapter exists, in slot 0, so 1 is the first index past the end and -1 the first one
  // before the start.
  for (int index : {-1, 1, 7}) {
    ActionList::currentChapterIndex = index;
    EXPECT_EQ(ActionList::currentChapter(), nullptr) << index;
  }
}

}  // namespace
