#pragma once
// One chapter's ordered actions and the child's place in them; the class-level list holds every
// chapter of the product and which one is selected. Processing an action turns it into a navigation:
// a film in the film player or a game scene (possibly through difficulty selection).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/interface/chapters/interface_action.h"

namespace KivUtils::Interface::InterfacePlayList {

class ActionList {
 public:
  explicit ActionList(std::vector<InterfaceAction> tempActions) : actions(std::move(tempActions)) {}

  std::int32_t currentIndex = 0;
  std::vector<InterfaceAction> actions;

  // The selected chapter (its position in chapters), -1 when none is selected.
  static inline std::int32_t currentChapterIndex = -1;
  static inline std::vector<std::shared_ptr<ActionList>> chapters;

  // chapters[currentChapterIndex]; null when no chapter is selected or the index is outside the list.
  static ActionList* currentChapter();
  // Appends a chapter over these actions and returns its position.
  static std::int32_t AddCapitol(std::vector<InterfaceAction> tempActions);

  // The action at currentIndex, the last one past the end; null for an empty list.
  InterfaceAction* CurrentAction();
  InterfaceAction* getActionAt(std::int32_t index);
  // Moves on by one when another action follows (true); otherwise stays (false).
  bool NextAction();
  // The first action, in list order, whose element matches; throws engine::InvalidOperationException
  // "Could not find action with same definition as element!" when none does.
  InterfaceAction& getActionFromElement(const IElement* activeELement);
  void setCurrentActionFromElement(const IElement* activeELement);
  // Optionally moves on (stepping over NONE actions), then runs the current action, or ends the
  // chapter by loading "Interface" when the list is done.
  void ProccessAction(bool advanceBeforeProccess);
  void Proccess(const InterfaceAction& targetAction);
  // Rewinds to the first action; what was played stays marked.
  void Reset() { currentIndex = 0; }

  // Actions the child has been through in this run (a film watched or skipped to its end, a game
  // played to its closing scene). A difficulty choice does not count: its game is still to come.
  void MarkPlayed(std::int32_t index);
  bool isPlayed(std::int32_t index) const;
  // Some played action belongs to this element.
  bool isElementPlayed(const IElement* element);

  // The closing scene of a game goes on. When the selected chapter's current action is that game
  // (it was started from the chapter), the game counts as played, the action after it becomes current
  // and the chapter interface comes; after the chapter's last action the main interface comes. Returns
  // false, doing nothing, when the game did not come from the selected chapter.
  static bool ContinueAfterGame(const std::string& gameScene);
  // A game left before its end (its close button, the back key). When it was started from the selected
  // chapter, the chapter interface comes with the game still current and not counted as played, and
  // the result is true; otherwise nothing is done and the result is false.
  static bool LeaveGameForChapter(const std::string& gameScene);

  // The film record an action of type MOVIE makes.
  static void CreateMovieConfig(const InterfaceAction& action);

 private:
  std::vector<bool> played_;
};

}  // namespace KivUtils::Interface::InterfacePlayList
