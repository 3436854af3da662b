/*
 * Records drawing into a DrawList of vertices, indices, clips and commands, and itself draws
 * nothing. Triangles pass through Submit and quads through Quad; both ask Open for a command,
 * which continues the last one while texture and clip stay the same. A material's effect amount
 * blends toward grey: 0 draws the colour texture, 1 the grey copy, and a value between draws both.
 * Clips are kept as a stack of rectangles already cut to one another, and clip_ is the index of
 * the current one in the list.
 */
#include "engine/render/draw_context.h"

#include <SDL.h>

#include <cmath>

#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {
namespace {
// Rounds to the nearest step after clamping: 0.5 gives 128, and 1.2 gives 255.
std::uint8_t To8(float v) { return static_cast<std::uint8_t>(mathf::Clamp01(v) * 255.0f + 0.5f); }
constexpr int kQuadIdx[6] = {0, 1, 2, 0, 2, 3};
// The grey of a colour (same luminance weights as the grey texture copies), alpha kept.
Color Greyed(Color c) {
  const float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {l, l, l, c.a};
}
}  // namespace

DrawContext::DrawContext(SDL_Renderer* renderer, DrawList& list, int w, int h)
    : renderer_(renderer), list_(list), width_(w), height_(h) {}
DrawContext::~DrawContext() { ClearBaseClip(); }

int DrawContext::triangles() const { return list_.triangleCount(); }
int DrawContext::batches() const { return list_.batchCount(); }

