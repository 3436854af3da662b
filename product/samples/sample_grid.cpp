/*
 * Wires pointer clicks to a grid and colours the chosen cell and its neighbours. Update waits for
 * the GridRep, Wire attaches the listeners once, and the clicks end in Light, which rewrites lit_.
 * The first entry of lit_ is the chosen cell, which lets the diagonal switch redraw the same
 * choice under the new setting.
 */
#include "product/samples/sample_grid.h"

#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "framework/input/mouse_events.h"

using KivUtils::Events::MouseEventType;
using KivUtils::GameUtil::GridPoint;
using KivUtils::GameUtil::GridRep;

GridRep* SampleGrid::grid() const { return board ? board->GetComponent<GridRep>() : nullptr; }

void SampleGrid::Update() {
  // The grid exists once its constructor has run.
  if (wired_) return;
  if (GridRep* g = grid()) Wire(*g);
}

void SampleGrid::Wire(GridRep& g) {
  // Set first and not reset here, so Update stops looking for the grid and the listeners are not
  // added twice.
  wired_ = true;
  for (engine::SceneObject* cell : g.cells())
    KivUtils::Events::ListenToPointer(*this, cell, [this](engine::SceneObject* target, MouseEventType t) {
      if (t != MouseEventType::CLICK) return;
      if (GridRep* gr = grid()) Light(gr->getPositionOfDirectChild(target));
    });
  KivUtils::Events::ListenToPointer(*this, diagonalSwitch.get(), [this](engine::SceneObject*, MouseEventType t) {
    if (t != MouseEventType::CLICK) return;
    includeDiagonal = !includeDiagonal;
    if (diagonalLabel) diagonalLabel->text = includeDiagonal ? "Cu diagonale" : "Fără diagonale";
    if (!lit_.empty()) Light(lit_.front());
  });
  KivUtils::Events::ListenToPointer(*this, randomButton.get(), [this](engine::SceneObject*, MouseEventType t) {
    if (t != MouseEventType::CLICK) return;
    if (GridRep* gr = grid()) Light(gr->getRandomPoint());
  });
}

// Takes the point by value, because the switch passes lit_.front() and lit_ is replaced below.
void SampleGrid::Light(GridPoint at) {
  GridRep* g = grid();
  if (!g || !g->Exists(at)) return;
  for (engine::SceneObject* cell : g->cells())
    if (auto* s = cell->GetComponent<engine::SpriteRenderer>()) s->color = plain;
  lit_ = {at};
  for (const GridPoint& n : g->getNeighbors(at, includeDiagonal)) lit_.push_back(n);
  // Index 0 gets the lit colour, later ones the neighbour colour.
  for (std::size_t i = 0; i < lit_.size(); ++i)
    if (engine::SceneObject* cell = g->getChild(lit_[i]))
      if (auto* s = cell->GetComponent<engine::SpriteRenderer>()) s->color = i == 0 ? lit : neighbour;
}
