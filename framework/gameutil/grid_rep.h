#pragma once
// A grid of cells laid out as scene objects (rows of cells under the grid's object), read once into
// rows, then asked by position or by cell: neighbours, positions, random positions.
#include <optional>
#include <vector>

#include "engine/core/exceptions.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "framework/gameutil/grid_point.h"
#include "framework/gameutil/randomizer.h"
#include "framework/gameutil/randomizer_rules.h"

namespace KivUtils::GameUtil {

// T is the cell type: the scene object itself, or a component of the cells.
template <class T>
class GridRepGenereic : public engine::Component {
 public:
  ENGINE_TEMPLATE_BASE(GridRepGenereic, engine::Component)
  using TRow = std::vector<engine::Ref<T>>;

  // The rows, each with its cells in column order; an absent cell is null. Read from the scene when empty.
  std::vector<TRow> grid;
  Randomizer rowRandom;
  Randomizer cellRandom;

  std::int32_t rows() const { return static_cast<std::int32_t>(grid.size()); }
  // The first row's length.
  std::int32_t cols() const { return grid.empty() ? 0 : static_cast<std::int32_t>(grid[0].size()); }
  std::int32_t Length() const { return rows(); }
  TRow& operator[](std::int32_t i) { return grid.at(static_cast<std::size_t>(i)); }

  void Awake() override {
    if (grid.empty()) Read();
  }

  // ---- by position ----
  bool Exists(GridPoint p) const { return p.x >= 0 && p.x < rows() && p.y >= 0 && p.y < cols(); }
  bool hasAbove(GridPoint p) const { return Exists(p) && p.x > 0; }
  bool hasBelow(GridPoint p) const { return Exists(p) && p.x < rows() - 1; }
  bool hasToLeft(GridPoint p) const { return Exists(p) && p.y > 0; }
  bool hasToRight(GridPoint p) const { return Exists(p) && p.y < cols() - 1; }
  static GridPoint getPositionAbove(GridPoint p) { return {p.x - 1, p.y}; }
  static GridPoint getPositionBelow(GridPoint p) { return {p.x + 1, p.y}; }
  static GridPoint getPositionToLeft(GridPoint p) { return {p.x, p.y - 1}; }
  static GridPoint getPositionToRight(GridPoint p) { return {p.x, p.y + 1}; }
  // The cell at the position; null outside the grid or where a short row has none.
  T* getChild(GridPoint p) const {
    if (!Exists(p)) return nullptr;
    const TRow& row = grid[static_cast<std::size_t>(p.x)];
    return static_cast<std::size_t>(p.y) < row.size() ? row[static_cast<std::size_t>(p.y)].get() : nullptr;
  }
  T* getAbove(GridPoint p) const { return hasAbove(p) ? getChild(getPositionAbove(p)) : nullptr; }
  T* getBelow(GridPoint p) const { return hasBelow(p) ? getChild(getPositionBelow(p)) : nullptr; }
  T* getToLeft(GridPoint p) const { return hasToLeft(p) ? getChild(getPositionToLeft(p)) : nullptr; }
  T* getToRight(GridPoint p) const { return hasToRight(p) ? getChild(getPositionToRight(p)) : nullptr; }
  std::vector<T*> getChildren(const std::vector<GridPoint>& positions) const {
    std::vector<T*> out;
    out.reserve(positions.size());
    for (const GridPoint& p : positions) out.push_back(getChild(p));
    return out;
  }
  // Inside the grid only. With diagonals: above, above-left, above-right, below, below-left,
  // below-right, left, right; without: above, below, left, right.
  std::vector<GridPoint> getNeighbors(GridPoint p, bool includeDiagonal) const {
    std::vector<GridPoint> order;
    if (includeDiagonal)
      order = {{p.x - 1, p.y}, {p.x - 1, p.y - 1}, {p.x - 1, p.y + 1}, {p.x + 1, p.y},
               {p.x + 1, p.y - 1}, {p.x + 1, p.y + 1}, {p.x, p.y - 1}, {p.x, p.y + 1}};
    else
      order = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
    std::vector<GridPoint> out;
    if (!Exists(p)) return out;
    for (const GridPoint& n : order)
      if (Exists(n)) out.push_back(n);
    return out;
  }
  bool isNeighbor(GridPoint a, GridPoint b) const {
    for (const GridPoint& n : getNeighbors(a, false))
      if (n == b) return true;
    return false;
  }
  // Never the same row twice in a row, nor the same column; needs two rows and two columns (with
  // fewer the randomizer fails).
  GridPoint getRandomPoint() { return {rowRandom.getRandom() - 1, cellRandom.getRandom() - 1}; }

