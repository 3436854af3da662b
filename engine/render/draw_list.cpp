#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

bool IsSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(r, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
}

bool Finite(const SDL_FPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool SameColor(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// SDL's software renderer reads outside the texture when it fills textured triangles of more than a few
// pixels (and whenever a texture coordinate reaches the picture's edge), which crashes the run. On that
// renderer a textured quad that shows a rectangle of the texture on a (possibly rotated) rectangle is
// drawn as a copy, which it does safely; any other textured triangle is cut into small ones with their
// texture coordinates kept half a texel inside the picture, which it also draws right. Plain colours
// keep the triangle path.
class SoftwarePlayer {
 public:
  SoftwarePlayer(SDL_Renderer* r, int width, int height) : r_(r), w_(width), h_(height) {}

  void Textured(SDL_Texture* tex, const SDL_Vertex* v, int vertexCount, const int* idx, int indexCount) {
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return;
    tw_ = tw, th_ = th;
    small_.clear();
    auto at = [&](int k) -> const SDL_Vertex* {
      const int i = idx[k];
      return i >= 0 && i < vertexCount ? &v[i] : nullptr;
    };
    for (int k = 0; k + 2 < indexCount;) {
      if (k + 5 < indexCount && idx[k + 3] == idx[k] && idx[k + 4] == idx[k + 2]) {
        const SDL_Vertex *a = at(k), *b = at(k + 1), *c = at(k + 2), *d = at(k + 5);
        if (a && b && c && d && Copy(tex, *a, *b, *c, *d)) {
          k += 6;
          continue;
        }
      }
      const SDL_Vertex *a = at(k), *b = at(k + 1), *c = at(k + 2);
      if (a && b && c) Split(*a, *b, *c, 0);
      k += 3;
    }
    Flush(tex);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }

 private:
  // The quad a-b-c-d (triangles a-b-c and a-c-d) as one copy; false when it is not a rectangle of the
  // texture on a rectangle of the target in one colour.
  bool Copy(SDL_Texture* tex, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d) {
    if (!SameColor(a.color, b.color) || !SameColor(a.color, c.color) || !SameColor(a.color, d.color)) return false;
    if (!Finite(a.position) || !Finite(b.position) || !Finite(c.position) || !Finite(d.position)) return false;
    const float e1x = b.position.x - a.position.x, e1y = b.position.y - a.position.y;
    const float e3x = d.position.x - a.position.x, e3y = d.position.y - a.position.y;
    const float l1 = std::hypot(e1x, e1y), l3 = std::hypot(e3x, e3y);
    if (!(l1 > 1e-3f) || !(l3 > 1e-3f)) return true;  // no area: nothing to draw
    // A rectangle: right angle at a, and c opposite a.
    if (std::fabs(e1x * e3x + e1y * e3y) > 1e-3f * l1 * l3) return false;
    const float tol = 0.02f + 1e-5f * (l1 + l3);
    if (std::fabs(a.position.x + e1x + e3x - c.position.x) > tol || std::fabs(a.position.y + e1y + e3y - c.position.y) > tol)
      return false;
    // Texture coordinates: one edge runs along u, the other along v.
    const float du1 = b.tex_coord.x - a.tex_coord.x, dv1 = b.tex_coord.y - a.tex_coord.y;
    const float du3 = d.tex_coord.x - a.tex_coord.x, dv3 = d.tex_coord.y - a.tex_coord.y;
    constexpr float kUv = 1e-5f;
    if (std::fabs(a.tex_coord.x + du1 + du3 - c.tex_coord.x) > kUv || std::fabs(a.tex_coord.y + dv1 + dv3 - c.tex_coord.y) > kUv)
      return false;
    float eux, euy, evx, evy, du, dv;
    if (std::fabs(dv1) <= kUv && std::fabs(du3) <= kUv) {
      eux = e1x, euy = e1y, du = du1, evx = e3x, evy = e3y, dv = dv3;
    } else if (std::fabs(du1) <= kUv && std::fabs(dv3) <= kUv) {
      eux = e3x, euy = e3y, du = du3, evx = e1x, evy = e1y, dv = dv1;
    } else {
      return false;
    }
    const float u0 = std::min(a.tex_coord.x, a.tex_coord.x + du), u1 = std::max(a.tex_coord.x, a.tex_coord.x + du);
    const float v0 = std::min(a.tex_coord.y, a.tex_coord.y + dv), v1 = std::max(a.tex_coord.y, a.tex_coord.y + dv);
    if (u0 < -kUv || v0 < -kUv || u1 > 1 + kUv || v1 > 1 + kUv) return false;  // repeats: not one copy
    // Off the target: nothing to draw.
    const float minX = std::min({a.position.x, b.position.x, c.position.x, d.position.x});
    const float maxX = std::max({a.position.x, b.position.x, c.position.x, d.position.x});
    const float minY = std::min({a.position.y, b.position.y, c.position.y, d.position.y});
    const float maxY = std::max({a.position.y, b.position.y, c.position.y, d.position.y});
    if (maxX <= 0 || maxY <= 0 || minX >= static_cast<float>(w_) || minY >= static_cast<float>(h_)) return true;
    const float lu = std::hypot(eux, euy), lv = std::hypot(evx, evy);
    // The direction in which u grows is the copy's x axis; v then grows along its y axis or against it.
    const float sx = du < 0 ? -1.f : 1.f, sy = dv < 0 ? -1.f : 1.f;
    const float ux = eux * sx / lu, uy = euy * sx / lu;
    const float vx = evx * sy / lv, vy = evy * sy / lv;
    int flip = -uy * vx + ux * vy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    double angle = std::atan2(static_cast<double>(uy), static_cast<double>(ux)) * 180.0 / 3.14159265358979323846;
    // Half a turn is both flips: a mirrored sprite stays a straight copy.
    if (std::fabs(angle) > 180 - 1e-3) angle = 0, flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
    const bool straight = std::fabs(angle) < 1e-3;
    // A turned copy is drawn through a picture of its own size, and coordinates far outside the target
    // overflow the renderer's whole numbers: those go the triangle way, cut to the target.
    const float area = static_cast<float>(w_) * static_cast<float>(h_);
    const float lim = 1 << 20;
    if (minX < -lim || minY < -lim || maxX > lim || maxY > lim || (!straight && lu * lv > 4 * area)) return false;
    SDL_Rect src;
    src.x = std::clamp(static_cast<int>(std::lround(u0 * static_cast<float>(tw_))), 0, tw_ - 1);
    src.y = std::clamp(static_cast<int>(std::lround(v0 * static_cast<float>(th_))), 0, th_ - 1);
    src.w = std::clamp(static_cast<int>(std::lround(u1 * static_cast<float>(tw_))), src.x + 1, tw_) - src.x;
    src.h = std::clamp(static_cast<int>(std::lround(v1 * static_cast<float>(th_))), src.y + 1, th_) - src.y;
    const float cx = (a.position.x + c.position.x) / 2, cy = (a.position.y + c.position.y) / 2;
    const SDL_FRect dst{cx - lu / 2, cy - lv / 2, lu, lv};
    Flush(tex);
    SDL_SetTextureColorMod(tex, a.color.r, a.color.g, a.color.b);
    SDL_SetTextureAlphaMod(tex, a.color.a);
    if (straight && flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(r_, tex, &src, &dst);
    else
      SDL_RenderCopyExF(r_, tex, &src, &dst, straight ? 0.0 : angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
  }

  static SDL_Vertex Mid(const SDL_Vertex& p, const SDL_Vertex& q) {
    auto avg = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((x + y + 1) / 2); };
    return {{(p.position.x + q.position.x) / 2, (p.position.y + q.position.y) / 2},
            {avg(p.color.r, q.color.r), avg(p.color.g, q.color.g), avg(p.color.b, q.color.b), avg(p.color.a, q.color.a)},
            {(p.tex_coord.x + q.tex_coord.x) / 2, (p.tex_coord.y + q.tex_coord.y) / 2}};
  }

  // Halves the longest edge until every edge is short, dropping the parts off the target.
  void Split(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth) {
    if (!Finite(a.position) || !Finite(b.position) || !Finite(c.position)) return;
    const float minX = std::min({a.position.x, b.position.x, c.position.x});
    const float maxX = std::max({a.position.x, b.position.x, c.position.x});
    const float minY = std::min({a.position.y, b.position.y, c.position.y});
    const float maxY = std::max({a.position.y, b.position.y, c.position.y});
    if (maxX <= 0 || maxY <= 0 || minX >= static_cast<float>(w_) || minY >= static_cast<float>(h_)) return;
    auto len2 = [](const SDL_Vertex& p, const SDL_Vertex& q) {
      const float dx = p.position.x - q.position.x, dy = p.position.y - q.position.y;
      return dx * dx + dy * dy;
    };
    const float ab = len2(a, b), bc = len2(b, c), ca = len2(c, a);
    constexpr float kEdge = 96;
    // Each level halves an edge, so 80 levels take any finite float range down to a few pixels; the
    // budget bounds the work for triangles drawn from absurd coordinates.
    if ((ab <= kEdge * kEdge && bc <= kEdge * kEdge && ca <= kEdge * kEdge) || depth >= 80 || budget_ <= 0) {
      if (budget_-- <= 0) return;
      for (const SDL_Vertex* p : {&a, &b, &c}) {
        SDL_Vertex q = *p;
        const float mu = 0.5f / static_cast<float>(tw_), mv = 0.5f / static_cast<float>(th_);
        q.tex_coord.x = std::isfinite(q.tex_coord.x) ? std::clamp(q.tex_coord.x, mu, 1 - mu) : 0.5f;
        q.tex_coord.y = std::isfinite(q.tex_coord.y) ? std::clamp(q.tex_coord.y, mv, 1 - mv) : 0.5f;
        small_.push_back(q);
      }
      return;
    }
    if (ab >= bc && ab >= ca) {
      const SDL_Vertex m = Mid(a, b);
      Split(a, m, c, depth + 1), Split(m, b, c, depth + 1);
    } else if (bc >= ca) {
      const SDL_Vertex m = Mid(b, c);
      Split(a, b, m, depth + 1), Split(a, m, c, depth + 1);
    } else {
      const SDL_Vertex m = Mid(c, a);
      Split(a, b, m, depth + 1), Split(m, b, c, depth + 1);
    }
  }

  void Flush(SDL_Texture* tex) {
    if (small_.empty()) return;
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(r_, tex, small_.data(), static_cast<int>(small_.size()), nullptr, 0);
    small_.clear();
  }

  SDL_Renderer* r_;
  int w_, h_;
  int tw_ = 1, th_ = 1;
  int budget_ = 1 << 18;  // small triangles per list
  std::vector<SDL_Vertex> small_;
};

}  // namespace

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

DrawList::Change DrawList::ChangedRegion(const DrawList& shown, int width, int height, float tolerance, Clip& region) const {
  if (vertices.size() != shown.vertices.size() || indices.size() != shown.indices.size() || commands != shown.commands ||
      clips != shown.clips)
    return Change::Whole;
  if (!indices.empty() && std::memcmp(indices.data(), shown.indices.data(), indices.size() * sizeof(int)) != 0)
    return Change::Whole;
  bool visible = false;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  auto differs = [&](int v) { return std::memcmp(&vertices[v], &shown.vertices[v], sizeof(SDL_Vertex)) != 0; };
  for (const Command& c : commands) {
    if (c.fill) continue;  // fills are compared with the commands
    float cx0 = 1e30f, cy0 = 1e30f, cx1 = -1e30f, cy1 = -1e30f;
    for (int i = 0; i + 2 < c.indexCount; i += 3) {
      const int t[3] = {c.firstVertex + indices[c.firstIndex + i], c.firstVertex + indices[c.firstIndex + i + 1],
                        c.firstVertex + indices[c.firstIndex + i + 2]};
      if (!differs(t[0]) && !differs(t[1]) && !differs(t[2])) continue;
      for (int v : t) {
        const SDL_Vertex& a = vertices[v];
        const SDL_Vertex& b = shown.vertices[v];
        if (std::fabs(a.position.x - b.position.x) >= tolerance || std::fabs(a.position.y - b.position.y) >= tolerance ||
            std::memcmp(&a.color, &b.color, sizeof a.color) != 0 || a.tex_coord.x != b.tex_coord.x ||
            a.tex_coord.y != b.tex_coord.y)
          visible = true;
        for (const SDL_FPoint& p : {a.position, b.position}) {
          cx0 = std::min(cx0, p.x), cy0 = std::min(cy0, p.y);
          cx1 = std::max(cx1, p.x), cy1 = std::max(cy1, p.y);
        }
      }
    }
    if (cx0 > cx1) continue;
    if (c.clip >= 0) {
      const Clip& k = clips[static_cast<size_t>(c.clip)];
      cx0 = std::max(cx0, static_cast<float>(k.x)), cy0 = std::max(cy0, static_cast<float>(k.y));
      cx1 = std::min(cx1, static_cast<float>(k.x + k.w)), cy1 = std::min(cy1, static_cast<float>(k.y + k.h));
      if (cx0 >= cx1 || cy0 >= cy1) continue;
    }
    x0 = std::min(x0, cx0), y0 = std::min(y0, cy0);
    x1 = std::max(x1, cx1), y1 = std::max(y1, cy1);
  }
  // Every change below the tolerance: the target keeps what it shows, and the kept list stays its record.
  if (!visible) return Change::Same;
  // Clamped as floats before the conversion: a changed triangle that its clip hid leaves the bounds at
  // their +-1e30 start, and vertices far off the target are legal; neither fits an int.
  auto toPixel = [](float v, int hi) {
    if (!(v > 0.0f)) return 0;  // also NaN
    return v >= static_cast<float>(hi) ? hi : static_cast<int>(v);
  };
  const int left = toPixel(std::floor(x0) - 1.0f, width), top = toPixel(std::floor(y0) - 1.0f, height);
  const int right = toPixel(std::ceil(x1) + 1.0f, width), bottom = toPixel(std::ceil(y1) + 1.0f, height);
  if (left >= right || top >= bottom) return Change::Same;  // all of it off the target
  region = {left, top, right - left, bottom - top};
  return Change::Region;
}

void DrawList::Play(SDL_Renderer* r, int width, int height, const Clip* region) const {
  // A fill of the whole target is a clear (much cheaper than drawing a rectangle on a software
  // rasteriser), and one followed by another whole-target fill is not done at all.
  auto whole = [&](const Command& c) {
    if (!c.fill || c.fillRect.x > 0 || c.fillRect.y > 0 || c.fillRect.x + c.fillRect.w < width ||
        c.fillRect.y + c.fillRect.h < height)
      return false;
    if (c.clip < 0) return true;
    const Clip& k = clips[static_cast<size_t>(c.clip)];
    return k.x <= 0 && k.y <= 0 && k.x + k.w >= width && k.y + k.h >= height;
  };
  // With a region, every command is clipped to it as well; a command whose clip misses it is skipped.
  auto clipOf = [&](int index, SDL_Rect& out) {
    if (index < 0 && !region) return false;
    SDL_Rect rc = region ? SDL_Rect{region->x, region->y, region->w, region->h} : SDL_Rect{0, 0, width, height};
    if (index >= 0) {
      const Clip& k = clips[static_cast<size_t>(index)];
      const SDL_Rect kr{k.x, k.y, k.w, k.h};
      if (!region) rc = kr;
      else if (!SDL_IntersectRect(&kr, &rc, &rc)) rc = SDL_Rect{0, 0, 0, 0};
    }
    out = rc;
    return true;
  };
  int clip = -2;
  const bool software = IsSoftware(r);
  SoftwarePlayer soft(r, width, height);
  bool clipEmpty = false;
  for (size_t i = 0; i < commands.size(); ++i) {
    const Command& c = commands[i];
    if (whole(c) && !region) {
      if (i + 1 < commands.size() && whole(commands[i + 1])) continue;
      SDL_SetRenderDrawColor(r, static_cast<Uint8>(c.fillColor >> 24), static_cast<Uint8>(c.fillColor >> 16),
                             static_cast<Uint8>(c.fillColor >> 8), static_cast<Uint8>(c.fillColor));
      SDL_RenderClear(r);
      continue;
    }
    if (c.clip != clip) {
      clip = c.clip;
      SDL_Rect rc;
      if (!clipOf(clip, rc)) {
        SDL_RenderSetClipRect(r, nullptr);
        clipEmpty = false;
      } else {
        clipEmpty = rc.w <= 0 || rc.h <= 0;
        if (!clipEmpty) SDL_RenderSetClipRect(r, &rc);
      }
    }
    if (clipEmpty) continue;
    if (c.fill) {
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r, static_cast<Uint8>(c.fillColor >> 24), static_cast<Uint8>(c.fillColor >> 16),
                             static_cast<Uint8>(c.fillColor >> 8), static_cast<Uint8>(c.fillColor));
      const SDL_Rect rc{c.fillRect.x, c.fillRect.y, c.fillRect.w, c.fillRect.h};
      SDL_RenderFillRect(r, &rc);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      continue;
    }
    if (software && c.texture) {
      soft.Textured(c.texture, vertices.data() + c.firstVertex, c.vertexCount, indices.data() + c.firstIndex, c.indexCount);
      continue;
    }
    if (c.texture) {
      SDL_SetTextureColorMod(c.texture, 255, 255, 255), SDL_SetTextureAlphaMod(c.texture, 255);
      // A film's picture has no alpha of its own: drawn without a fade it covers what is below, and is not
      // blended with it (blending reads every pixel below on a software rasteriser).
      Uint32 format = 0;
      if (SDL_QueryTexture(c.texture, &format, nullptr, nullptr, nullptr) == 0 && SDL_ISPIXELFORMAT_FOURCC(format)) {
        bool opaque = true;
        for (int k = 0; k < c.vertexCount && opaque; ++k) opaque = vertices[static_cast<size_t>(c.firstVertex + k)].color.a == 255;
        SDL_SetTextureBlendMode(c.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      }
    }
    SDL_RenderGeometry(r, c.texture, vertices.data() + c.firstVertex, c.vertexCount, indices.data() + c.firstIndex,
                       c.indexCount);
  }
  SDL_RenderSetClipRect(r, nullptr);
}

}  // namespace engine
