#pragma once
// Pipes for the vegetable garden: a pipe line has a gap marked in red; the child finds the piece of the
// right shape among several pieces. Each round is the next line of the scene, after a fade of the screen.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "framework/gameutil/randomizer.h"
#include "framework/visual/fade_screen.h"
#include "framework/visual/object_sequence.h"
#include "product/games/common/question_game.h"
#include "product/games/tevi/pipe_path.h"

class PipesVegetablesGame : public QuestionGame {
 public:
  // ---- set in the scene ----
  // A choice piece: an object sequence over the pipe shapes.
  std::shared_ptr<engine::Prefab> pipeTemplate;
  // Where the choice pieces appear (at most 6).
  std::vector<engine::Ref<engine::SceneObject>> pipePieceSpawnTransforms;
  // The pipe lines, one a round, in order.
  std::vector<std::shared_ptr<engine::Prefab>> pipePaths;
  std::shared_ptr<engine::Prefab> badEffect;
  std::shared_ptr<engine::Prefab> fullEffect;

  // ---- state ----
  int currentPipePath = 0;
  engine::Ref<PipePath> pipePath;
  std::optional<KivUtils::GameUtil::Randomizer> pipePieceRandomnes;
  bool missingPipeFound = false;
  engine::Ref<KivUtils::Visual::FadeScreen::FadeScreen> fadeScreen;
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> spawnedPipes;
  // The lines played so far (their template indices), in order.
  std::vector<int> playedLines;

  void Tapped(engine::SceneObject* picture, KivUtils::Events::MouseEventType type) override;
  void Right(engine::SceneObject* piece) override;
  void Wrong(engine::SceneObject* piece) override;
  // The live piece showing the missing shape (null when none).
  KivUtils::Visual::ObjectSequence* RightPiece() const;

  AutoPlayStep NextAutoPlayStep() const override;

  static void Describe(engine::Fields<PipesVegetablesGame>& f);

 protected:
  void SetUpGame() override;
  void ShowQuestion() override;
  bool IsRight(engine::SceneObject* piece) const override;
  engine::SceneObject* RightAnswer() const override;
  bool CountsAsked() const override { return false; }

 private:
  engine::Routine BuildRound();
  void OnFade(KivUtils::Visual::FadeScreen::FadeScreen* screen, KivUtils::Visual::FadeScreen::FadeState state);
};
ENGINE_COMPONENT(PipesVegetablesGame, QuestionGame)
