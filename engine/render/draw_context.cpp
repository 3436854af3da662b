#include "engine/render/draw_context.h"

#include <SDL.h>

#include <cmath>

#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {
namespace {
std::uint8_t To8(float v) { return static_cast<std::uint8_t>(mathf::Clamp01(v) * 255.0f + 0.5f); }
constexpr int kQuadIdx[6] = {0, 1, 2, 0, 2, 3};
// The grey of a colour (same luminance weights as the grey texture copies), alpha kept.
Color Greyed(Color c) {
  const float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {l, l, l, c.a};
}
}  // namespace

DrawContext::DrawContext(SDL_Renderer* renderer, int w, int h)
    : renderer_(renderer), width_(w), height_(h), scratch_(new std::vector<SDL_Vertex>()) {}
DrawContext::~DrawContext() {
  ClearBaseClip();
  delete scratch_;
}

float DrawContext::PixelScale(const Affine2D& model) const {
  const Affine2D m = view * model;
  return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

void DrawContext::Submit(SDL_Texture* tex, std::span<const Vertex> v, std::span<const int> idx, const Affine2D& m,
                         Color mul) {
  if (v.empty()) return;
  auto& out = *scratch_;
  out.resize(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const Vec2 p = m.Apply(v[i].position);
    out[i].position = {p.x, p.y};
    out[i].color = {To8(v[i].color.r * mul.r), To8(v[i].color.g * mul.g), To8(v[i].color.b * mul.b),
                    To8(v[i].color.a * mul.a)};
    out[i].tex_coord = {v[i].uv.x, 1.0f - v[i].uv.y};
  }
  if (tex) SDL_SetTextureColorMod(tex, 255, 255, 255), SDL_SetTextureAlphaMod(tex, 255);
  SDL_RenderGeometry(renderer_, tex, out.data(), static_cast<int>(out.size()), idx.empty() ? nullptr : idx.data(),
                     static_cast<int>(idx.size()));
  triangles_ += static_cast<int>((idx.empty() ? v.size() : idx.size()) / 3);
  ++batches_;
}

void DrawContext::DrawTriangles(Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                                const Material* material, const Affine2D* model) {
  const Affine2D m = model ? view * *model : view;
  Color tint = material ? material->color : Color::White();
  const float amount = material ? material->effectAmount() : 0;
  SDL_Texture* colour = texture ? texture->Handle() : nullptr;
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
  const float colourScale = denom > 1e-4f ? (1 - amount) / denom : 0;
  Color c1 = tint;
  c1.a = tint.a * colourScale;
  Submit(colour, vertices, indices, m, c1);
  Color c2 = Greyed(tint);
  c2.a = tint.a * amount;
  Submit(grey, greyVertices, indices, m, c2);
}

bool DrawContext::Copy(SDL_Texture* tex, int tw, int th, Rect uv, Rect local, const Affine2D& m, Color c) {
  const Vec2 ex{m.a, m.b}, ey{m.c, m.d};
  const float lx = ex.Length(), ly = ey.Length();
  if (lx <= 0 || ly <= 0 || std::fabs(Vec2::Dot(ex, ey)) > 1e-4f * lx * ly) return false;
  int flip = SDL_FLIP_NONE;
  // SDL draws the texture upright in its y-down rectangle, then turns it clockwise by the angle.
  if (m.a * m.d - m.b * m.c > 0) flip ^= SDL_FLIP_VERTICAL;
  if (uv.width < 0) uv = {uv.xMax(), uv.y, -uv.width, uv.height}, flip ^= SDL_FLIP_HORIZONTAL;
  if (uv.height < 0) uv = {uv.x, uv.yMax(), uv.width, -uv.height}, flip ^= SDL_FLIP_VERTICAL;
  if (local.width < 0) local = {local.xMax(), local.y, -local.width, local.height}, flip ^= SDL_FLIP_HORIZONTAL;
  if (local.height < 0) local = {local.x, local.yMax(), local.width, -local.height}, flip ^= SDL_FLIP_VERTICAL;
  const double angle = std::atan2(ex.y, ex.x) * 57.29577951308232;
  const Vec2 centre = m.Apply(local.center());
  const float w = lx * local.width, h = ly * local.height;
  const SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
  const SDL_Rect src{static_cast<int>(std::lround(uv.x * tw)), static_cast<int>(std::lround((1 - uv.yMax()) * th)),
                     static_cast<int>(std::lround(uv.width * tw)), static_cast<int>(std::lround(uv.height * th))};
  SDL_SetTextureColorMod(tex, To8(c.r), To8(c.g), To8(c.b));
  SDL_SetTextureAlphaMod(tex, To8(c.a));
  SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  triangles_ += 2;
  ++batches_;
  return true;
}

void DrawContext::Quad(SDL_Texture* tex, int tw, int th, Rect uv, Rect local, const Affine2D& m, Color c) {
  if (c.a <= 0) return;
  if (tex && Copy(tex, tw, th, uv, local, m, c)) return;
  const Vertex v[4] = {
      {{local.x, local.y}, c, {uv.x, uv.y}},
      {{local.xMax(), local.y}, c, {uv.xMax(), uv.y}},
      {{local.xMax(), local.yMax()}, c, {uv.xMax(), uv.yMax()}},
      {{local.x, local.yMax()}, c, {uv.x, uv.yMax()}},
  };
  if (tex) SDL_SetTextureColorMod(tex, 255, 255, 255), SDL_SetTextureAlphaMod(tex, 255);
  Submit(tex, v, kQuadIdx, m, Color::White());
}

void DrawContext::DrawQuad(Texture* texture, Rect uv, Rect local, const Affine2D& model, Color tint,
                           const Material* material) {
  const Affine2D m = view * model;
  if (material) tint = {tint.r * material->color.r, tint.g * material->color.g, tint.b * material->color.b, tint.a * material->color.a};
  const float amount = material ? material->effectAmount() : 0;
  if (!texture) {
    Quad(nullptr, 1, 1, uv, local, m, Color::Lerp(tint, Greyed(tint), amount));
    return;
  }
  SDL_Texture* colour = texture->Handle();
  if (!colour) return;
  const int tw = texture->width(), th = texture->height();
  if (amount <= 0) return Quad(colour, tw, th, uv, local, m, tint);
  SDL_Texture* grey = texture->GreyHandle();
  if (amount >= 1) return Quad(grey, tw, th, uv, local, m, Greyed(tint));
  // Colour, then grey over it with alpha = amount; see DrawTriangles.
  const float t = tint.a, denom = 1 - t * amount;
  Color c1 = tint, c2 = Greyed(tint);
  c1.a = t * (denom > 1e-4f ? (1 - amount) / denom : 0);
  c2.a = t * amount;
  Quad(colour, tw, th, uv, local, m, c1);
  Quad(grey, tw, th, uv, local, m, c2);
}

void DrawContext::DrawSprite(const Sprite& sprite, const Affine2D& model, Color tint, const Material* material, bool flipX,
                             bool flipY) {
  if (!sprite.texture) return;
  const float tw = static_cast<float>(sprite.texture->width()), th = static_cast<float>(sprite.texture->height());
  Rect uv{sprite.rect.x / tw, sprite.rect.y / th, sprite.rect.width / tw, sprite.rect.height / th};
  if (flipX) uv = {uv.xMax(), uv.y, -uv.width, uv.height};
  if (flipY) uv = {uv.x, uv.yMax(), uv.width, -uv.height};
  DrawQuad(sprite.texture.get(), uv, sprite.localRect(), model, tint, material);
}

void DrawContext::DrawRaw(SDL_Texture* texture, Rect uv, Rect local, const Affine2D& model, Color tint) {
  int w = 1, h = 1;
  if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  Quad(texture, w, h, uv, local, view * model, tint);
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
  auto along = [&](size_t i) { return segments ? static_cast<float>(i) / static_cast<float>(loop ? n : n - 1) : 0.f; };
  for (size_t s = 0; s < segments; ++s) {
    const Vec2 a = pts[s], b = pts[(s + 1) % n];
    Vec2 d = b - a;
    const float len = d.Length();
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

void DrawContext::SetBaseClip(int x, int y, int w, int h) {
  hasBase_ = true;
  base_ = {x, y, w, h};
  ApplyClip();
}

void DrawContext::ClearBaseClip() {
  hasBase_ = false;
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void DrawContext::PushClip(Rect local, const Affine2D& model) {
  const Affine2D m = view * model;
  const Vec2 c[4] = {m.Apply({local.x, local.y}), m.Apply({local.xMax(), local.y}), m.Apply({local.xMax(), local.yMax()}),
                     m.Apply({local.x, local.yMax()})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec2& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  ClipRect r{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
  r.w = static_cast<int>(std::ceil(x1)) - r.x;
  r.h = static_cast<int>(std::ceil(y1)) - r.y;
  const ClipRect* outer = !clips_.empty() ? &clips_.back() : hasBase_ ? &base_ : nullptr;
  if (outer) {
    const int nx0 = std::max(r.x, outer->x), ny0 = std::max(r.y, outer->y);
    const int nx1 = std::min(r.x + r.w, outer->x + outer->w), ny1 = std::min(r.y + r.h, outer->y + outer->h);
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
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // An empty SDL clip rectangle means "no clipping", so a zero-size clip becomes one pixel off the target.
  SDL_Rect r{c->x, c->y, c->w, c->h};
  if (r.w <= 0 || r.h <= 0) r = {-2, -2, 1, 1};
  SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace engine
