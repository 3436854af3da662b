/*
 * Replays a recorded frame into an SDL renderer and compares two recorded frames for equality. The
 * comparison goes from cheap to costly, sizes and commands before the raw vertex and index bytes.
 * Playback walks the commands in order, so later ones cover earlier ones, and carries the current
 * clip from one command to the next to avoid setting it again.
 */
#include "engine/render/draw_list.h"

#include <cstring>

namespace engine {

void DrawList::Clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
  clips.clear();
}

bool DrawList::operator==(const DrawList& o) const {
  // Two floats of position, four colour bytes and two floats of uv make 8 + 4 + 8 = 20 bytes, so
  // there is no padding whose stray contents could make equal vertices differ.
  static_assert(sizeof(SDL_Vertex) == 20, "vertices are compared as bytes");
  if (vertices.size() != o.vertices.size() || indices.size() != o.indices.size() || commands != o.commands ||
      clips != o.clips)
    return false;
  // memcmp is not given the null data of an empty vector.
  return (vertices.empty() || std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(SDL_Vertex)) == 0) &&
         (indices.empty() || std::memcmp(indices.data(), o.indices.data(), indices.size() * sizeof(int)) == 0);
}

int DrawList::batchCount() const {
  int n = 0;
  for (const Command& c : commands) n += c.fill ? 0 : 1;
  return n;
}

void DrawList::Play(SDL_Renderer* r, int width, int height) const {
  // A fill of the whole target is a clear (much cheaper than drawing a rectangle on a software
  // rasteriser), and one followed by another whole-target fill is not done at all.
  auto whole = [&](const Command& c) {
    // In an 800x600 target a fill at (-5, 0) of 805x600 counts as whole, since it ends at exactly
    // 800; one of 804x600 ends at 799 and does not. A clip must cover the target in the same way.
    if (!c.fill || c.fillRect.x > 0 || c.fillRect.y > 0 || c.fillRect.x + c.fillRect.w < width ||
        c.fillRect.y + c.fillRect.h < height)
      return false;
    if (c.clip < 0) return true;
    const Clip& k = clips[static_cast<size_t>(c.clip)];
    return k.x <= 0 && k.y <= 0 && k.x + k.w >= width && k.y + k.h >= height;
  };
  // -2 is neither "unclipped" (-1) nor an index, so the first command that is not a whole-target
  // fill sets its clip whatever the renderer had before.
  int clip = -2;
  for (size_t i = 0; i < commands.size(); ++i) {
    const Command& c = commands[i];
    if (whole(c)) {
      if (i + 1 < commands.size() && whole(commands[i + 1])) continue;
      SDL_SetRenderDrawColor(r, static_cast<Uint8>(c.fillColor >> 24), static_cast<Uint8>(c.fillColor >> 16),
                             static_cast<Uint8>(c.fillColor >> 8), static_cast<Uint8>(c.fillColor));
      // SDL's clear ignores the clip rectangle, so the tracked clip stays valid and needs no
      // change here.
      SDL_RenderClear(r);
      continue;
    }
    if (c.clip != clip) {
      clip = c.clip;
      if (clip < 0) {
        SDL_RenderSetClipRect(r, nullptr);
      } else {
        const Clip& k = clips[static_cast<size_t>(clip)];
        const SDL_Rect rc{k.x, k.y, k.w, k.h};
        SDL_RenderSetClipRect(r, &rc);
      }
    }
    if (c.fill) {
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r, static_cast<Uint8>(c.fillColor >> 24), static_cast<Uint8>(c.fillColor >> 16),
                             static_cast<Uint8>(c.fillColor >> 8), static_cast<Uint8>(c.fillColor));
      const SDL_Rect rc{c.fillRect.x, c.fillRect.y, c.fillRect.w, c.fillRect.h};
      SDL_RenderFillRect(r, &rc);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      continue;
    }
    if (c.texture) SDL_SetTextureColorMod(c.texture, 255, 255, 255), SDL_SetTextureAlphaMod(c.texture, 255);
    // Indices count from the command's own first vertex, so the vertex pointer is moved on by
    // firstVertex and the indices are passed as stored.
    SDL_RenderGeometry(r, c.texture, vertices.data() + c.firstVertex, c.vertexCount, indices.data() + c.firstIndex,
                       c.indexCount);
  }
  SDL_RenderSetClipRect(r, nullptr);
}

}  // namespace engine
