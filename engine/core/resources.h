#pragma once
// Assets by resource path (no extension), from the content's resources folder and its overlays.
// A missing asset is none and a warning, never an exception. Loaded assets are shared and kept until
// the scene changes or they are unloaded.
#include <any>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/asset.h"
#include "engine/core/serialization.h"

namespace engine {

class Resources {
 public:
  template <AssetType T>
  static std::shared_ptr<T> Load(std::string_view path) {
    const std::string key(path);
    if (auto cached = FromCache(typeid(T), key)) return std::any_cast<std::shared_ptr<T>>(*cached);
    auto file = Find(AssetTraits<T>::folder, key, AssetTraits<T>::extensions());
    if (!file) {
      MissingWarning(key);
      return nullptr;
    }
    std::shared_ptr<T> asset = AssetTraits<T>::Load(*file);
    if (!asset) return nullptr;
    asset->name = file->stem().string();
    asset->resourcePath = key;
    ToCache(typeid(T), key, std::any(asset), asset.get());
    return asset;
  }
  template <AssetType T>
  static bool Exists(std::string_view path) {
    return Find(AssetTraits<T>::folder, std::string(path), AssetTraits<T>::extensions()).has_value();
  }
  // The file a resource path names, trying the extensions in turn in each content root.
  static std::optional<std::filesystem::path> Find(const char* folder, const std::string& path,
                                                   const std::vector<std::string>& extensions);
  // Whether a resource path may name a file: relative, no ".." component, no backslash, no drive colon,
  // no NUL or other control character. Paths come from content and metadata files; a refused one is
  // found nowhere, so it reads no file outside the resources.
  static bool IsSafePath(std::string_view path);
  // Forgets one loaded asset (holders keep their copy).
  static void UnloadAsset(const Asset* asset);
  // Forgets every loaded asset (at scene changes).
  static void UnloadUnused();

 private:
  static std::optional<std::any> FromCache(std::type_index t, const std::string& key);
  static void ToCache(std::type_index t, const std::string& key, std::any value, const Asset* raw);
  static void MissingWarning(const std::string& key);
};

// Asset fields in scene files: a resource path.
template <class A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<AssetType<A>>> {
  static void Read(const Json& j, std::shared_ptr<A>& v, LoadContext& ctx) {
    v.reset();
    if (j.is_null()) return;
    if (!j.is_string()) {
      ctx.Problem("expected a resource path");
      return;
    }
    const std::string path = j.get<std::string>();
    if (ctx.typesOnly()) return;
    if (ctx.checkOnly()) {
      // Opened the way a run opens it (and let go at once): a file that is there but cannot be read
      // fails here, not in the run.
      const auto file = Resources::Find(AssetTraits<A>::folder, path, AssetTraits<A>::extensions());
      if (!file) ctx.Problem("missing resource \"" + path + "\"");
      else if (!AssetTraits<A>::Load(*file)) ctx.Problem("resource \"" + path + "\" cannot be read");
      return;
    }
    v = Resources::Load<A>(path);
    if (!v) ctx.Problem("missing resource \"" + path + "\"");
  }
  static void Clone(const std::shared_ptr<A>& s, std::shared_ptr<A>& d, CloneContext&) { d = s; }
};

}  // namespace engine
