#pragma once
// Builds a grid layout from a cell template: rows "row" + r under this object, cells "cell_r_c" in
// them, spaced by the template's box collider; then adds a GridRep here and removes itself.
#include <cstdint>
#include <memory>

#include "engine/core/prefab.h"
#include "engine/core/registry.h"

namespace KivUtils::GameUtil {

class GridConstrucor : public engine::Component {
 public:
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  // The cell; it must carry a BoxCollider2D, whose size spaces the cells.
  std::shared_ptr<engine::Prefab> cellTemplate;
  float cellWidth = 0;
  float cellHeigth = 0;

  // Tried each frame until it has run (a script may fill the settings after the scene is built).
  void Update() override { Build(); }
  // Builds when rows, cols and the template are set; true once built (the component goes at the end of the frame).
  bool Build();

  static void Describe(engine::Fields<GridConstrucor>& f) {
    f.Field("rows", &GridConstrucor::rows).Field("cols", &GridConstrucor::cols).Field("cellTemplate", &GridConstrucor::cellTemplate);
  }

 private:
  bool refused_ = false;
  bool built_ = false;
};
ENGINE_COMPONENT(GridConstrucor, engine::Component)

}  // namespace KivUtils::GameUtil
