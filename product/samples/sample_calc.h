#pragma once
// The exercises sample: an exercise such as 23+45=? with four answer tiles (the result and three close
// numbers, shuffled); a right tile brings the next exercise. A switch picks between exercises without
// carrying ("fără trecere") and ones that carry in the units only ("trecere la unități").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/render/text_mesh.h"
#include "framework/math/simple_calc_generator.h"

class SampleCalc : public engine::Component {
 public:
  engine::Ref<KivUtils::Math::SimpleCalcGenerator> generator;
  engine::Ref<engine::TextMesh> exercise;
  // Tiles with a TextMesh child that shows their number.
  std::vector<engine::Ref<engine::SceneObject>> tiles;
  engine::Ref<engine::SceneObject> modeSwitch;
  engine::Ref<engine::TextMesh> modeLabel;
  engine::Ref<engine::TextMesh> reply;

  void Start() override;
  // Switches between the two modes and draws a new exercise.
  void ToggleMode();
  void Next();
  void Answer(std::size_t tile);

  bool withTrecere() const { return withTrecere_; }
  const std::optional<KivUtils::Math::SimpleCalc>& current() const { return current_; }
  const std::vector<std::int32_t>& answers() const { return answers_; }
  // The tile that holds the right answer.
  std::size_t rightTile() const;

  static void Describe(engine::Fields<SampleCalc>& f) {
    f.Field("generator", &SampleCalc::generator)
        .Field("exercise", &SampleCalc::exercise)
        .Field("tiles", &SampleCalc::tiles)
        .Field("modeSwitch", &SampleCalc::modeSwitch)
        .Field("modeLabel", &SampleCalc::modeLabel)
        .Field("reply", &SampleCalc::reply);
  }

 private:
  void Configure();
  bool withTrecere_ = false;
  std::optional<KivUtils::Math::SimpleCalc> current_;
  std::vector<std::int32_t> answers_;
};
ENGINE_COMPONENT(SampleCalc, engine::Component)
