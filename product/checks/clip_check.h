#pragma once
// The clips that games and film recipes name by rule or by text rather than by a scene field: the
// content check lists each one that is missing.
#include <vector>

#include "engine/core/scene_loader.h"

namespace ProductChecks {

// Each game scene ("cap" X "game" Y) needs its opening clip "Sounds/Intros/c" X "i" Y and its closing
// clip "Sounds/Outros/c" X "o" Y.
void CheckGameClips(std::vector<engine::ContentProblem>& problems);

// Each clip a story film recipe (make/films/*.txt) names in its "tune", "say" and "sfx" lines must be
// there (made by the media lists, or in the resources).
void CheckFilmRecipeClips(std::vector<engine::ContentProblem>& problems);

}  // namespace ProductChecks
