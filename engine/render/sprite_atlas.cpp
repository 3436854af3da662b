/*
 * Loads a named set of sprites from JSON and hands out copies of them. The loader reads the shared
 * sheet first, then adds entries one by one, each either a path to a separate picture or a
 * rectangle cut from the sheet.
 */
#include "engine/render/sprite_atlas.h"

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/serialization.h"

namespace engine {

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
  auto it = sprites_.find(name);
  if (it == sprites_.end() || !it->second) return nullptr;
  // The copy shares the texture but has its own rect, pivot and scale, so changing those leaves
  // the atlas entry as it was.
  auto copy = std::make_shared<Sprite>(*it->second);
  copy->name = name + "(Clone)";
  return copy;
}

std::vector<std::string> SpriteAtlas::names() const {
  std::vector<std::string> out;
  for (const auto& [n, _] : sprites_) out.push_back(n);
  return out;
}

std::shared_ptr<SpriteAtlas> AssetTraits<SpriteAtlas>::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  // With exceptions off, malformed input yields a discarded value, which fails the object test
  // below and ends in the same error.
  Json j = Json::parse(in, nullptr, false);
  if (!j.is_object() || !j.contains("sprites") || !j["sprites"].is_object()) {
    Log::Error("The atlas " + file.string() + " needs a \"sprites\" object");
    return nullptr;
  }
  auto atlas = std::make_shared<SpriteAtlas>();
  std::shared_ptr<Texture> sheet;
  if (j.contains("texture") && j["texture"].is_string()) {
    sheet = Resources::Load<Texture>(j["texture"].get<std::string>());
    // A sheet that is named but does not load fails the whole atlas, while a bad entry further
    // down is merely skipped.
    if (!sheet) return nullptr;
  }
  const float ppu = j.value("pixelsPerUnit", 100.0f);
  for (const auto& [name, v] : j["sprites"].items()) {
    // Caught per entry, so that a wrongly typed number costs one sprite and not the atlas.
    try {
      if (v.is_string()) {
        if (auto s = Resources::Load<Sprite>(v.get<std::string>())) atlas->Add(name, s);
        continue;
      }
      if (!sheet || !v.is_object() || !v.contains("rect") || !v["rect"].is_array() || v["rect"].size() != 4) {
        Log::Warning("The atlas " + file.string() + ": sprite \"" + name + "\" needs a rect on the atlas texture");
        continue;
      }
      const auto& r = v["rect"];
      Vec2 pivot{0.5f, 0.5f};
      if (v.contains("pivot") && v["pivot"].is_array() && v["pivot"].size() == 2)
        pivot = {v["pivot"][0].get<float>(), v["pivot"][1].get<float>()};
      // An entry's own pixelsPerUnit wins over the atlas-wide one.
      atlas->Add(name, Sprite::Create(sheet, {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()},
                                      pivot, v.value("pixelsPerUnit", ppu)));
    } catch (const std::exception& e) {
      Log::Warning("The atlas " + file.string() + ": sprite \"" + name + "\": " + e.what());
    }
  }
  return atlas;
}

}  // namespace engine
