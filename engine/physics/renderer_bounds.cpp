#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"

namespace engine::physics_detail {

// The rectangle the object's sprite covers in its own local units (a flip mirrors the picture inside it).
std::optional<Rect> RendererLocalBounds(SceneObject& o) {
  auto* sr = o.GetComponent<SpriteRenderer>();
  if (!sr || !sr->sprite) return std::nullopt;
  const Rect r = sr->localBounds();
  if (r.width <= 0 && r.height <= 0) return std::nullopt;
  return r;
}

}  // namespace engine::physics_detail