  // ---- by cell ----
  bool Exists(const T* cell) const {
    if (!cell) return false;
    for (T* c : cells())
      if (c == cell) return true;
    return false;
  }
  bool hasAbove(const T* cell) const { return hasAbove(Own(cell)); }
  bool hasBelow(const T* cell) const { return hasBelow(Own(cell)); }
  bool hasToLeft(const T* cell) const { return hasToLeft(Own(cell)); }
  bool hasToRight(const T* cell) const { return hasToRight(Own(cell)); }
  GridPoint getPositionAbove(const T* cell) const { return getPositionAbove(getPositionOfDirectChild(cell)); }
  GridPoint getPositionBelow(const T* cell) const { return getPositionBelow(getPositionOfDirectChild(cell)); }
  GridPoint getPositionToLeft(const T* cell) const { return getPositionToLeft(getPositionOfDirectChild(cell)); }
  GridPoint getPositionToRight(const T* cell) const { return getPositionToRight(getPositionOfDirectChild(cell)); }
  T* getAbove(const T* cell) const { return getAbove(getPositionOfDirectChild(cell)); }
  T* getBelow(const T* cell) const { return getBelow(getPositionOfDirectChild(cell)); }
  T* getToLeft(const T* cell) const { return getToLeft(getPositionOfDirectChild(cell)); }
  T* getToRight(const T* cell) const { return getToRight(getPositionOfDirectChild(cell)); }
  // The first position holding the cell, rows from the top, columns from the left; (-1, -1) when none.
  GridPoint getPositionOfDirectChild(const T* child) const {
    if (child)
      for (std::size_t r = 0; r < grid.size(); ++r)
        for (std::size_t c = 0; c < grid[r].size(); ++c)
          if (grid[r][c].get() == child) return {static_cast<std::int32_t>(r), static_cast<std::int32_t>(c)};
    return {-1, -1};
  }

  // Every cell present, row by row from the top, each row from the left.
  std::vector<T*> cells() const {
    std::vector<T*> out;
    for (const TRow& row : grid)
      for (const auto& c : row)
        if (c) out.push_back(c.get());
    return out;
  }

  static void Describe(engine::Fields<GridRepGenereic>& f) { f.Field("grid", &GridRepGenereic::grid); }

 private:
  GridPoint Own(const T* cell) const {
    if (!Exists(cell)) throw engine::ArgumentException("Not a child!");
    return getPositionOfDirectChild(cell);
  }
  void Read() {
    engine::Transform& self = sceneObject().transform();
    const std::size_t columns = self.childCount() > 0 ? static_cast<std::size_t>(self.GetChild(0)->childCount()) : 0;
    for (engine::Transform* rowObject : self.children()) {
      TRow row(columns);
      for (std::size_t c = 0; c < columns && c < rowObject->children().size(); ++c) {
        engine::SceneObject& cell = rowObject->children()[c]->sceneObject();
        if constexpr (std::is_same_v<T, engine::SceneObject>)
          row[c] = engine::Ref<T>(&cell);
        else
          row[c] = engine::Ref<T>(cell.template GetComponent<T>());
      }
      grid.push_back(std::move(row));
    }
    rowRandom = Randomizer::CreateRandomizer<RandomizerRules::SemiRandom>(1, rows());
    cellRandom = Randomizer::CreateRandomizer<RandomizerRules::SemiRandom>(1, cols());
  }
};

// A grid of scene objects.
class GridRep : public GridRepGenereic<engine::SceneObject> {};
ENGINE_COMPONENT(GridRep, GridRepGenereic<engine::SceneObject>)

}  // namespace KivUtils::GameUtil
