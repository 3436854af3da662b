#pragma once
// Greys out a sprite (or a canvas image) by a material whose "_EffectAmount" blends the picture towards
// its grey value: 1 fully grey, 0 full colour. Without the shader the picture is faded to alpha 0.75.
#include <memory>

#include "engine/core/registry.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"

namespace KivUtils::Visual {

class KIVGrayscale : public engine::Component {
 public:
  static constexpr const char* SHADER_NAME = "Sprites/KIVGrayScale";
  static constexpr const char* EFFECT_AMOUNT = "_EffectAmount";

  float Intensity() const { return intensity_; }
  // Stores and applies the intensity (clamped to [0, 1] when applied).
  void setIntensity(float value);
  void SetGrayScale() { setIntensity(1); }
  void SetColored() { setIntensity(0); }
  // The renderer's own copy of the shared material; null without the shader or a sprite renderer.
  engine::Material* appliedMaterial() const { return material_.get(); }

  // The material made on first use from the shader and shared by every sprite marker of the run;
  // null when the shader does not exist.
  static std::shared_ptr<engine::Material> SharedMaterial();

  void Awake() override;
  void Update() override;
  static void Describe(engine::Fields<KIVGrayscale>& f);

 private:
  void Apply();
  float intensity_ = 1;
  float applied_ = -1;
  engine::Ref<engine::SpriteRenderer> renderer_;
  std::shared_ptr<engine::Material> material_;
};
ENGINE_COMPONENT(KIVGrayscale, engine::Component)

class KIVGrayScaleUI : public engine::Component {
 public:
  float Intensity() const { return intensity_; }
  void setIntensity(float value);
  void SetGrayScale() { setIntensity(1); }
  void SetColored() { setIntensity(0); }
  engine::Material* appliedMaterial() const { return material_.get(); }
  // Its own shared material, apart from the sprites' one.
  static std::shared_ptr<engine::Material> SharedMaterial();

  void Awake() override;
  void Update() override;
  static void Describe(engine::Fields<KIVGrayScaleUI>& f);

 private:
  void Apply();
  float intensity_ = 1;
  float applied_ = -1;
  engine::Ref<engine::ui::Graphic> image_;
  std::shared_ptr<engine::Material> material_;
};
ENGINE_COMPONENT(KIVGrayScaleUI, engine::Component)

}  // namespace KivUtils::Visual
