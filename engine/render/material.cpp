/*
 * Keeps one table of shaders by name and the materials that point into it. Shader::Find fills the
 * table on demand, first with the built-in effects and then with shader files from the content,
 * and hands out bare pointers that materials store without owning. A material holds only the
 * values set on it and falls back to its shader's defaults when read, so effectAmount works from
 * both. A reset empties the table but keeps the Shader objects alive for those pointers.
 */
#include "engine/render/material.h"

#include <fstream>
#include <mutex>
#include <optional>

#include "engine/core/asset_fields.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/serialization.h"
#include "engine/core/singletons.h"

namespace engine {
namespace {

// Guards the shader table and the retired list. Find holds it while it reads a file too, so two
// threads asking for the same new name end up with one Shader.
std::mutex g_shaderLock;
std::map<std::string, std::unique_ptr<Shader>, std::less<>>& Shaders() {
  static std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
  return shaders;
}

// The caller holds g_shaderLock. Grayscale defaults to an amount of 1, so a material that sets
// nothing is fully grey.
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
// Registers the reset during static initialisation. The pointers are moved to the retired list
// before the clear, because clearing first would destroy shaders that materials still use.
const bool kRegistered = [] {
  Singletons::Register("engine.Shaders", [] {
    std::lock_guard g(g_shaderLock);
    for (auto& [_, s] : Shaders()) Retired().push_back(std::move(s));
    Shaders().clear();
  });
  return true;
}();

}  // namespace

// An empty table means a first call or one after a reset, so the built-ins go in before the lookup
// and win over a content file of the same name. Failed lookups are not remembered: the next call
// searches the files again.
const Shader* Shader::Find(const std::string& name) {
  std::lock_guard g(g_shaderLock);
  auto& m = Shaders();
  if (m.empty()) AddBuiltIns();
  if (auto it = m.find(name); it != m.end()) return it->second.get();
  auto file = Resources::Find("resources", "Shaders/" + name, {".shader"});
  if (!file) return nullptr;
  AssetFieldReader reader("shader", *file);
  const std::optional<Json> j = reader.ReadObject(*file);
  if (!j) return nullptr;
  auto s = std::make_unique<Shader>();
  s->name = name;
  std::string effect = "none";
  reader.Read(*j, "effect", effect);
  if (effect == "grayscale") s->effect = Effect::Grayscale;
  else if (effect != "none") Log::Warning("Unknown shader effect \"" + effect + "\" in " + file->string());
  reader.Read(*j, "amountProperty", s->amountProperty);
  if (auto d = j->find("defaults"); d != j->end()) {
    if (!d->is_object()) {
      reader.ProblemAt("defaults", "expected an object of numbers");
    } else {
      for (const auto& [k, v] : d->items()) {
        float f = 0;
        // A value that cannot be read is left out, and the other defaults still load.
        if (reader.ReadValue(v, "defaults." + k, f)) s->defaults[k] = f;
      }
    }
  }
  const Shader* raw = s.get();
  m[name] = std::move(s);
  return raw;
}

Material::Material(const Shader* shader) : shader_(shader) {}

std::shared_ptr<Material> Material::Create(const Shader* shader) { return std::make_shared<Material>(shader); }

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(shader_);
  m->color = color;
  m->floats_ = floats_;
  m->name = name;
  return m;
}

// The table compares string views directly, so a string is built only when a property is set for
// the first time.
void Material::SetFloat(std::string_view property, float value) {
  auto it = floats_.find(property);
  if (it != floats_.end()) it->second = value;
  else floats_.emplace(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
  if (auto it = floats_.find(property); it != floats_.end()) return it->second;
  if (shader_)
    if (auto it = shader_->defaults.find(property); it != shader_->defaults.end()) return it->second;
  return 0;
}

// The property driving the effect counts even when neither the material nor the defaults give it a
// value.
bool Material::HasProperty(std::string_view property) const {
  if (floats_.count(property)) return true;
  if (!shader_) return false;
  return shader_->defaults.count(property) || shader_->amountProperty == property;
}

// With Sprites/Grayscale and nothing set this gives the default 1; after SetFloat("amount", 0.25)
// it gives 0.25, and a set value of 3 is clamped to 1.
float Material::effectAmount() const {
  if (!shader_ || shader_->effect == Shader::Effect::None) return 0;
  return mathf::Clamp01(GetFloat(shader_->amountProperty));
}

std::shared_ptr<Material> AssetTraits<Material>::Load(const std::filesystem::path& file) {
  AssetFieldReader reader("material", file);
  const std::optional<Json> j = reader.ReadObject(file);
  if (!j) return nullptr;
  std::string shaderName = "Sprites/Default";
  reader.Read(*j, "shader", shaderName);
  const Shader* shader = Shader::Find(shaderName);
  // An unknown shader does not fail the load: the material is made with a null shader, and its
  // effect amount is then 0.
  if (!shader) Log::Warning("Material " + file.string() + ": no shader \"" + shaderName + "\"");
  auto m = std::make_shared<Material>(shader);
  if (auto fl = j->find("floats"); fl != j->end()) {
    if (!fl->is_object()) {
      reader.ProblemAt("floats", "expected an object of numbers");
    } else {
      for (const auto& [k, v] : fl->items()) {
        float f = 0;
        if (reader.ReadValue(v, "floats." + k, f)) m->SetFloat(k, f);
      }
    }
  }
  reader.Read(*j, "color", m->color);
  return m;
}

}  // namespace engine
