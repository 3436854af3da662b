#pragma once
// The framework's game bases. MainGameScript ends a game with a closing film and goes on with the
// chapter's action list; GenericMainGameScript<T> also remembers the distinct wrong answers.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace KivUtils::Interface {

class MainGameScript : public engine::Component {
 public:
  // Set once the game has begun to end; it never goes back to false.
  bool gameIsDead = false;

  // Ends the game with a closing film: state 1 means the child did well, any other value that it did not.
  // A second call only warns.
  virtual void die(std::int32_t state);

  // The game number of a game scene's name ("cap2game3" gives 3); -1 when the name has no game part.
  static int GameNumberOfScene(const std::string& sceneName);
  // The closing film of a game: "c" + chapter + "o" + game + ("g" when state is 1, else "b") + ".mp4".
  static std::string ClosingFilmName(int chapterNumber, int gameNumber, std::int32_t state);
};
ENGINE_COMPONENT(MainGameScript, engine::Component)

// T identifies an answer (an index, an object, a name); answers compare with T's ordinary equality.
template <class T>
class GenericMainGameScript : public MainGameScript {
 public:
  ENGINE_TEMPLATE_BASE(GenericMainGameScript, MainGameScript)
  // Absent until the first RegisterBadAnswer or ResetBadAnswers; each distinct wrong answer once, in order.
  std::optional<std::vector<T>> badAnswers;

  // Whether the answer was new (and so was added).
  bool RegisterBadAnswer(const T& answer) {
    if (!badAnswers) badAnswers.emplace();
    if (!IsUniqueBadAnswer(answer)) return false;
    badAnswers->push_back(answer);
    return true;
  }
  bool IsUniqueBadAnswer(const T& answer) const {
    if (!badAnswers) {
      engine::Log::Warning("Call RegisterBadAnswer or ResetBadAnswers first!");
      return false;
    }
    return std::find(badAnswers->begin(), badAnswers->end(), answer) == badAnswers->end();
  }
  void ResetBadAnswers() { badAnswers.emplace(); }
};

}  // namespace KivUtils::Interface
