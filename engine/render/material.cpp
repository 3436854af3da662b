/*
 * Keeps the table of shaders by name and the materials that refer to them. Shader::Find fills the
 * table on demand, first with the built-ins and then from content files, and hands out raw
 * pointers that materials store without owning. A material holds only its own float values and
 * falls back to its shader's defaults, so the shader must outlive it; that is why a reset retires
 * shaders instead of freeing them.
 */
#include "engine/render/material.h"

#include <fstream>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/serialization.h"
#include "engine/core/singletons.h"

namespace engine {
namespace {

// Guards both the shader table and the retired list.
std::mutex g_shaderLock;
std::map<std::string, std::unique_ptr<Shader>, std::less<>>& Shaders() {
  static std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
  return shaders;
}

// Runs with g_shaderLock already held by Shader::Find, so it must not take the lock itself.
void AddBuiltIns() {
  auto& m = Shaders();
  auto def = std::make_unique<Shader>();
  def->name = "Sprites/Default";
  m[def->name] = std::move(def);
  auto grey = std::make_unique<Shader>();
  grey->name = "Sprites/Grayscale";
  grey->effect = Shader::Effect::Grayscale;
  grey->amountProperty = "amount";
  grey->defaults["amount"] = 1;
  m[grey->name] = std::move(grey);
}

// Content shaders are looked up again in each run (tests switch content folders). Shaders are never
// freed: materials made earlier may still point at them.
std::vector<std::unique_ptr<Shader>>& Retired() {
  static std::vector<std::unique_ptr<Shader>> retired;
  return retired;
}
const bool kRegistered = [] {
  Singletons::Register("engine.Shaders", [] {
    std::lock_guard g(g_shaderLock);
    // Moving the unique_ptr leaves the Shader at the same address, so pointers held by materials
    // stay good. The table is then cleared, and the next Find sees it empty and makes new
    // built-ins.
    for (auto& [_, s] : Shaders()) Retired().push_back(std::move(s));
    Shaders().clear();
  });
  return true;
}();

}  // namespace

// Built-in names are found before any content file of the same name is looked for. Failures are
// not stored, so a missing or malformed shader is searched for again on the next call.
const Shader* Shader::Find(const std::string& name) {
  std::lock_guard g(g_shaderLock);
  auto& m = Shaders();
  if (m.empty()) AddBuiltIns();
  if (auto it = m.find(name); it != m.end()) return it->second.get();
  auto file = Resources::Find("resources", "Shaders/" + name, {".shader"});
  if (!file) return nullptr;
  std::ifstream in(*file);
  Json j = Json::parse(in, nullptr, false);
  if (!j.is_object()) {
    Log::Error("The shader file " + file->string() + " is not a JSON object");
    return nullptr;
  }
  auto s = std::make_unique<Shader>();
  s->name = name;
  const std::string effect = j.value("effect", std::string("none"));
  // An unknown effect only warns: the shader is still made and stored, with its effect left at the
  // default.
  if (effect == "grayscale") s->effect = Effect::Grayscale;
  else if (effect != "none") Log::Warning("Unknown shader effect \"" + effect + "\" in " + file->string());
  s->amountProperty = j.value("amountProperty", std::string("amount"));
  if (j.contains("defaults") && j["defaults"].is_object())
    for (const auto& [k, v] : j["defaults"].items())
      if (v.is_number()) s->defaults[k] = v.get<float>();
  const Shader* raw = s.get();
  m[name] = std::move(s);
  return raw;
}

Material::Material(const Shader* shader) : shader_(shader) {}

std::shared_ptr<Material> Material::Create(const Shader* shader) { return std::make_shared<Material>(shader); }

// The copy shares the shader but gets its own float values, so later SetFloat calls on either one
// do not reach the other.
std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(shader_);
  m->color = color;
  m->floats_ = floats_;
  m->name = name;
  return m;
}

void Material::SetFloat(std::string_view property, float value) {
  auto it = floats_.find(property);
  if (it != floats_.end()) it->second = value;
  else floats_.emplace(std::string(property), value);
}

// The material's own value comes first, then the shader's default, then 0.
float Material::GetFloat(std::string_view property) const {
  if (auto it = floats_.find(property); it != floats_.end()) return it->second;
  if (shader_)
    if (auto it = shader_->defaults.find(property); it != shader_->defaults.end()) return it->second;
  return 0;
}

// The shader's amount property counts even when nothing gives it a value; GetFloat then returns 0
// for it.
bool Material::HasProperty(std::string_view property) const {
  if (floats_.count(property)) return true;
  if (!shader_) return false;
  return shader_->defaults.count(property) || shader_->amountProperty == property;
}

float Material::effectAmount() const {
  if (!shader_ || shader_->effect == Shader::Effect::None) return 0;
  // Clamped on reading, so a stored 1.5 gives 1 here while GetFloat still returns 1.5.
  return mathf::Clamp01(GetFloat(shader_->amountProperty));
}

// An unknown shader name does not fail the load: the material is made with a null shader, keeps
// its colour and floats, and reports an effect amount of 0.
std::shared_ptr<Material> AssetTraits<Material>::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  Json j = Json::parse(in, nullptr, false);
  if (!j.is_object()) {
    Log::Error("The material file " + file.string() + " is not a JSON object");
    return nullptr;
  }
  const std::string shaderName = j.value("shader", std::string("Sprites/Default"));
  const Shader* shader = Shader::Find(shaderName);
  if (!shader) Log::Warning("Material " + file.string() + ": no shader \"" + shaderName + "\"");
  auto m = std::make_shared<Material>(shader);
  if (j.contains("floats") && j["floats"].is_object())
    for (const auto& [k, v] : j["floats"].items())
      if (v.is_number()) m->SetFloat(k, v.get<float>());
  if (j.contains("color") && j["color"].is_array() && j["color"].size() >= 3) {
    const auto& c = j["color"];
    // Alpha is optional: [1, 0.5, 0] loads as opaque with alpha 1. Arrays shorter than three leave
    // the default colour, and entries past the fourth are ignored.
    m->color = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() > 3 ? c[3].get<float>() : 1.f};
  }
  return m;
}

}  // namespace engine
