#pragma once
// The grid sample: a 5 x 5 grid built by GridConstrucor; a tapped cell lights with its neighbours
// (with the diagonals when the switch is on); "Aleator" lights a random cell.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/render/text_mesh.h"
#include "framework/gameutil/grid_point.h"
#include "framework/gameutil/grid_rep.h"

class SampleGrid : public engine::Component {
 public:
  // The object that holds the GridConstrucor (and then the GridRep).
  engine::Ref<engine::SceneObject> board;
  engine::Ref<engine::SceneObject> diagonalSwitch;
  engine::Ref<engine::TextMesh> diagonalLabel;
  engine::Ref<engine::SceneObject> randomButton;
  engine::Color lit{1.0f, 0.8f, 0.2f, 1};
  engine::Color neighbour{0.55f, 0.85f, 1.0f, 1};
  engine::Color plain{1, 1, 1, 1};

  bool includeDiagonal = false;

  void Update() override;
  void Light(KivUtils::GameUtil::GridPoint at);
  // The cells lit last: the one tapped or drawn first, then its neighbours.
  const std::vector<KivUtils::GameUtil::GridPoint>& litCells() const { return lit_; }
  KivUtils::GameUtil::GridRep* grid() const;

  static void Describe(engine::Fields<SampleGrid>& f) {
    f.Field("board", &SampleGrid::board)
        .Field("diagonalSwitch", &SampleGrid::diagonalSwitch)
        .Field("diagonalLabel", &SampleGrid::diagonalLabel)
        .Field("randomButton", &SampleGrid::randomButton);
  }

 private:
  void Wire(KivUtils::GameUtil::GridRep& g);
  bool wired_ = false;
  std::vector<KivUtils::GameUtil::GridPoint> lit_;
};
ENGINE_COMPONENT(SampleGrid, engine::Component)
