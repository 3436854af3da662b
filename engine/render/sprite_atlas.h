#pragma once
// A set of sprites by name: resources/PATH.atlas, JSON, either cut from one texture
//   {"texture": "Pictures/sheet", "pixelsPerUnit": 100,
//    "sprites": {"cat": {"rect": [0, 0, 128, 128], "pivot": [0.5, 0.5]}, ...}}
// or gathering separate pictures {"sprites": {"cat": "Pictures/cat", ...}}.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteAtlas : public Asset {
 public:
  // A new sprite (a copy the caller owns and drops when done), or null when the atlas has no such name.
  std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
  std::vector<std::string> names() const;
  int spriteCount() const { return static_cast<int>(sprites_.size()); }
  void Add(const std::string& name, std::shared_ptr<Sprite> sprite) { sprites_[name] = std::move(sprite); }

 private:
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

template <>
struct AssetTraits<SpriteAtlas> {
  static constexpr const char* folder = "resources";
  static std::vector<std::string> extensions() { return {".atlas"}; }
  static std::shared_ptr<SpriteAtlas> Load(const std::filesystem::path& file);
};

}  // namespace engine
