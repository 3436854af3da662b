#pragma once
// The typer sample: an exercise, digit keys 0-9, delete and equal; equal compares the typed number
// with the exercise's result.
#include <optional>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/render/text_mesh.h"
#include "framework/math/math_keyboard.h"
#include "framework/math/math_number_typer.h"
#include "framework/math/simple_calc_generator.h"

class SampleTyper : public engine::Component {
 public:
  engine::Ref<KivUtils::Math::MathKeyboard> keyboard;
  engine::Ref<KivUtils::Math::MathNumberTyper> typer;
  engine::Ref<KivUtils::Math::SimpleCalcGenerator> generator;
  engine::Ref<engine::TextMesh> exercise;
  engine::Ref<engine::TextMesh> reply;

  void Start() override;
  void OnKey(KivUtils::Math::MathKeyType type, int value, engine::SceneObject* key);
  // A new exercise and an empty typer.
  void Next();
  const std::optional<KivUtils::Math::SimpleCalc>& current() const { return current_; }

  static void Describe(engine::Fields<SampleTyper>& f) {
    f.Field("keyboard", &SampleTyper::keyboard)
        .Field("typer", &SampleTyper::typer)
        .Field("generator", &SampleTyper::generator)
        .Field("exercise", &SampleTyper::exercise)
        .Field("reply", &SampleTyper::reply);
  }

 private:
  std::optional<KivUtils::Math::SimpleCalc> current_;
};
ENGINE_COMPONENT(SampleTyper, engine::Component)
