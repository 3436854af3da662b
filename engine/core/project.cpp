#include "engine/core/project.h"

#include <algorithm>
#include <optional>

#include "engine/core/json_file.h"

namespace engine {

int Project::SortingLayerIndex(const std::string& name) const {
  auto it = std::find(sortingLayers.begin(), sortingLayers.end(), name);
  return it == sortingLayers.end() ? -1 : static_cast<int>(it - sortingLayers.begin());
}

Project Project::Load(const std::filesystem::path& file, std::vector<std::string>* problems) {
  Project p;
  auto problem = [&](const std::string& m) {
    if (problems) problems->push_back(file.string() + ": " + m);
  };
  std::string error;
  const std::optional<Json> parsed = ReadJsonFile(file, error);
  if (!parsed) {
    problem(error);
    return p;
  }
  const Json& j = *parsed;
  if (!j.is_object()) {
    problem("is not a JSON object");
    return p;
  }
  p.raw = j;
  auto str = [&](const char* key, std::string& out) {
    if (j.contains(key)) {
      if (j[key].is_string()) out = j[key].get<std::string>();
      else problem(std::string("\"") + key + "\" must be a text");
    }
  };
  str("productName", p.productName);
  str("companyName", p.companyName);
  str("firstScene", p.firstScene);
  if (j.contains("sortingLayers")) {
    if (j["sortingLayers"].is_array()) {
      p.sortingLayers.clear();
      for (const auto& l : j["sortingLayers"])
        if (l.is_string()) p.sortingLayers.push_back(l.get<std::string>());
      if (std::find(p.sortingLayers.begin(), p.sortingLayers.end(), "Default") == p.sortingLayers.end())
        p.sortingLayers.insert(p.sortingLayers.begin(), "Default");
    } else {
      problem("\"sortingLayers\" must be a list of names");
    }
  }
  if (j.contains("referenceResolution") && j["referenceResolution"].is_array() && j["referenceResolution"].size() == 2) {
    p.referenceWidth = j["referenceResolution"][0].get<int>();
    p.referenceHeight = j["referenceResolution"][1].get<int>();
  }
  if (j.contains("qualityLevels") && j["qualityLevels"].is_array()) {
    p.qualityLevels.clear();
    for (const auto& l : j["qualityLevels"])
      if (l.is_string()) p.qualityLevels.push_back(l.get<std::string>());
  }
  if (j.contains("defaultQuality") && j["defaultQuality"].is_number_integer()) p.defaultQuality = j["defaultQuality"].get<int>();
  p.defaultQuality = std::clamp(p.defaultQuality, 0, std::max(0, static_cast<int>(p.qualityLevels.size()) - 1));
  if (j.contains("gravity") && j["gravity"].is_array() && j["gravity"].size() == 2)
    p.gravity = {j["gravity"][0].get<float>(), j["gravity"][1].get<float>()};
  if (j.contains("fixedTimestep") && j["fixedTimestep"].is_number()) p.fixedTimestep = j["fixedTimestep"].get<float>();
  if (p.firstScene.empty()) problem("\"firstScene\" is missing");
  return p;
}

}  // namespace engine
