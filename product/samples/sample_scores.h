#pragma once
// The scores sample: three games of chapter 1 with 0 to 3 stars from the score keeper (profile "demo",
// high scores only). A game's button stores the next percentage of a fixed cycle as its level; "Șterge"
// clears them all.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/render/text_mesh.h"
#include "framework/visual/object_sequence.h"

class SampleScores : public engine::Component {
 public:
  // Percentages a game's button goes through, one a tap.
  static constexpr int kCycle[] = {10, 40, 60, 90};

  std::vector<engine::Ref<engine::SceneObject>> gameButtons;
  // Per game: a sequence whose child n shows n stars.
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> stars;
  std::vector<engine::Ref<engine::TextMesh>> labels;
  engine::Ref<engine::SceneObject> clearButton;

  void Start() override;
  // The stars shown for each game (0 to 3), from the stored levels.
  std::vector<int> ShownStars() const { return shown_; }
  void Store(std::size_t game);
  void Show();

  static int StarsOf(float level) { return level >= 100 ? 3 : level >= 75 ? 2 : level >= 50 ? 1 : 0; }
  static void Describe(engine::Fields<SampleScores>& f) {
    f.Field("gameButtons", &SampleScores::gameButtons)
        .Field("stars", &SampleScores::stars)
        .Field("labels", &SampleScores::labels)
        .Field("clearButton", &SampleScores::clearButton);
  }

 private:
  std::vector<std::size_t> next_;
  std::vector<int> shown_;
};
ENGINE_COMPONENT(SampleScores, engine::Component)
