/*
 * Builds named sprites from an atlas's JSON file and hands out copies of them. The optional sheet
 * texture is loaded before the entries, because those given as a rectangle are cut from it; those
 * given as a string load a sprite of their own. An unreadable file, a missing "sprites" object or
 * a sheet that fails to load gives null, while a bad entry is skipped and the rest still load.
 */
#include "engine/render/sprite_atlas.h"

#include <fstream>
#include <optional>

#include "engine/core/asset_fields.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/serialization.h"

namespace engine {

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
  auto it = sprites_.find(name);
  if (it == sprites_.end() || !it->second) return nullptr;
  // A shallow copy: renaming it or changing its rect leaves the stored sprite alone, but both
  // share one texture.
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
  AssetFieldReader reader("atlas", file);
  const std::optional<Json> j = reader.ReadObject(file);
  if (!j) return nullptr;
  if (!j->contains("sprites") || !(*j)["sprites"].is_object()) {
    Log::Error("The atlas " + file.string() + " needs a \"sprites\" object");
    return nullptr;
  }
  auto atlas = std::make_shared<SpriteAtlas>();
  std::shared_ptr<Texture> sheet;
  std::string texture;
  // With no texture named, sheet stays null and loading goes on, since string entries need none.
  if (reader.Read(*j, "texture", texture) && !texture.empty()) {
    sheet = Resources::Load<Texture>(texture);
    if (!sheet) return nullptr;
  }
  float ppu = 100;
  reader.Read(*j, "pixelsPerUnit", ppu);
  for (const auto& [name, v] : (*j)["sprites"].items()) {
    const std::string field = "sprites." + name;
    if (v.is_string()) {
      if (auto s = Resources::Load<Sprite>(v.get<std::string>())) atlas->Add(name, s);
      continue;
    }
    if (!sheet || !v.is_object() || !v.contains("rect")) {
      Log::Warning("The atlas " + file.string() + ": sprite \"" + name + "\" needs a rect on the atlas texture");
      continue;
    }
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};
    // An entry's own value overrides the atlas's: a rect 200 pixels wide spans 2 units at 100, 4
    // at 50.
    float spritePpu = ppu;
    if (!reader.ReadValue(v["rect"], field + ".rect", rect)) continue;
    reader.Read(v, "pivot", pivot);
    reader.Read(v, "pixelsPerUnit", spritePpu);
    try {
      atlas->Add(name, Sprite::Create(sheet, rect, pivot, spritePpu));
    } catch (const std::exception& e) {
      // A rectangle outside the sheet, a pixel size of 0: the sprite's own problem.
      Log::Warning("The atlas " + file.string() + ": sprite \"" + name + "\": " + e.what());
    }
  }
  return atlas;
}

}  // namespace engine
