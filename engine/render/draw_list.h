#pragma once
// One frame's drawing as recorded by DrawContext: target-pixel vertices, indices and commands (runs of
// one texture under one clip, and solid fills). The render system compares a frame's list with the last
// one it played: an unchanged list is not drawn again.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

struct DrawList {
  struct Clip {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Clip&) const = default;
  };
  struct Command {
    SDL_Texture* texture = nullptr;
    int clip = -1;  // index in clips; -1 draws unclipped
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;
    // A fill replaces the pixels of `fillRect` (no blending) with `fillColor`.
    bool fill = false;
    Clip fillRect;
    std::uint32_t fillColor = 0;
    bool operator==(const Command&) const = default;
  };

  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;  // relative to the command's first vertex
  std::vector<Command> commands;
  std::vector<Clip> clips;

  void Clear();
  bool operator==(const DrawList& o) const;
  // Draws the list into the renderer's current target of the given size; with a region, only the
  // pixels inside it are drawn (the rest of the target keeps what it holds).
  void Play(SDL_Renderer* renderer, int targetWidth, int targetHeight, const Clip* region = nullptr) const;

  // Where this list draws differently from `shown` (the list the target holds). Kinds of answer:
  //   Same:    nothing differs by as much as `tolerance` pixels (moves below it, with the same colours and
  //            texture coordinates, draw nothing);
  //   Region:  only vertices differ: `region` bounds every triangle that changed, at its old and new
  //            place, grown by a pixel for smoothing and clipped to the target and the triangle's clip;
  //   Whole:   the commands differ (a drawable came or went, a texture or clip changed): draw it all.
  enum class Change { Same, Region, Whole };
  Change ChangedRegion(const DrawList& shown, int targetWidth, int targetHeight, float tolerance, Clip& region) const;
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  int batchCount() const;
};

}  // namespace engine
