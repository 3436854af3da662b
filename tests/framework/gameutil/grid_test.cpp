// The grid of cells: positions and neighbours, cells of the scene, random positions, and building a
// layout from a cell template.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/exceptions.h"
#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/testing/harness.h"
#include "framework/gameutil/grid_construcor.h"
#include "framework/gameutil/grid_point.h"
#include "framework/gameutil/grid_rep.h"

using namespace engine;
using namespace KivUtils::GameUtil;

namespace {

// Checks a grid made of scene objects, where a point's x is the row and its y is the column, both
// counted from zero. The fixture builds a parent with row objects and cells below them, then adds
// a GridRep, which picks up that hierarchy; queries go by point or by cell object. The last test
// goes the other way: a GridConstrucor creates the hierarchy from a template during a step, leaves
// a GridRep behind and removes itself. Neighbour lists are compared as text, so a failure prints
// readable points and the order counts as well.
std::vector<std::string> Texts(const std::vector<GridPoint>& points) {
  std::vector<std::string> out;
  for (const auto& p : points) out.push_back(p.ToString());
  return out;
}

// The harness is a member, so each test gets a fresh one and all objects made by Make belong to
// that test.
class Grid : public ::testing::Test {
 protected:
  Harness h;
  // A grid object whose rows have the given lengths; the GridRep is added last and reads them.
  GridRep& Make(const std::vector<int>& rowLengths) {
    // Cells are named after their row and column, so "c12" is row 1, column 2, and a lookup can be
    // checked by name alone.
    SceneObject* g = h.Create("Grid");
    for (std::size_t r = 0; r < rowLengths.size(); ++r) {
      SceneObject* row = h.Create("row" + std::to_string(r));
      row->transform().SetParent(&g->transform(), false);
      for (int c = 0; c < rowLengths[r]; ++c) {
        SceneObject* cell = h.Create("c" + std::to_string(r) + std::to_string(c));
        cell->transform().SetParent(&row->transform(), false);
      }
    }
    // The component has to come after the children: added earlier, it would find no rows to read.
    return *g->AddComponent<GridRep>();
  }
};

// The order is the row above, the row below, then left and right; within a row the straight
// neighbour precedes its left and right diagonals. A point outside the grid gets an empty list
// even when it touches a cell, as (3,0) touches (2,0).
TEST_F(Grid, NeighboursComeInTheirOrderAndOnlyInside) {
  GridRep& g = Make({3, 3, 3});
  struct Case {
    GridPoint at;
    bool diagonal;
    std::vector<std::string> expected;
  } cases[] = {
      {{0, 0}, false, {"(1,0)", "(0,1)"}},
      {{0, 0}, true, {"(1,0)", "(1,1)", "(0,1)"}},
      {{1, 1}, true, {"(0,1)", "(0,0)", "(0,2)", "(2,1)", "(2,0)", "(2,2)", "(1,0)", "(1,2)"}},
      {{1, 1}, false, {"(0,1)", "(2,1)", "(1,0)", "(1,2)"}},
      {{2, 2}, true, {"(1,2)", "(1,1)", "(2,1)"}},
      {{3, 0}, true, {}},
      {{-1, 1}, false, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Texts(g.getNeighbors(c.at, c.diagonal)), c.expected) << c.at.ToString();
  EXPECT_TRUE(g.isNeighbor({0, 0}, {0, 1}));
  // Without the diagonal option, cells that touch only at a corner are not neighbours.
  EXPECT_FALSE(g.isNeighbor({0, 0}, {1, 1}));
  EXPECT_EQ(g.rows(), 3);
  EXPECT_EQ(g.cols(), 3);
  // Index 3 is the first one past the end in a grid of three, for rows and columns alike, and
  // gives null instead of throwing.
  EXPECT_EQ(g.getChild({3, 0}), nullptr);
  EXPECT_EQ(g.getChild({0, 3}), nullptr);
  EXPECT_EQ(g.getChild({1, 2})->name(), "c12");
  EXPECT_EQ(g.getAbove(GridPoint{0, 1}), nullptr);
  EXPECT_EQ(g.getBelow(GridPoint{0, 1})->name(), "c11");
  EXPECT_FALSE(g.hasToRight(GridPoint{5, 5}));
  // By cell.
  SceneObject* centre = g.getChild({1, 1});
  EXPECT_EQ(g.getPositionOfDirectChild(centre), (GridPoint{1, 1}));
  EXPECT_EQ(g.getToLeft(centre)->name(), "c10");
  EXPECT_TRUE(g.hasAbove(centre));
  EXPECT_FALSE(g.hasAbove(g.getChild({0, 2})));
  EXPECT_EQ(g.getPositionAbove(g.getChild({0, 2})), (GridPoint{-1, 2}));  // no bounds check
  EXPECT_EQ(g.cells().size(), 9u);
  // Cells are listed row by row: with three columns, index 3 is row 1, column 0.
  EXPECT_EQ(g.cells()[3]->name(), "c10");
  // A foreign object.
  SceneObject* foreign = h.Create("stranger");
  // (-1,-1) stands for "not found". The calls differ for such an object: getAbove returns null,
  // while hasAbove throws.
  EXPECT_EQ(g.getPositionOfDirectChild(foreign), (GridPoint{-1, -1}));
  EXPECT_FALSE(g.Exists(foreign));
  EXPECT_EQ(g.getAbove(foreign), nullptr);
  try {
    g.hasAbove(foreign);
    ADD_FAILURE() << "nothing thrown";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Not a child!");
  }
}

TEST_F(Grid, ShortRowsHaveAbsentCellsAndAnEmptyGridHasNone) {
  GridRep& g = Make({3, 1, 4});
  // The column count equals the length of the first row, not of the longest. Row 1 therefore has
  // gaps, and the fourth cell of row 2 falls outside, which leaves 3 + 1 + 3 = 7 cells of the 8
  // created.
  EXPECT_EQ(g.cols(), 3);
  EXPECT_EQ(g.getChild({1, 0})->name(), "c10");
  EXPECT_EQ(g.getChild({1, 1}), nullptr);
  EXPECT_EQ(g.getChild({2, 2})->name(), "c22");
  EXPECT_EQ(g.cells().size(), 7u);
  GridRep& empty = Make({});
  EXPECT_EQ(empty.rows(), 0);
  EXPECT_EQ(empty.cols(), 0);
  EXPECT_TRUE(empty.cells().empty());
  EXPECT_FALSE(empty.Exists(GridPoint{0, 0}));
  EXPECT_THROW(empty.getRandomPoint(), Exception);
}

TEST_F(Grid, RandomPointsNeverRepeatARowOrAColumn) {
  Random::Seed(11);
  // In a 2 by 2 grid a draw that must change both row and column can only go to the opposite
  // corner, so the loop switches between two cells, for example (0,0) and (1,1).
  GridRep& g = Make({2, 2});
  GridPoint last = g.getRandomPoint();
  for (int i = 0; i < 20; ++i) {
    const GridPoint p = g.getRandomPoint();
    EXPECT_NE(p.x, last.x);
    EXPECT_NE(p.y, last.y);
    EXPECT_TRUE(g.Exists(p));
    last = p;
  }
  // One row: the second draw ends with the randomizer's error instead of drawing for ever.
  GridRep& one = Make({3});
  EXPECT_THROW({ one.getRandomPoint(); one.getRandomPoint(); }, Exception);
}

TEST(GridPoints, TextFormsAndArithmetic) {
  const GridPoint p = GridPoint::parseRaw("4,7");
  EXPECT_EQ(p, (GridPoint{4, 7}));
  EXPECT_EQ(p.ToString(), "(4,7)");
  // The form without parentheses is the one parseRaw reads, so the two can be used as a round
  // trip.
  EXPECT_EQ(p.ToString(true), "4,7");
  EXPECT_EQ((p + GridPoint{1, 1}), (GridPoint{5, 8}));
  EXPECT_EQ((p - GridPoint{4, 7}), GridPoint::Zero());
  EXPECT_EQ(p.ToVector().y, 7.0f);
  EXPECT_THROW(GridPoint::parseRaw("4;7"), FormatException);
  EXPECT_THROW(GridPoint::parseRaw("4,x"), FormatException);
}

// Builds the prefab in memory; this helper reads no file, it only fills in the name.
std::shared_ptr<Prefab> Template(const Json& root) {
  auto p = std::make_shared<Prefab>();
  p->root = root;
  p->file = "cell.json";
  return p;
}

TEST_F(Grid, TheConstructorBuildsNamedPlacedCellsAndGoes) {
  SceneObject* board = h.Create("Board");
  auto* c = board->AddComponent<GridConstrucor>();
  c->rows = 2;
  c->cols = 3;
  h.Step();  // no template yet: nothing is built, it tries again
  EXPECT_EQ(board->transform().childCount(), 0);
  // The template arrives after a step has already passed, which shows that the component was still
  // waiting for it.
  c->cellTemplate = Template(Json::parse(R"({"name": "Cell", "components": [{"type": "BoxCollider2D", "size": [1.5, 1.25]}]})"));
  h.Step();
  EXPECT_EQ(board->GetComponent<GridConstrucor>(), nullptr);
  GridRep* g = board->GetComponent<GridRep>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->rows(), 2);
  EXPECT_EQ(g->cols(), 3);
  SceneObject* cell = g->getChild({1, 2});
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->name(), "cell_1_2");
  EXPECT_EQ(cell->transform().parent()->sceneObject().name(), "row1");
  // Spacing comes from the collider size. Column 2 lies at 2 * 1.5 = 3.0 within its row, and row 1
  // lies at -1.25 because rows go downwards.
  EXPECT_FLOAT_EQ(cell->transform().localPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(cell->transform().parent()->localPosition().y, -1.25f);

  // A template without a box collider: one error, nothing built, not tried again.
  SceneObject* bare = h.Create("Bare");
  auto* b = bare->AddComponent<GridConstrucor>();
  b->rows = b->cols = 2;
  b->cellTemplate = Template(Json::parse(R"({"name": "Cell"})"));
  h.ClearLogs();
  // Three steps with exactly one error in the log show that the failed build is not repeated every
  // step.
  h.Step(3);
  EXPECT_EQ(h.CountLogs("has no BoxCollider2D", static_cast<int>(LogType::Error)), 1);
  EXPECT_EQ(bare->transform().childCount(), 0);
  EXPECT_EQ(bare->GetComponent<GridRep>(), nullptr);
}

}  // namespace
