/*
 * Finds sound clips that are named by text instead of by a scene field, and lists those that do
 * not resolve. Both checks are registered with SceneLoader during static initialisation and append
 * to the problem list they are handed. One builds clip paths from scene names, the other reads
 * them out of the film recipes under each content root, and both put their paths to the same test.
 */
#include "product/checks/clip_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/paths.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"

namespace ProductChecks {

namespace {

// Stripping "\r" as well lets recipes with Windows line ends read like the others. Blank text
// gives an empty string.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The two numbers of a game scene's name, "cap" X "game" Y; false for any other name.
bool GameNumbers(const std::string& scene, std::string& x, std::string& y) {
  // Returns the index just past the digits starting at from, or from itself when there are none;
  // that equality is how a missing number is noticed below.
  auto digits = [&](std::size_t from) {
    std::size_t end = from;
    while (end < scene.size() && scene[end] >= '0' && scene[end] <= '9') ++end;
    return end;
  };
  if (scene.rfind("cap", 0) != 0) return false;
  const std::size_t xEnd = digits(3);
  if (xEnd == 3 || scene.compare(xEnd, 4, "game") != 0) return false;
  const std::size_t yEnd = digits(xEnd + 4);
  // "cap12game3" gives xEnd 5 and yEnd 10, the full length, so x is "12" and y is "3".
  // "cap12game3b" fails here because text is left over.
  if (yEnd == xEnd + 4 || yEnd != scene.size()) return false;
  x = scene.substr(3, xEnd - 3);
  y = scene.substr(xEnd + 4, yEnd - xEnd - 4);
  return true;
}

bool ClipThere(const std::string& path) {
  // A path refused by IsSafePath is not looked up at all and is reported as missing.
  return engine::Resources::IsSafePath(path) && engine::Resources::Exists<engine::AudioClip>(path);
}

const bool kChecked = [] {
  engine::SceneLoader::AddContentCheck([](std::vector<engine::ContentProblem>& problems) {
    CheckGameClips(problems);
    CheckFilmRecipeClips(problems);
  });
  return true;
}();

}  // namespace

void CheckGameClips(std::vector<engine::ContentProblem>& problems) {
  for (const std::string& scene : engine::SceneManager::AllSceneNames()) {
    std::string x, y;
    if (!GameNumbers(scene, x, y)) continue;
    for (const auto& [clip, role] : {std::pair<std::string, const char*>{"Sounds/Intros/c" + x + "i" + y, "opening"},
                                     {"Sounds/Outros/c" + x + "o" + y, "closing"}})
      if (!ClipThere(clip))
        problems.push_back({"scenes/" + scene + ".json", "", "", "",
                            "missing clip \"" + clip + "\" (the game's " + role + " clip)"});
  }
}

void CheckFilmRecipeClips(std::vector<engine::ContentProblem>& problems) {
  namespace fs = std::filesystem;
  for (const fs::path& root : engine::Paths::contentRoots()) {
    std::error_code ec;
    const fs::path folder = root / "make" / "films";
    if (!fs::is_directory(folder, ec)) continue;
    std::vector<fs::path> recipes;
    for (const auto& e : fs::directory_iterator(folder, ec))
      if (e.path().extension() == ".txt" && e.path().filename() != "cast.txt") recipes.push_back(e.path());
    // Directory order is unspecified; sorting keeps the problem list in a steady order.
    std::sort(recipes.begin(), recipes.end());
    for (const fs::path& recipe : recipes) {
      std::ifstream in(recipe);
      std::string line;
      // Skipped lines are counted too, so the reported number is the line's place in the file.
      for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '#') continue;
        const auto bar = text.find('|');
        if (bar == std::string::npos) continue;
        const std::string command = Trim(text.substr(0, bar));
        if (command != "tune" && command != "say" && command != "sfx") continue;
        const std::string rest = text.substr(bar + 1);
        // "say | Sounds/a | x" gives the clip "Sounds/a". Without a second bar, find returns npos
        // and the whole rest is taken.
        const std::string clip = Trim(rest.substr(0, rest.find('|')));
        if (!ClipThere(clip))
          problems.push_back({"make/films/" + recipe.filename().string() + ":" + std::to_string(number), "", "", "",
                              "missing clip \"" + clip + "\" (named by the film's \"" + command + "\" line)"});
      }
    }
  }
}

}  // namespace ProductChecks
