/*
 * Lays out a grid of cloned cells under the component's object, once. Build takes the cell size
 * from the template, creates the rows with their cells, and only then adds the GridRep, whose
 * Awake reads those children into its own table.
 */
#include "framework/gameutil/grid_construcor.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "framework/gameutil/grid_rep.h"

namespace KivUtils::GameUtil {

bool GridConstrucor::Build() {
  // Missing settings only postpone the build, as Update calls again next frame; built_ and
  // refused_ end it for good.
  if (built_ || refused_ || rows <= 0 || cols <= 0 || !cellTemplate) return false;
  const std::optional<std::optional<engine::Vec2>> size = engine::ReadTemplate(*cellTemplate, [](engine::SceneObject& root) {
    std::optional<engine::Vec2> s;
    if (auto* box = root.GetComponent<engine::BoxCollider2D>()) {
      const engine::Vec3 scale = root.transform().localScale();
      s = engine::Vec2{box->size().x * scale.x, box->size().y * scale.y};
    }
    return s;
  });
  if (!size || !*size) {
    // Told once; the settings are not tried again.
    engine::Log::Error("GridConstrucor: the cell template of " + sceneObject().name() + " has no BoxCollider2D!");
    refused_ = true;
    return false;
  }
  cellWidth = (*size)->x;
  cellHeigth = (*size)->y;
  engine::Transform& self = sceneObject().transform();
  for (std::int32_t r = 0; r < rows; ++r) {
    engine::SceneObject* row = engine::SceneObject::Create("row" + std::to_string(r));
    row->transform().SetParent(&self, false);
    // Rows go down, columns go right: with cells 2 wide and 1.5 high, cell_2_3 sits at x 6 in a
    // row at y -3.
    row->transform().SetLocalPosition({0, -cellHeigth * static_cast<float>(r), 0});
    for (std::int32_t c = 0; c < cols; ++c) {
      engine::SceneObject* cell = engine::Instantiate(*cellTemplate, &row->transform());
      cell->SetName("cell_" + std::to_string(r) + "_" + std::to_string(c));
      cell->transform().SetLocalPosition({cellWidth * static_cast<float>(c), 0, 0});
    }
  }
  sceneObject().AddComponent<GridRep>();
  // Stops another call from building twice before the component is gone.
  built_ = true;
  engine::Destroy(this);
  return true;
}

}  // namespace KivUtils::GameUtil
