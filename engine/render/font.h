#pragma once
// A font face (TrueType/OpenType) opened at the pixel sizes it is drawn at. Resources: PATH.ttf, PATH.otf,
// or PATH.font, a JSON file naming a face: {"file": "relative/to/this.ttf"} or {"system": "LiberationSans-Regular.ttf"}
// (searched in the system's font folders). Font::Default() is Liberation Sans, which carries ă â î ș ț.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/core/asset.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Font : public Asset {
 public:
  ~Font() override;
  const std::filesystem::path& file() const { return file_; }
  // The face at a pixel size, outline thickness in pixels and TTF style bits; null when it cannot be opened.
  TTF_Font* Face(int pixelSize, int outline = 0, int style = 0);

  // Null (and an error logged) when the file cannot be opened.
  static std::shared_ptr<Font> FromFile(const std::filesystem::path& file);
  // Liberation Sans Regular from the system's fonts; null when it is not installed.
  static std::shared_ptr<Font> Default();
  // A font file in the system's font folders by file name.
  static std::filesystem::path FindSystemFont(const std::string& fileName);

 private:
  std::filesystem::path file_;
  std::map<std::tuple<int, int, int>, TTF_Font*> faces_;
};

template <>
struct AssetTraits<Font> {
  static constexpr const char* folder = "resources";
  static std::vector<std::string> extensions() { return {".ttf", ".otf", ".font"}; }
  static std::shared_ptr<Font> Load(const std::filesystem::path& file);
};

}  // namespace engine
