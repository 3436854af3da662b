#pragma once
// A game base that counts questions and first answers, turns them into a score on a 0-100 scale,
// publishes it through StarsScoreHelper and leaves for "Outro".
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "framework/interface/game_end.h"
#include "framework/interface/main_game_script.h"

namespace KivUtils::Interface {

namespace detail {
// The percentage of good first answers, rounded halves to even; 0 with no question.
std::int32_t ScorePercentage(std::int32_t goodAnswerCount, std::int32_t totalAskedQuestions);
// Publishes the score and leaves for "Outro" the way every game ends (GameEnd).
void FinishWithScore(MainGameScript& game, std::int32_t goodAnswerCount, std::int32_t totalAskedQuestions);
}  // namespace detail

template <class T>
class StarsMainGameScript : public MainGameScript {
 public:
  ENGINE_TEMPLATE_BASE(StarsMainGameScript, MainGameScript)
  // When true the list of wrong answers survives from one question to the next.
  bool keepBadAnswers = false;
  // Absent until the first RegisterQuestion.
  std::optional<std::vector<T>> badAnswers;
  std::int32_t totalAskedQuestions = 0;
  std::int32_t goodAnswerCount = 0;
  // True once the current question has had its first answer.
  bool answered = false;

  // Starts a new question; call it once per question, before its answers.
  void RegisterQuestion() {
    if (!keepBadAnswers || !badAnswers) badAnswers.emplace();
    answered = false;
    ++totalAskedQuestions;
  }

  // Records an answer to the current question; true when something was recorded. Only the first
  // answer of a question can count as good; each distinct wrong answer is kept once.
  bool RegisterAnswer(const T& answer, bool isGood) {
    if (!badAnswers) {
      engine::Log::Error("Call RegisterQuestion first!");
      return false;
    }
    if (!answered) {
      answered = true;
      if (isGood) {
        ++goodAnswerCount;
        return true;
      }
    }
    if (!isGood) {
      if (IsUniqueBadAnswer(answer)) {
        badAnswers->push_back(answer);
        return true;
      }
      return false;
    }
    engine::Log::Warning("Did not register good answer, since one was already registered for this question!");
    return false;
  }

  bool IsUniqueBadAnswer(const T& answer) const {
    if (!badAnswers) {
      engine::Log::Warning("Call RegisterBadAnswer or ResetBadAnswers first!");
      return false;
    }
    return std::find(badAnswers->begin(), badAnswers->end(), answer) == badAnswers->end();
  }

  // Ends the game with a score. A second call, or one while a scene is loading, is refused: the game
  // ends once, as every game does.
  virtual void die() {
    if (!GameEnd::MayEnd(gameIsDead)) return;
    gameIsDead = true;
    detail::FinishWithScore(*this, goodAnswerCount, totalAskedQuestions);
  }
  void die(std::int32_t /*state*/) override {
    engine::Log::Warning("Use die() without int param isntead!");
    die();
  }

  static void Describe(engine::Fields<StarsMainGameScript>& f) { f.Field("keepBadAnswers", &StarsMainGameScript::keepBadAnswers); }
};

}  // namespace KivUtils::Interface
