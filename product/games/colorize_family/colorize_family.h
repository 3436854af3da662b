#pragma once
// A grey family (one of the scene's families, drawn once a game) and a voice that names a member
// ("Unde este tata?"): the child taps that member, who gets their colours back. Each member is asked
// once; then the game ends.
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/material.h"
#include "framework/gameutil/randomizer.h"
#include "product/games/common/editor_arrays.h"
#include "product/games/common/question_game.h"

class ColorizeFamily : public QuestionGame {
 public:
  // ---- set in the scene ----
  engine::Ref<KivUtils::Visual::ObjectSequence> sets;
  // Per family, its members (in the order of the voice clips) and their renderers.
  std::vector<GameObjectArray> familyMembers;
  std::vector<SpriteRendererArray> familyMemberRenderers;
  // The colour material a found member gets back (the scene draws them with a grey one).
  std::shared_ptr<engine::Material> defaultMaterial;

  // ---- state ----
  int setIndex = -1;
  int familyMemberIndex = -1;

  static void Describe(engine::Fields<ColorizeFamily>& f);

 protected:
  void SetUpGame() override;
  void ShowQuestion() override;
  bool IsRight(engine::SceneObject* picture) const override;
  engine::SceneObject* RightAnswer() const override;
  std::string QuestionClip() const override;
  bool CountsAsked() const override { return false; }
  bool RelistenWhilePlaying() const override { return false; }
  bool HasNextQuestion() const override;
  void Celebrate(engine::SceneObject* picture) override;

 private:
  std::optional<KivUtils::GameUtil::Randomizer> rndSet_, rndFamilyMember_;
};
ENGINE_COMPONENT(ColorizeFamily, QuestionGame)
