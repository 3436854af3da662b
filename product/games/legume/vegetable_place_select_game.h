#pragma once
// In or beside the basket: a voice asks for one vegetable at one kind of place; the same vegetable
// usually lies at the other kind of place too. Two basket layouts of maxAsks questions each, a fade of
// the screen between questions.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "framework/gameutil/randomizer.h"
#include "framework/visual/fade_screen.h"
#include "product/games/common/question_game.h"
#include "product/games/legume/vegetable_level.h"
#include "product/games/legume/vegetable_type.h"

class VegetablePlaceSelectGame : public QuestionGame {
 public:
  // ---- set in the scene ----
  std::vector<std::shared_ptr<engine::Prefab>> vegetableLevels;
  // An object sequence over the kinds; each child is named like its vegetable.
  std::shared_ptr<engine::Prefab> vegetableTemplate;
  // Per level: kind 0 beside, kind 0 in the basket, kind 1 beside, ...
  std::vector<std::vector<std::shared_ptr<engine::AudioClip>>> vegetablesClips;
  std::shared_ptr<engine::Prefab> badEffect;
  std::shared_ptr<engine::Prefab> fullEffect;
  // Questions per level.
  int maxAsks = 3;

  // ---- state ----
  int levelIndex = 0;
  engine::Ref<VegetableLevel> vegetableLevel;
  std::optional<KivUtils::GameUtil::Randomizer> vegetableRandom;
  int lastGoodVegetableIndex = 9999;
  bool askedVegetableFound = false;
  engine::Ref<engine::SceneObject> selectedVegetablePlace;
  int goodPlaceIndex = 0;
  // The question's clip in the level's list.
  int vegetableIndex = 0;
  std::string askedVegetableString;
  // The place showing the same vegetable at the other kind of place.
  int decoyPlaceIndex = -1;
  std::vector<std::vector<std::shared_ptr<KivUtils::Sound::SoundClip>>> levelSoundClips;
  engine::Ref<KivUtils::Visual::FadeScreen::FadeScreen> fadeScreen;
  // Every question asked: (level, kind, in the basket).
  struct Asked {
    int level;
    int kind;
    bool inBasket;
  };
  std::vector<Asked> questions;

  void Tapped(engine::SceneObject* picture, KivUtils::Events::MouseEventType type) override;
  void Right(engine::SceneObject* picture) override;
  void Wrong(engine::SceneObject* picture) override;
  void Relisten(engine::SceneObject* target, KivUtils::Events::MouseEventType type) override;
  // The places of the current level: in the basket, then beside it.
  std::vector<engine::SceneObject*> Places() const;
  // The vegetable that answers the question (null when none stands).
  engine::SceneObject* GoodVegetable() const;

  AutoPlayStep NextAutoPlayStep() const override;

  static void Describe(engine::Fields<VegetablePlaceSelectGame>& f);

 protected:
  void SetUpGame() override;
  void ShowQuestion() override;
  void PlayQuestion() override;
  bool IsRight(engine::SceneObject* picture) const override;
  engine::SceneObject* RightAnswer() const override;
  bool CountsAsked() const override { return false; }
  bool RelistenWhilePlaying() const override { return false; }

 private:
  void BuildQuestion();
  void FinishQuestion();
  std::shared_ptr<KivUtils::Sound::SoundClip> QuestionSound() const;
  void OnFade(KivUtils::Visual::FadeScreen::FadeScreen* screen, KivUtils::Visual::FadeScreen::FadeState state);
  static VegetableType* VegetableOf(engine::SceneObject* picture);
};
ENGINE_COMPONENT(VegetablePlaceSelectGame, QuestionGame)
