/*
 * Runs the rounds of the pipe game. BuildRound clears the last round, places the next line with
 * its gap and deals the choice pieces; a tap then leads to Right or Wrong. Right slides the piece
 * into the gap, plays the effect and either fades the screen or ends the game. The fade drives the
 * next round: OnFade calls DoAsk once the screen is covered and lets taps count again once it has
 * cleared. missingPipeFound holds taps back in between.
 */
#include "product/games/tevi/pipes_vegetables_game.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "framework/common/array_utils.h"

using KivUtils::Common::ArrayUtils;
using KivUtils::Events::MouseEventType;
using KivUtils::Visual::ObjectSequence;
using KivUtils::Visual::FadeScreen::FadeScreen;
using KivUtils::Visual::FadeScreen::FadeState;

void PipesVegetablesGame::Describe(engine::Fields<PipesVegetablesGame>& f) {
  f.Field("pipeTemplate", &PipesVegetablesGame::pipeTemplate)
      .Field("pipePieceSpawnTransforms", &PipesVegetablesGame::pipePieceSpawnTransforms)
      .Field("pipePaths", &PipesVegetablesGame::pipePaths)
      .Field("badEffect", &PipesVegetablesGame::badEffect)
      .Field("fullEffect", &PipesVegetablesGame::fullEffect)
      .Field("levelFinishClip", &PipesVegetablesGame::endGameFXClip);
}

void PipesVegetablesGame::SetUpGame() {
  FadeScreen* screen = FadeScreen::CreateFadeScreen(FadeState::INVISIBLE, "foreground9");
  fadeScreen = engine::Ref<FadeScreen>(screen);
  Listen(screen->sceneObject(), screen->FadeEvent, &PipesVegetablesGame::OnFade);
}

void PipesVegetablesGame::ShowQuestion() { StartRoutine(BuildRound()); }

engine::Routine PipesVegetablesGame::BuildRound() {
  // Nothing stands yet in the first round, and pieces tapped wrongly were already destroyed, hence
  // the checks. With spawnedPipes emptied before the wait, RightPiece finds nothing until the new
  // pieces come.
  if (pipePath) engine::Destroy(&pipePath->sceneObject());
  for (const auto& piece : spawnedPipes)
    if (piece) engine::Destroy(&piece->sceneObject());
  spawnedPipes.clear();
  co_yield engine::wait::Seconds{1};

  // The line of this round, with its gap; the missing shape stays out of the other pieces' draws.
  pipePieceRandomnes.emplace(1, 6);
  // at() throws when currentPipePath is past the last line, so the scene needs a line for each
  // round asked.
  const auto& line = pipePaths.at(static_cast<std::size_t>(currentPipePath));
  engine::SceneObject* lineObject = engine::Instantiate(*line, &transform());
  pipePath = engine::Ref<PipePath>(lineObject->GetComponent<PipePath>());
  if (!pipePath) throw engine::InvalidOperationException("PipesVegetablesGame: a pipe line without a PipePath!");
  playedLines.push_back(currentPipePath);
  const std::int32_t missing = pipePath->Init();
  pipePieceRandomnes->randomRule->addBlock(missing);

  // The first place in the list gets the missing shape below, so shuffling the places is what
  // moves the right answer around.
  ArrayUtils::randomizeList(pipePieceSpawnTransforms);
  for (std::size_t i = 0; i < pipePieceSpawnTransforms.size(); ++i) {
    engine::SceneObject* place = pipePieceSpawnTransforms[i].get();
    if (!place || !pipeTemplate) continue;
    engine::SceneObject* piece = engine::Instantiate(*pipeTemplate, &place->transform());
    // Each piece starts 5.25 to the right of its place and slides in for half a second, 0.1 s
    // after the one before: the piece at i = 3 sets off at 0.3 s and arrives at 0.8 s.
    piece->transform().SetLocalPosition({5.25f, 0, 0});
    engine::tween::LocalMoveX(piece->transform(), 0.0f, 0.5f)
        .SetDelay(static_cast<float>(i) * 0.1f)
        .SetEase(engine::Ease::OutExpo);
    auto* seq = piece->GetComponent<ObjectSequence>();
    seq->setCurrentChildIndex(i == 0 ? missing : pipePieceRandomnes->getRandom());
    MakeClickable(seq);
    spawnedPipes.emplace_back(seq);
  }
  // The round is counted here, as CountsAsked returns false. With toAsk at 3, asked is 3 once the
  // third round is built, so Right ends the game instead of fading.
  ++asked;
  ++currentPipePath;
}

