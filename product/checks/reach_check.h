#pragma once
// What the content check finds by following the product's roads: the scenes a child can reach from the
// first scene and the main menu, and any placeholder picture still on them.
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene_loader.h"

namespace ProductChecks {

// The folder of stand-in pictures; a scene a child reaches must show finished ones.
inline constexpr const char* kPlaceholderFolder = "Placeholders/";

// Scenes reached from the first scene, the scenes the code opens by role (menu, chapter, film player,
// difficulty choice, privacy policy, game opening and closing), and from there every scene a reached
// scene or one of its templates names: as a text value (a button's target, a chapter's action) or as an
// object's name (a game button is named after its game).
std::set<std::string> ScenesTheMenuReaches();

// A problem for each value naming a placeholder picture in a reached scene or in a template it uses.
void CheckPlaceholders(std::vector<engine::ContentProblem>& problems);

}  // namespace ProductChecks
