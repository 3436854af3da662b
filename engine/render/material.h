#pragma once
// Shaders and materials. SDL's renderer has no programmable shaders, so a shader here names one of the
// engine's built-in effects: "Sprites/Default" (none) and "Sprites/Grayscale" (a blend toward the grey
// version by the float "amount"). Content declares more names in resources/Shaders/NAME.shader, e.g.
//   {"effect": "grayscale", "amountProperty": "_EffectAmount"}
// Materials are resources/PATH.material: {"shader": "Sprites/Grayscale", "floats": {"amount": 1}, "color": [1,1,1,1]}.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/asset.h"
#include "engine/core/math.h"

namespace engine {

class Shader {
 public:
  enum class Effect { None, Grayscale };
  std::string name;
  Effect effect = Effect::None;
  // The float parameter that drives the effect.
  std::string amountProperty;
  // Default values of parameters.
  std::map<std::string, float, std::less<>> defaults;

  // A built-in shader or one declared by the content; null when there is none of that name.
  static const Shader* Find(const std::string& name);
};

class Material : public Asset {
 public:
  explicit Material(const Shader* shader = nullptr);
  const Shader* shader() const { return shader_; }
  void SetShader(const Shader* s) { shader_ = s; }

  Color color = Color::White();

  void SetFloat(std::string_view property, float value);
  // The value set, else the shader's default, else 0.
  float GetFloat(std::string_view property) const;
  bool HasProperty(std::string_view property) const;

  // How strongly the shader's effect applies, 0..1 (0 when the shader has no effect).
  float effectAmount() const;

  static std::shared_ptr<Material> Create(const Shader* shader);
  // A copy with the same shader, colour and values.
  std::shared_ptr<Material> Clone() const;

 private:
  const Shader* shader_ = nullptr;
  std::map<std::string, float, std::less<>> floats_;
};

template <>
struct AssetTraits<Material> {
  static constexpr const char* folder = "resources";
  static std::vector<std::string> extensions() { return {".material"}; }
  static std::shared_ptr<Material> Load(const std::filesystem::path& file);
};

}  // namespace engine
