/*
 * Builds the look of the loading screen's text from a JSON resource, field by field over built-in
 * defaults. GetConfig starts with a default object, overwrites the fields whose keys are present
 * with the expected JSON type, and resolves the alignment name last, because GetAlignment returns
 * the enum derived from it. ToJson writes the same keys that GetConfig reads, so the logged
 * defaults can serve as a template for the resource.
 */
#include "framework/interface/navigation/loading_screen_text_config.h"

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace KivUtils::Interface {
namespace {

float Number(const engine::Json& j, const char* key, float fallback) {
  return j.contains(key) && j[key].is_number() ? j[key].get<float>() : fallback;
}

}  // namespace

engine::Json LoadingScreenTextConfig::ToJson() const {
  engine::Json j = engine::Json::object();
  j["Text"] = Text;
  j["Position"] = {{"x", Position.x}, {"y", Position.y}, {"z", Position.z}};
  j["FontSize"] = FontSize;
  j["Width"] = Width;
  j["Height"] = Height;
  j["TextColor"] = {{"r", TextColor.r}, {"g", TextColor.g}, {"b", TextColor.b}, {"a", TextColor.a}};
  j["SortingOrder"] = SortingOrder;
  j["TextAlignment"] = TextAlignment;
  return j;
}

LoadingScreenTextConfig LoadingScreenTextConfig::GetConfig() {
  LoadingScreenTextConfig config;
  auto asset = engine::Resources::Exists<engine::TextAsset>("loadingScreenTextConfig")
                   ? engine::Resources::Load<engine::TextAsset>("loadingScreenTextConfig")
                   : nullptr;
  if (!asset) {
    engine::Log::Info(config.ToJson().dump());
    return config;
  }
  // With exceptions turned off, text that does not parse gives a discarded value; that is not an
  // object, so it ends in the warning branch below.
  const engine::Json j = engine::Json::parse(asset->text, nullptr, false);
  if (j.is_object()) {
    if (j.contains("Text") && j["Text"].is_string()) config.Text = j["Text"].get<std::string>();
    // An object replaces the whole vector: {"x": 2} gives (2, 0, 0), not the default y of -3.5.
    if (j.contains("Position") && j["Position"].is_object())
      config.Position = {Number(j["Position"], "x", 0), Number(j["Position"], "y", 0), Number(j["Position"], "z", 0)};
    config.FontSize = Number(j, "FontSize", config.FontSize);
    config.Width = Number(j, "Width", config.Width);
    config.Height = Number(j, "Height", config.Height);
    if (j.contains("TextColor") && j["TextColor"].is_object())
      config.TextColor = {Number(j["TextColor"], "r", 0), Number(j["TextColor"], "g", 0), Number(j["TextColor"], "b", 0),
                          Number(j["TextColor"], "a", 0)};
    if (j.contains("SortingOrder") && j["SortingOrder"].is_number_integer()) config.SortingOrder = j["SortingOrder"].get<int>();
    if (j.contains("TextAlignment") && j["TextAlignment"].is_string()) config.TextAlignment = j["TextAlignment"].get<std::string>();
  } else {
    engine::Log::Warning("loadingScreenTextConfig is not a JSON object; using the defaults.");
  }
  // On failure the text is rewritten along with the enum, so that ToJson reports the alignment in
  // use.
  if (!engine::ParseTextAlignment(config.TextAlignment, config.alignment_)) {
    engine::Log::Warning("Invalid TextAlignment value, defaulting to Center");
    config.alignment_ = engine::TextAlignment::Center;
    config.TextAlignment = "Center";
  }
  return config;
}

}  // namespace KivUtils::Interface
