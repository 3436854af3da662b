/*
 * Drives the strength of a grayscale shader, for sprites in one component and for UI images in the
 * other. Each component clones a cached base material in Awake, puts the clone on its renderer or
 * image, and writes the intensity to it. Intensity set before Awake is only stored, and Awake
 * applies it. Without the shader, both fall back to an alpha of 0.75 and have no material to write
 * to.
 */
#include "framework/visual/kiv_grayscale.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/singletons.h"

namespace KivUtils::Visual {

namespace {
struct Shared {
  std::shared_ptr<engine::Material> sprites, ui;
};
Shared& shared() {
  static Shared s;
  // Registered on the first call, before a material can be cached. The callback releases the
  // cached base materials, while clones already handed out live on with their owners.
  static const bool registered = [] {
    engine::Singletons::Register("KivUtils.KIVGrayscale", [] { s = Shared{}; });
    return true;
  }();
  (void)registered;
  return s;
}
std::shared_ptr<engine::Material> MakeOnce(std::shared_ptr<engine::Material>& slot) {
  // A failed shader lookup leaves the slot empty, so the next call searches again.
  if (!slot)
    if (const engine::Shader* shader = engine::Shader::Find(KIVGrayscale::SHADER_NAME)) slot = engine::Material::Create(shader);
  return slot;
}
}  // namespace

std::shared_ptr<engine::Material> KIVGrayscale::SharedMaterial() { return MakeOnce(shared().sprites); }
std::shared_ptr<engine::Material> KIVGrayScaleUI::SharedMaterial() { return MakeOnce(shared().ui); }

void KIVGrayscale::Describe(engine::Fields<KIVGrayscale>& f) {
  f.Property("Intensity", &KIVGrayscale::Intensity, &KIVGrayscale::setIntensity)
      .Method("SetGrayScale", &KIVGrayscale::SetGrayScale)
      .Method("SetColored", &KIVGrayscale::SetColored);
}

void KIVGrayscale::Awake() {
  auto shared = SharedMaterial();
  renderer_ = engine::Ref<engine::SpriteRenderer>(sceneObject().GetComponent<engine::SpriteRenderer>());
  // Leaves material_ null, which turns every later Apply into a no-op.
  if (!renderer_) {
    engine::Log::Warning("KIVGrayscale is attached to " + sceneObject().name() + ", which has no SpriteRenderer!");
    return;
  }
  if (!shared) {
    engine::Log::Warning("Could not load KIVGrayScale shader!!!!");
    renderer_->SetAlpha(0.75f);
    return;
  }
  // Each sprite gets its own copy, so that one marker's intensity does not change every other sprite.
  material_ = shared->Clone();
  renderer_->SetMaterial(material_);
  Apply();
}

void KIVGrayscale::setIntensity(float value) {
  intensity_ = value;
  Apply();
}

void KIVGrayscale::Apply() {
  if (!material_) return;
  material_->SetFloat(EFFECT_AMOUNT, std::clamp(intensity_, 0.0f, 1.0f));
  // Stores the raw value, not the clamped one. An intensity of 1.5 is sent as 1 and remembered as
  // 1.5; remembering 1 would make Update send it again every frame.
  applied_ = intensity_;
}

void KIVGrayscale::Update() {
  // Picks up an intensity_ that was changed without going through the setter.
  if (intensity_ != applied_) Apply();
}

void KIVGrayScaleUI::Describe(engine::Fields<KIVGrayScaleUI>& f) {
  f.Property("Intensity", &KIVGrayScaleUI::Intensity, &KIVGrayScaleUI::setIntensity)
      .Method("SetGrayScale", &KIVGrayScaleUI::SetGrayScale)
      .Method("SetColored", &KIVGrayScaleUI::SetColored);
}

void KIVGrayScaleUI::Awake() {
  auto shared = SharedMaterial();
  // Looks for an Image but holds it as a Graphic, which is enough for the colour and material used
  // below.
  image_ = engine::Ref<engine::ui::Graphic>(sceneObject().GetComponent<engine::ui::Image>());
  if (!image_) {
    engine::Log::Warning("KIVGrayScaleUI is attached to " + sceneObject().name() + ", which has no Image!");
    return;
  }
  if (!shared) {
    engine::Log::Warning("Could not load KIVGrayScale shader!!!!");
    image_->color.a = 0.75f;
    return;
  }
  // A clone per image keeps one image's intensity from changing the others.
  material_ = shared->Clone();
  image_->material = material_;
  Apply();
}

void KIVGrayScaleUI::setIntensity(float value) {
  intensity_ = value;
  Apply();
}

void KIVGrayScaleUI::Apply() {
  if (!material_) return;
  // Uses the sprite component's parameter name, as both materials come from the same shader.
  material_->SetFloat(KIVGrayscale::EFFECT_AMOUNT, std::clamp(intensity_, 0.0f, 1.0f));
  applied_ = intensity_;
}

void KIVGrayScaleUI::Update() {
  if (intensity_ != applied_) Apply();
}

}  // namespace KivUtils::Visual
