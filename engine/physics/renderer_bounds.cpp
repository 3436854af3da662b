#include "engine/physics/collider2d.h"

namespace engine::physics_detail {

// The rendering module is not part of the engine yet: no object has sprite bounds to fit.
std::optional<Rect> RendererLocalBounds(SceneObject&) { return std::nullopt; }

}  // namespace engine::physics_detail