float DrawContext::PixelScale(const Affine2D& model) const {
  const Affine2D m = view * model;
  // The root of the determinant is the geometric mean of the two axis scales: 2 by 8 gives 4.
  // Rotation leaves it alone, and fabs covers mirrored models.
  return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

// Returns the number of vertices already in the command, which the caller adds to its indices, as
// they count from firstVertex. A command holding 4 vertices returns 4, so the next quad uses 4 to
// 7. The caller must then append exactly vertexCount vertices and raise indexCount itself.
int DrawContext::Open(SDL_Texture* tex, int vertexCount) {
  auto& cmds = list_.commands;
  // Only the last command may be extended: joining an earlier one would change the drawing order.
  if (cmds.empty() || cmds.back().fill || cmds.back().texture != tex || cmds.back().clip != clip_) {
    DrawList::Command c;
    c.texture = tex;
    c.clip = clip_;
    c.firstVertex = static_cast<int>(list_.vertices.size());
    c.firstIndex = static_cast<int>(list_.indices.size());
    cmds.push_back(c);
  }
  DrawList::Command& c = cmds.back();
  const int base = c.vertexCount;
  c.vertexCount += vertexCount;
  return base;
}

void DrawContext::Fill(int x, int y, int w, int h, Color color) {
  DrawList::Command c;
  c.clip = clip_;
  c.fill = true;
  c.fillRect = {x, y, w, h};
  c.fillColor = static_cast<std::uint32_t>(To8(color.r)) << 24 | static_cast<std::uint32_t>(To8(color.g)) << 16 |
                static_cast<std::uint32_t>(To8(color.b)) << 8 | To8(color.a);
  c.firstVertex = static_cast<int>(list_.vertices.size());
  c.firstIndex = static_cast<int>(list_.indices.size());
  list_.commands.push_back(c);
}

void DrawContext::Submit(SDL_Texture* tex, std::span<const Vertex> v, std::span<const int> idx, const Affine2D& m,
                         Color mul) {
  if (v.empty()) return;
  const int n = static_cast<int>(v.size());
  // SDL refuses a whole call with one index out of range; such a submission draws nothing.
  for (int i : idx)
    if (i < 0 || i >= n) return;
  // Leftover indices or vertices that make no whole triangle are dropped: 8 indices give 6.
  const int count = idx.empty() ? n / 3 * 3 : static_cast<int>(idx.size()) / 3 * 3;
  if (count == 0) return;
  const int base = Open(tex, n);
  for (const Vertex& in : v) {
    const Vec2 p = m.Apply(in.position);
    SDL_Vertex out;
    out.position = {p.x, p.y};
    out.color = {To8(in.color.r * mul.r), To8(in.color.g * mul.g), To8(in.color.b * mul.b), To8(in.color.a * mul.a)};
    // Texture coordinates here count up from the bottom, SDL's down from the top: 0.25 becomes
    // 0.75.
    out.tex_coord = {in.uv.x, 1.0f - in.uv.y};
    list_.vertices.push_back(out);
  }
  if (idx.empty())
    for (int i = 0; i < count; ++i) list_.indices.push_back(base + i);
  else
    for (int k = 0; k < count; ++k) list_.indices.push_back(base + idx[static_cast<size_t>(k)]);
  list_.commands.back().indexCount += count;
}

void DrawContext::DrawTriangles(Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                                const Material* material, const Affine2D* model) {
  const Affine2D m = model ? view * *model : view;
  Color tint = material ? material->color : Color::White();
  const float amount = material ? material->effectAmount() : 0;
  SDL_Texture* colour = texture ? texture->Handle() : nullptr;
  // A null handle would be recorded as untextured and show a plain coloured shape, so nothing is
  // drawn.
  if (texture && !colour) return;
  if (amount <= 0) {
    Submit(colour, vertices, indices, m, tint);
    return;
  }
  if (!texture) {
    // Plain colours blend toward their grey.
    std::vector<Vertex> grey(vertices.begin(), vertices.end());
    for (Vertex& v : grey) v.color = Color::Lerp(v.color, Greyed(v.color), amount);
    Submit(nullptr, grey, indices, m, Color::Lerp(tint, Greyed(tint), amount));
    return;
  }
  SDL_Texture* grey = texture->GreyHandle();
  std::vector<Vertex> greyVertices(vertices.begin(), vertices.end());
  // The vertex colours multiply the picture, so coloured ones would tint the grey copy again.
  for (Vertex& v : greyVertices) v.color = Greyed(v.color);
  if (amount >= 1) {
    Submit(grey, greyVertices, indices, m, Greyed(tint));
    return;
  }
  // Colour first, then grey over it with alpha = amount; the colour's alpha is lowered so that the two
  // passes add up to one blend of the colour and the grey picture over what lies behind.
  float vertexAlpha = 1;
  for (const Vertex& v : vertices) vertexAlpha = std::min(vertexAlpha, v.color.a);
  const float t = vertexAlpha * tint.a;
  const float denom = 1 - t * amount;
  // The grey pass hides t * amount of the colour pass, which this scale makes up for. With t 0.5
  // and amount 0.5 it is 2/3: the colour ends with 1/3 * 0.75 = 0.25, the grey with 0.25 and the
  // background with 0.5. The guard avoids dividing by zero when t and amount are both close to 1.
  const float colourScale = denom > 1e-4f ? (1 - amount) / denom : 0;
  Color c1 = tint;
  c1.a = tint.a * colourScale;
  Submit(colour, vertices, indices, m, c1);
  Color c2 = Greyed(tint);
  c2.a = tint.a * amount;
  Submit(grey, greyVertices, indices, m, c2);
}

void DrawContext::Quad(SDL_Texture* tex, Rect uv, Rect local, const Affine2D& m, Color c) {
  if (c.a <= 0) return;
  const SDL_Color col{To8(c.r), To8(c.g), To8(c.b), To8(c.a)};
  const float u0 = uv.x, u1 = uv.xMax(), v0 = 1.0f - uv.y, v1 = 1.0f - uv.yMax();
  const Vec2 p0 = m.Apply({local.x, local.y}), p1 = m.Apply({local.xMax(), local.y}),
             p2 = m.Apply({local.xMax(), local.yMax()}), p3 = m.Apply({local.x, local.yMax()});
  const int base = Open(tex, 4);
  list_.vertices.insert(list_.vertices.end(), {SDL_Vertex{{p0.x, p0.y}, col, {u0, v0}},
                                               SDL_Vertex{{p1.x, p1.y}, col, {u1, v0}},
                                               SDL_Vertex{{p2.x, p2.y}, col, {u1, v1}},
                                               SDL_Vertex{{p3.x, p3.y}, col, {u0, v1}}});
  list_.indices.insert(list_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  list_.commands.back().indexCount += 6;
}

void DrawContext::DrawQuad(Texture* texture, Rect uv, Rect local, const Affine2D& model, Color tint,
                           const Material* material) {
  const Affine2D m = view * model;
  if (material) tint = {tint.r * material->color.r, tint.g * material->color.g, tint.b * material->color.b, tint.a * material->color.a};
  const float amount = material ? material->effectAmount() : 0;
  if (!texture) {
    Quad(nullptr, uv, local, m, Color::Lerp(tint, Greyed(tint), amount));
    return;
  }
  SDL_Texture* colour = texture->Handle();
  if (!colour) return;
  if (amount <= 0) return Quad(colour, uv, local, m, tint);
  SDL_Texture* grey = texture->GreyHandle();
  if (amount >= 1) return Quad(grey, uv, local, m, Greyed(tint));
  // Colour, then grey over it with alpha = amount; see DrawTriangles.
  const float t = tint.a, denom = 1 - t * amount;
  // A quad has one alpha for all corners, so tint.a is the whole of t. With 0.8 and amount 0.5 the
  // passes get about 0.67 and 0.4, leaving 0.2 of the background.
  Color c1 = tint, c2 = Greyed(tint);
  c1.a = t * (denom > 1e-4f ? (1 - amount) / denom : 0);
  c2.a = t * amount;
  Quad(colour, uv, local, m, c1);
  Quad(grey, uv, local, m, c2);
}

void DrawContext::DrawSprite(const Sprite& sprite, const Affine2D& model, Color tint, const Material* material, bool flipX,
                             bool flipY) {
  if (!sprite.texture) return;
  const float tw = static_cast<float>(sprite.texture->width()), th = static_cast<float>(sprite.texture->height());
  Rect uv{sprite.rect.x / tw, sprite.rect.y / th, sprite.rect.width / tw, sprite.rect.height / th};
  // A flip swaps the texture edges and leaves the rectangle in place: x 0.25 with width 0.5
  // becomes x 0.75 with width -0.5.
  if (flipX) uv = {uv.xMax(), uv.y, -uv.width, uv.height};
  if (flipY) uv = {uv.x, uv.yMax(), uv.width, -uv.height};
  DrawQuad(sprite.texture.get(), uv, sprite.localRect(), model, tint, material);
}

void DrawContext::DrawRaw(SDL_Texture* texture, Rect uv, Rect local, const Affine2D& model, Color tint) {
  Quad(texture, uv, local, view * model, tint);
}

void DrawContext::FillRect(Rect local, const Affine2D& model, Color color) {
  DrawQuad(nullptr, {0, 0, 1, 1}, local, model, color, nullptr);
}

void DrawContext::DrawPolyline(std::span<const Vec2> pts, float w0, float w1, Color c0, Color c1, bool loop,
                               const Affine2D& model, const Material* material) {
  const size_t n = pts.size();
  if (n < 2) return;
  std::vector<Vertex> v;
  std::vector<int> idx;
  const size_t segments = loop ? n : n - 1;
  v.reserve(segments * 4);
  idx.reserve(segments * 6 + n * 6);
  // Width and colour change by point number, not by length: with 5 open points, the second segment
  // runs from 0.25 to 0.5. A loop has one more segment, back to the first point, which ends at 1.
  auto along = [&](size_t i) { return segments ? static_cast<float>(i) / static_cast<float>(loop ? n : n - 1) : 0.f; };
  for (size_t s = 0; s < segments; ++s) {
    const Vec2 a = pts[s], b = pts[(s + 1) % n];
    Vec2 d = b - a;
    const float len = d.Length();
    // Repeated points have no direction, and normalizing would divide by zero.
    if (len <= 0) continue;
    d = d / len;
    const Vec2 nrm{-d.y, d.x};
    const float ta = along(s), tb = along(s + 1);
    const float wa = mathf::LerpUnclamped(w0, w1, ta) / 2, wb = mathf::LerpUnclamped(w0, w1, tb) / 2;
    const Color ca = Color::Lerp(c0, c1, ta), cb = Color::Lerp(c0, c1, tb);
    // Each segment is lengthened by half its width at both ends so that corners close.
    const Vec2 ea = a - d * wa, eb = b + d * wb;
    const int base = static_cast<int>(v.size());
    v.push_back({ea + nrm * wa, ca, {0, 0}});
    v.push_back({ea - nrm * wa, ca, {0, 1}});
    v.push_back({eb - nrm * wb, cb, {1, 1}});
    v.push_back({eb + nrm * wb, cb, {1, 0}});
    for (int k : kQuadIdx) idx.push_back(base + k);
  }
  DrawTriangles(nullptr, v, idx, material, &model);
}

// Clips already pushed are not cut again, so the base belongs before the first PushClip.
void DrawContext::SetBaseClip(int x, int y, int w, int h) {
  hasBase_ = true;
  base_ = {x, y, w, h};
  ApplyClip();
}

// Also forgets the pushed clips; a PopClip that comes later finds an empty stack and removes
// nothing.
void DrawContext::ClearBaseClip() {
  hasBase_ = false;
  clips_.clear();
  clip_ = -1;
}

// SDL clips only to upright rectangles, so a rotated one is widened to its bounding box.
void DrawContext::PushClip(Rect local, const Affine2D& model) {
  const Affine2D m = view * model;
  const Vec2 c[4] = {m.Apply({local.x, local.y}), m.Apply({local.xMax(), local.y}), m.Apply({local.xMax(), local.yMax()}),
                     m.Apply({local.x, local.yMax()})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec2& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  // Rounded outward so that partly covered pixels stay in: 10.3 to 20.2 becomes x 10, width 11.
  ClipRect r{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
  r.w = static_cast<int>(std::ceil(x1)) - r.x;
  r.h = static_cast<int>(std::ceil(y1)) - r.y;
  // Each clip is cut to the one below it when pushed, so the top alone describes the whole stack.
  const ClipRect* outer = !clips_.empty() ? &clips_.back() : hasBase_ ? &base_ : nullptr;
  if (outer) {
    const int nx0 = std::max(r.x, outer->x), ny0 = std::max(r.y, outer->y);
    const int nx1 = std::min(r.x + r.w, outer->x + outer->w), ny1 = std::min(r.y + r.h, outer->y + outer->h);
    // Clips that do not meet, such as 0 to 100 and 120 to 150, would give width -20; it is held at
    // 0.
    r = {nx0, ny0, std::max(0, nx1 - nx0), std::max(0, ny1 - ny0)};
  }
  clips_.push_back(r);
  ApplyClip();
}

void DrawContext::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

void DrawContext::ApplyClip() {
  const ClipRect* c = !clips_.empty() ? &clips_.back() : hasBase_ ? &base_ : nullptr;
  if (!c) {
    clip_ = -1;
    return;
  }
  // An empty SDL clip rectangle means "no clipping", so a zero-size clip becomes one pixel off the target.
  DrawList::Clip r{c->x, c->y, c->w, c->h};
  if (r.w <= 0 || r.h <= 0) r = {-2, -2, 1, 1};
  // Open compares clip numbers, so keeping the number for an unchanged rectangle keeps a batch
  // whole. list_.clips must not be emptied while clip_ points into it.
  if (clip_ >= 0 && list_.clips[static_cast<size_t>(clip_)] == r) return;
  clip_ = static_cast<int>(list_.clips.size());
  list_.clips.push_back(r);
}

}  // namespace engine
