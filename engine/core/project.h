#pragma once
// The content's project file: product name, first scene, sorting layers in order, reference resolution,
// quality levels, gravity.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/serialization.h"

namespace engine {

struct Project {
  std::string productName = "Product";
  std::string companyName = "Company";
  std::string firstScene;
  // Drawing order of sorting layers, back to front; "Default" is always present.
  std::vector<std::string> sortingLayers{"Default"};
  int referenceWidth = 1920;
  int referenceHeight = 1080;
  std::vector<std::string> qualityLevels{"Low", "Medium", "High"};
  int defaultQuality = 2;
  Vec2 gravity{0, -9.81f};
  float fixedTimestep = 0.02f;
  // The whole file, for settings of modules that the core does not know.
  Json raw = Json::object();

  // Index of a sorting layer in drawing order, or -1 when there is none of that name.
  int SortingLayerIndex(const std::string& name) const;

  // Reads project.json; problems are appended (an unreadable file leaves the defaults).
  static Project Load(const std::filesystem::path& file, std::vector<std::string>* problems = nullptr);
};

}  // namespace engine
