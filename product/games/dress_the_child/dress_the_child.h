#pragma once
// Dress a child freely, one garment category a step: arrows go through the step's choices, OK puts the
// one shown on the child, and the next step comes. Nothing is right or wrong; confirming every step
// ends the game.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "engine/render/sprite_renderer.h"
#include "framework/visual/object_sequence.h"
#include "product/games/common/question_game.h"

class DressTheChild : public QuestionGame {
 public:
  static constexpr float kDoneNumberAlpha = 0.25f;

  // ---- set in the scene ----
  // Per step (a garment category): its object, its choices, its picture on the child, its number.
  std::vector<engine::Ref<engine::SceneObject>> sets;
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> items;
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> itemsOnChild;
  std::vector<engine::Ref<engine::SpriteRenderer>> numbers;
  // Arrow 0 goes back, any other forward.
  std::vector<engine::Ref<engine::SceneObject>> arrows;
  engine::Ref<engine::SceneObject> okButton;
  std::shared_ptr<engine::AudioClip> clickFXClip;
  std::shared_ptr<engine::Prefab> poofEffect;

  // ---- state, readable by anyone ----
  int setIndex = 0;
  int selectIndex = 0;
  std::shared_ptr<KivUtils::Sound::SoundClip> clickFXSoundclip;

  void Tapped(engine::SceneObject* picture, KivUtils::Events::MouseEventType type) override;
  void Right(engine::SceneObject* picture) override;
  // Any choice will do: OK.
  AutoPlayStep NextAutoPlayStep() const override;
  // No garment is wrong.
  AutoPlayStep WrongAutoPlayStep() const override { return AutoPlayStep::NoWrongChoice("any garment will do"); }

  static void Describe(engine::Fields<DressTheChild>& f);

 protected:
  void SetUpGame() override;
  void ShowQuestion() override;
  bool IsRight(engine::SceneObject* picture) const override;
  bool HasNextQuestion() const override;
  void NextQuestion() override;
  void End() override;

 private:
  void Arrow(std::size_t arrow);
  // Where the step's garment goes on the child.
  engine::Vec3 PlaceOnChild(int step) const;
};
ENGINE_COMPONENT(DressTheChild, QuestionGame)
