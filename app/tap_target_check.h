#pragma once
// The tap-target part of --check-content: runs every scene of the content headless for a few seconds,
// with each of its overlays opened in turn, and lists the targets a small finger would miss.
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

// One line per problem, "scene NAME: ..."; the engine is booted here (without a first scene). The
// scenes and overlays the project's "grownUpScreens" names (screens only a grown-up reaches, behind the
// settings) are not held to a child's finger; `skipped` gets their names.
std::vector<std::string> CheckTapTargets(engine::Engine& engine, std::vector<std::string>* skipped = nullptr);

}  // namespace app
