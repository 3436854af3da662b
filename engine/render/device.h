#pragma once
// The renderer that textures belong to. Textures made by a renderer die with it, so every texture
// remembers the generation it was made in and makes a new one when the renderer changed.
#include <cstdint>

struct SDL_Renderer;

namespace engine::render_device {

// The renderer that draws now; null when nothing draws (no render subsystem, or a content check).
SDL_Renderer* Current();
// Changes whenever a renderer comes or goes.
std::uint64_t Generation();
void Set(SDL_Renderer* renderer);
// Grows whenever a texture is made or its pixels or filtering change: a frame whose recorded drawing
// is unchanged still draws again when this moved (a new texture can reuse a freed one's address).
std::uint64_t ContentStamp();
void TouchContent();
// The render system's frame count: a texture asked for its GPU copy is marked drawn in the current one.
std::uint64_t Frame();
void NextFrame();
// The size SVG pictures are drawn at against their own size (the target against the content's reference
// size), at most 1: their GPU copies are made at that size.
float PictureScale();
void SetPictureScale(float scale);

}  // namespace engine::render_device
