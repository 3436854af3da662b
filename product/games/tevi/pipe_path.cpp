/*
 * Picks which pipe of a line goes missing. Init gathers the pipe pieces from the children, draws
 * one and turns it into the marker, leaving its former shape in MissingPipeIndex for the game to
 * compare choices with.
 */
#include "product/games/tevi/pipe_path.h"

#include "engine/core/scene_object.h"

using KivUtils::Visual::ObjectSequence;

void PipePath::Describe(engine::Fields<PipePath>& f) {
  f.Field("WaterEffect", &PipePath::WaterEffect).Field("redPipeIndex", &PipePath::redPipeIndex);
}

std::int32_t PipePath::Init() {
  pathPipes.clear();
  for (const engine::Transform* child : transform().children()) {
    auto* seq = child->sceneObject().GetComponent<ObjectSequence>();
    if (!seq) continue;
    const unsigned shape = seq->CurrentChildIndex();
    // Shape 0 and the marker shape 7 stay out, so the gap falls on a real pipe.
    if (shape >= 1 && shape <= 6) pathPipes.emplace_back(seq);
  }
  missingPipeRandomnes.emplace(pathPipes);
  ObjectSequence* piece = pathPipes[static_cast<std::size_t>(missingPipeRandomnes->getRandom())].get();
  // Read before the marker is set below, which overwrites the piece's shape.
  MissingPipeIndex = static_cast<std::int32_t>(piece->CurrentChildIndex());
  MissingPipeTransform = engine::Ref<engine::SceneObject>(&piece->sceneObject());
  piece->setCurrentChildIndex(redPipeIndex);
  return MissingPipeIndex;
}

ObjectSequence* PipePath::missingPiece() const {
  return MissingPipeTransform ? MissingPipeTransform->GetComponent<ObjectSequence>() : nullptr;
}
