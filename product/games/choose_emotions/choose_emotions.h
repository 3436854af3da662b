#pragma once
// Kemi or Dumo appears as a black silhouette of one emotion and the voice names it ("Unde este Kemi
// vesel?"); three small heads fly in: the asked face, the same character with an emotion of the other
// pair (vesel/surprins against trist/furios), and the other character. The child taps the asked face;
// a wrong face turns grey until it is shown again. Four questions, then the closing scene.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/render/material.h"
#include "framework/gameutil/randomizer.h"
#include "product/games/common/editor_arrays.h"
#include "product/games/common/question_game.h"

class ChooseEmotions : public QuestionGame {
 public:
  ChooseEmotions();

  // ---- set in the scene ----
  std::shared_ptr<engine::Prefab> bigEffect;
  // One child per character; each child carries the character's emotion sequence (bigHeadChildren).
  engine::Ref<KivUtils::Visual::ObjectSequence> bigHead;
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> bigHeadChildren;
  // Each small head shows one of the characters; per small head, each character's emotion sequence.
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> smallHeads;
  std::vector<ObjectSequenceArray> smallChildrenHeads;
  // The plain sprite material a greyed face gets back.
  std::shared_ptr<engine::Material> defaultMaterial;

  // ---- state of the current question ----
  int bigHeadIndex = -1;
  int goodChildHeadIndex = -1;
  int correctHeadIndex = -1;
  // Per small head: the character and the emotion it shows (-1 before the first question).
  std::vector<int> shownCharacter;
  std::vector<int> shownEmotion;

  static constexpr float kOffScreenX = 14;
  static constexpr float kBelowScreenY = -10;

  static void Describe(engine::Fields<ChooseEmotions>& f);

 protected:
  void SetUpGame() override;
  void ShowQuestion() override;
  bool IsRight(engine::SceneObject* picture) const override;
  engine::SceneObject* RightAnswer() const override;
  std::string QuestionClip() const override;
  bool OpensWhenShown() const override { return false; }
  void MarkWrong(engine::SceneObject* picture) override;
  void Celebrate(engine::SceneObject* picture) override;
  void NextQuestion() override;

 private:
  KivUtils::Visual::ObjectSequence& Emotions(int smallHead, int character) const;
  engine::SpriteRenderer* ShownFace(KivUtils::Visual::ObjectSequence& emotions) const;
  void ShowOnSmallHead(int smallHead, int character, int emotion);
  void TintBigHead(engine::Color c);

  std::optional<KivUtils::GameUtil::Randomizer> rndHead_, rndHeadChildren_, rndSmallHead_;
  std::vector<engine::Vec3> smallHeadPlaces_;
  engine::Vec3 bigHeadPlace_;
};
ENGINE_COMPONENT(ChooseEmotions, QuestionGame)
