#pragma once
// One pipe line of the garden from the tap to the bed: its pieces are object sequences over the pipe
// shapes (0 no pipe, 1-6 the six pipe shapes, 7 the red gap marker). Init takes one piece out: the
// line then shows the red marker there, and the game asks for the missing shape.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/registry.h"
#include "framework/gameutil/randomizer.h"
#include "framework/visual/object_sequence.h"

class PipePath : public engine::Component {
 public:
  // Shown when the line is complete (water and sprouts).
  engine::Ref<engine::SceneObject> WaterEffect;
  // The shape that shows the red gap marker.
  std::int32_t redPipeIndex = 7;

  // The line's pipe pieces (shapes 1-6), in child order; filled by Init.
  std::vector<engine::Ref<KivUtils::Visual::ObjectSequence>> pathPipes;
  std::optional<KivUtils::GameUtil::Randomizer> missingPipeRandomnes;
  // The shape of the removed piece and its place.
  std::int32_t MissingPipeIndex = 0;
  engine::Ref<engine::SceneObject> MissingPipeTransform;

  // Takes one piece out (it shows the red marker) and returns its shape.
  std::int32_t Init();
  // The piece that shows the red marker (null before Init).
  KivUtils::Visual::ObjectSequence* missingPiece() const;

  static void Describe(engine::Fields<PipePath>& f);
};
ENGINE_COMPONENT(PipePath, engine::Component)
