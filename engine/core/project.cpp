/*
 * Builds a Project from a JSON file, starting from the defaults and replacing each field only when
 * its key is present and passes its checks. Only an unreadable file or a root that is not an
 * object ends loading early; other bad values are reported and loading goes on. The order of the
 * sorting layer list built here is what the index lookup returns.
 */
#include "engine/core/project.h"

#include <cmath>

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
  // Without a list from the caller, problems are dropped silently.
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
  // Copied before the checks, so it also holds unknown keys and values that are refused below.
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
      // Entries that are not text are skipped without a problem.
      for (const auto& l : j["sortingLayers"])
        if (l.is_string()) p.sortingLayers.push_back(l.get<std::string>());
      // A missing "Default" goes to the front: ["Back", "Front"] becomes ["Default", "Back",
      // "Front"]. One that is listed keeps its place.
      if (std::find(p.sortingLayers.begin(), p.sortingLayers.end(), "Default") == p.sortingLayers.end())
        p.sortingLayers.insert(p.sortingLayers.begin(), "Default");
    } else {
      problem("\"sortingLayers\" must be a list of names");
    }
  }
  // Every number is checked for its type and range before it is converted: a value that fails keeps
  // the default and is a problem.
  auto whole = [](const Json& v, double lo, double hi, int& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Written as a negated test so that NaN fails too. The floor test accepts 3.0 and refuses 2.5.
    if (!(d >= lo && d <= hi) || d != std::floor(d)) return false;
    out = static_cast<int>(d);
    return true;
  };
  auto real = [](const Json& v, double lo, double hi, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!(d >= lo && d <= hi)) return false;
    out = static_cast<float>(d);
    return true;
  };
  if (j.contains("referenceResolution")) {
    const Json& r = j["referenceResolution"];
    // Read into temporaries, so a bad height does not leave a new width beside the default height.
    int w = 0, h = 0;
    if (r.is_array() && r.size() == 2 && whole(r[0], 1, 100000, w) && whole(r[1], 1, 100000, h)) {
      p.referenceWidth = w;
      p.referenceHeight = h;
    } else {
      problem("\"referenceResolution\" must be [width, height], whole numbers from 1 to 100000");
    }
  }
  if (j.contains("qualityLevels")) {
    if (j["qualityLevels"].is_array()) {
      p.qualityLevels.clear();
      for (const auto& l : j["qualityLevels"])
        if (l.is_string()) p.qualityLevels.push_back(l.get<std::string>());
        else problem("\"qualityLevels\" must be a list of names");
    } else {
      problem("\"qualityLevels\" must be a list of names");
    }
  }
  if (j.contains("defaultQuality") && !whole(j["defaultQuality"], 0, 1000, p.defaultQuality))
    problem("\"defaultQuality\" must be a whole number from 0 to 1000");
  // Runs even without a "defaultQuality" key, because the list may have become shorter: with two
  // levels the default of 2 becomes 1, and with an empty list it becomes 0.
  p.defaultQuality = std::clamp(p.defaultQuality, 0, std::max(0, static_cast<int>(p.qualityLevels.size()) - 1));
  if (j.contains("gravity")) {
    const Json& g = j["gravity"];
    float x = 0, y = 0;
    if (g.is_array() && g.size() == 2 && real(g[0], -1e6, 1e6, x) && real(g[1], -1e6, 1e6, y)) p.gravity = {x, y};
    else problem("\"gravity\" must be [x, y], numbers");
  }
  if (j.contains("fixedTimestep") && !real(j["fixedTimestep"], 1e-4, 1, p.fixedTimestep))
    problem("\"fixedTimestep\" must be a number of seconds from 0.0001 to 1");
  if (p.firstScene.empty()) problem("\"firstScene\" is missing");
  return p;
}

}  // namespace engine
