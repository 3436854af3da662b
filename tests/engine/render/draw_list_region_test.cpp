// The changed region of a frame's draw list against the one the target shows: moves below the
// tolerance draw nothing, a change hidden by its clip or far off the target is no region, and a real
// move gives the bounds of the old and new place grown by a pixel and clipped to the target.
#include <gtest/gtest.h>

#include "engine/render/draw_list.h"

namespace {

using engine::DrawList;

// One textured quad at (x, y) of size s, optionally under a clip.
DrawList Quad(float x, float y, float s, int clip = -1) {
  DrawList l;
  const SDL_Color white{255, 255, 255, 255};
  l.vertices = {{{x, y}, white, {0, 0}}, {{x + s, y}, white, {1, 0}}, {{x + s, y + s}, white, {1, 1}},
                {{x, y + s}, white, {0, 1}}};
  l.indices = {0, 1, 2, 0, 2, 3};
  if (clip >= 0) l.clips = {{0, 0, 100, 100}};
  DrawList::Command c;
  c.clip = clip;
  c.vertexCount = 4;
  c.indexCount = 6;
  l.commands = {c};
  return l;
}

TEST(DrawListRegion, TableOfChanges) {
  struct Case {
    const char* what;
    DrawList shown, now;
    DrawList::Change want;
    DrawList::Clip region;
  };
  const Case cases[] = {
      {"unchanged", Quad(10, 10, 20), Quad(10, 10, 20), DrawList::Change::Same, {}},
      {"a move below the tolerance", Quad(10, 10, 20), Quad(10.2f, 10, 20), DrawList::Change::Same, {}},
      {"a move of five pixels", Quad(10, 10, 20), Quad(15, 10, 20), DrawList::Change::Region, {9, 9, 27, 22}},
      {"a move hidden by its clip", Quad(200, 200, 20, 0), Quad(210, 200, 20, 0), DrawList::Change::Same, {}},
      {"a move far off the target", Quad(1e9f, 1e9f, 20), Quad(2e9f, 1e9f, 20), DrawList::Change::Same, {}},
      {"a move from far off onto the target", Quad(-1e9f, 10, 20), Quad(10, 10, 20), DrawList::Change::Region,
       {0, 9, 31, 22}},
  };
  for (const Case& c : cases) {
    DrawList::Clip region{-1, -1, -1, -1};
    EXPECT_EQ(c.now.ChangedRegion(c.shown, 640, 480, 0.5f, region), c.want) << c.what;
    if (c.want == DrawList::Change::Region) {
      EXPECT_EQ(region, c.region) << c.what;
    }
  }
  DrawList other = Quad(10, 10, 20);
  other.commands[0].texture = reinterpret_cast<SDL_Texture*>(&other);
  DrawList::Clip region;
  EXPECT_EQ(other.ChangedRegion(Quad(10, 10, 20), 640, 480, 0.5f, region), DrawList::Change::Whole)
      << "another texture is drawn all again";
}

}  // namespace
