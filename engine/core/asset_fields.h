#pragma once
// Reading the fields of an asset file (material, shader, atlas, font description) the way scene fields
// are read: each value through its field's codec, so a value of the wrong type or out of range is a
// problem naming the file and the field ("The material file F, field "color": expected a list of
// numbers"), logged, and the field keeps its default. Nothing of the JSON library's own wording reaches
// the log.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/serialization.h"

namespace engine {

class AssetFieldReader final : public LoadContext {
 public:
  // `kind` names the file's kind in messages ("material", "shader", "atlas").
  AssetFieldReader(std::string kind, const std::filesystem::path& file) : kind_(std::move(kind)), file_(file.string()) {}

  // The document, or nothing with the reason logged (unreadable, not JSON, not a JSON object).
  std::optional<Json> ReadObject(const std::filesystem::path& file) {
    std::string error;
    std::optional<Json> j = ReadJsonFile(file, error);
    if (!j) {
      Log::Error("The " + kind_ + " file " + file_ + " " + (error == "cannot be read" ? error : "is not valid JSON (" + error + ")"));
      return std::nullopt;
    }
    if (!j->is_object()) {
      Log::Error("The " + kind_ + " file " + file_ + " is not a JSON object");
      return std::nullopt;
    }
    return j;
  }

  // Reads obj[key] into value when it is there; false (value kept, problem logged) when it cannot.
  template <class T>
  bool Read(const Json& obj, const std::string& key, T& value) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    return ReadValue(*it, key, value);
  }
  template <class T>
  bool ReadValue(const Json& j, const std::string& field, T& value) {
    field_ = field;
    failed_ = false;
    T read = value;
    FieldCodec<T>::Read(j, read, *this);
    if (!failed_) value = std::move(read);
    return !failed_;
  }

  // A problem of the given field found by the caller.
  void ProblemAt(const std::string& field, const std::string& message) {
    field_ = field;
    Problem(message);
  }

  void Problem(const std::string& message) override {
    failed_ = true;
    Log::Error("The " + kind_ + " file " + file_ + ", field \"" + field_ + "\": " + message);
  }
  SceneObject* ResolveObject(const std::string&) override {
    Problem("references are not read here");
    return nullptr;
  }
  Component* ResolveComponent(const std::string&, const ComponentType&) override {
    Problem("references are not read here");
    return nullptr;
  }
  bool checkOnly() const override { return false; }

 private:
  std::string kind_, file_, field_;
  bool failed_ = false;
};

}  // namespace engine