void PipesVegetablesGame::Tapped(engine::SceneObject* piece, MouseEventType type) {
  // Taps count from the moment the pieces come until the right one is found, then again after the fade.
  if (type != MouseEventType::CLICK || missingPipeFound || !piece) return;
  // Done before judging, so one piece is not judged twice.
  MakeUnclickable(piece);
  if (IsRight(piece)) Right(piece);
  else Wrong(piece);
}

// Compares shapes, not objects: a piece is right when it shows the shape Init removed. A missing
// piece, sequence or line gives false.
bool PipesVegetablesGame::IsRight(engine::SceneObject* piece) const {
  auto* seq = piece ? piece->GetComponent<ObjectSequence>() : nullptr;
  return seq && pipePath && static_cast<std::int32_t>(seq->CurrentChildIndex()) == pipePath->MissingPipeIndex;
}

ObjectSequence* PipesVegetablesGame::RightPiece() const {
  // A piece that Wrong has destroyed may still be reachable here while its removal is pending, so
  // it is skipped.
  for (const auto& piece : spawnedPipes)
    if (piece && !piece->sceneObject().destroyPending() && IsRight(&piece->sceneObject())) return piece.get();
  return nullptr;
}

engine::SceneObject* PipesVegetablesGame::RightAnswer() const {
  ObjectSequence* piece = RightPiece();
  return piece ? &piece->sceneObject() : nullptr;
}

void PipesVegetablesGame::Right(engine::SceneObject* piece) {
  engine::Log::Info("GOOD!");
  // Set before the slide starts, so taps on other pieces are ignored through the slide, the effect
  // and the fade.
  missingPipeFound = true;
  canClick = false;
  PlayGood();
  const engine::Vec3 gap = pipePath->MissingPipeTransform ? pipePath->MissingPipeTransform->transform().position()
                                                           : piece->transform().position();
  engine::tween::Move(piece->transform(), gap, 1.0f).SetEase(engine::Ease::OutExpo).OnComplete([this] {
    PlayEnd();
    if (pipePath) {
      // The marker goes only when the piece has arrived to cover the gap; the water shows at the
      // same moment.
      if (pipePath->MissingPipeTransform) pipePath->MissingPipeTransform->SetActive(false);
      if (pipePath->WaterEffect) pipePath->WaterEffect->SetActive(true);
    }
    WhenEffectDone(PlayEffect(fullEffect, {0, 0, 0}), [this] {
      if (asked < toAsk) {
        fadeScreen->FadeInOut(0.7f, 0.5f);
      } else {
        engine::Log::Info("END GAME GOOD!");
        Die();
      }
    });
  });
}

void PipesVegetablesGame::Wrong(engine::SceneObject* piece) {
  CountWrongChoice();
  PlayBad();
  // Uses the piece's position, so it comes before the piece is destroyed.
  PlayEffect(badEffect, piece->transform().position());
  engine::Destroy(piece);
  engine::Log::Info("BAD!");
}

void PipesVegetablesGame::OnFade(FadeScreen*, FadeState state) {
  if (state == FadeState::VISIBLE) {
    DoAsk();
  } else if (state == FadeState::INVISIBLE) {
    missingPipeFound = false;
    canClick = true;
  }
}

// Waits out each stage in which a tap would be ignored or come too early: the answer already
// found, the screen still fading, the pieces not yet dealt, the right piece still sliding.
AutoPlayStep PipesVegetablesGame::NextAutoPlayStep() const {
  if (missingPipeFound || !fadeScreen || fadeScreen->CurrentState() != FadeState::INVISIBLE)
    return AutoPlayStep::Wait("the round is being built");
  ObjectSequence* piece = RightPiece();
  if (!piece) return AutoPlayStep::Wait("no piece yet");
  if (engine::tween::IsTweening(piece->transform())) return AutoPlayStep::Wait("the piece slides in");
  return AutoPlayStep::TapOn(piece->sceneObject());
}
