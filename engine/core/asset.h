#pragma once
// Base of loadable assets, and the text asset.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  // The file's base name, as clip and sprite names are compared with object names.
  std::string name;
  // The resource path it was loaded by (empty for assets made at run time).
  std::string resourcePath;
};

// How a type of asset is found and read. Specialise for each asset type:
//   static constexpr const char* folder = "resources";   // below each content root
//   static std::vector<std::string> extensions();        // tried in turn
//   static std::shared_ptr<T> Load(const std::filesystem::path& file);
template <class T>
struct AssetTraits;

template <class T>
concept AssetType = std::is_base_of_v<Asset, T> && requires { AssetTraits<T>::extensions(); };

class TextAsset : public Asset {
 public:
  std::string text;
};

template <>
struct AssetTraits<TextAsset> {
  static constexpr const char* folder = "resources";
  static std::vector<std::string> extensions() { return {".json", ".txt", ".bytes"}; }
  static std::shared_ptr<TextAsset> Load(const std::filesystem::path& file);
};

}  // namespace engine
