#pragma once
// A white balloon and a voice that names a colour ("Colorează balonul în roșu!"): the child taps that
// paint pot, the balloon takes the colour and flies to one of the two children, in turn, who then holds
// one balloon more. Six balloons, three for each child.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "framework/gameutil/randomizer.h"
#include "product/games/common/editor_arrays.h"
#include "product/games/common/question_game.h"

class ColorizeBallons : public QuestionGame {
 public:
  ColorizeBallons();

  // ---- set in the scene ----
  // The paint pots; the voice clip of each is named like the pot's object, and colors[i] is its colour.
  std::vector<engine::Ref<engine::SceneObject>> colorButtons;
  std::vector<engine::Color> colors;
  // The big balloon: one child per balloon type, with one renderer per type.
  engine::Ref<KivUtils::Visual::ObjectSequence> bigBaloon;
  std::vector<engine::Ref<engine::SpriteRenderer>> bigBaloonRenderers;
  // Per balloon type: a child (its picture index is the number of balloons held) and its balloon slots.
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> children;
  std::vector<GameObjectArray> smallBaloons;
  std::vector<SpriteRendererArray> smallBaloonRenderers;

  // ---- state ----
  int currentColorIndex = -1;
  // The balloon type of the current question, which is also the child who receives it.
  int baloonType = 0;
  // Balloons each child holds.
  std::vector<int> childrenBaloonIndexes;

  static void Describe(engine::Fields<ColorizeBallons>& f);

 protected:
  void SetUpGame() override;
  void ShowQuestion() override;
  bool IsRight(engine::SceneObject* picture) const override;
  engine::SceneObject* RightAnswer() const override;
  std::string QuestionClip() const override;
  void Celebrate(engine::SceneObject* picture) override;

 private:
  std::optional<KivUtils::GameUtil::Randomizer> rndColor_;
};
ENGINE_COMPONENT(ColorizeBallons, QuestionGame)
