/*
 * Turns styled text into a cached bitmap and draws it. DrawText strips the markup, builds a key
 * from the font, style and target pixel size, and lets TextRaster lay out and rasterise again when
 * that key has changed; the resulting textures are then drawn tinted. WrapLines does the line
 * breaking for both drawing and PreferredSize, and its byte offsets tie the link ranges found by
 * StripMarkup to places on each line. Link lookups answer from rectangles stored by the last draw.
 */
#include "engine/render/text_style.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/device.h"
#include "engine/render/draw_context.h"

namespace engine {
namespace {
int g_rasterCount = 0;
// Larger text is rasterised at this size and stretched when drawn.
constexpr int kMaxPixelSize = 400;

// Length of a sequence from its lead byte. A stray continuation byte counts as 1, so malformed
// text still moves the caller forward.
size_t Utf8Len(unsigned char c) { return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1; }

int Width(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}
}  // namespace

bool ParseTextAlignment(std::string_view name, TextAlignment& out) { return EnumParse(name, out); }
const char* TextAlignmentName(TextAlignment a) { return EnumName(a); }

// Relies on the enum listing the grid row by row from the top, three to a row: Right is 5, so x =
// 2 * 0.5 = 1 and y = 1 - 1 * 0.5 = 0.5.
Vec2 AlignmentPivot(TextAlignment a) {
  const int i = static_cast<int>(a);
  const float x = (i % 3) * 0.5f;
  const float y = 1.0f - (i / 3) * 0.5f;
  return {x, y};
}

// Link ranges are taken from the length of the output so far, so they count bytes of the shown
// text: with "ab" before a link around "cd", the link covers 2 to 4.
std::string StripMarkup(const std::string& text, std::vector<TextLink>* links) {
  if (text.find('<') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  std::vector<TextLink> open;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i);
      // An opening bracket that is never closed stays as text. Anything between a closed pair is
      // dropped, known tag or not: "1 < 2 > 0" loses the middle part.
      if (close != std::string::npos) {
        const std::string tag = text.substr(i + 1, close - i - 1);
        if (tag.rfind("link", 0) == 0 && tag.size() > 4 && (tag[4] == '=' || tag[4] == ' ')) {
          std::string id = tag.substr(tag.find('=') == std::string::npos ? tag.size() : tag.find('=') + 1);
          if (id.size() >= 2 && (id.front() == '"' || id.front() == '\'') && id.back() == id.front()) id = id.substr(1, id.size() - 2);
          open.push_back({id, out.size(), out.size()});
        } else if (tag == "/link" && !open.empty()) {
          // Open links form a stack, so nested links are reported inner first. A link left
          // unclosed is not reported.
          open.back().end = out.size();
          if (links) links->push_back(open.back());
          open.pop_back();
        }
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::vector<std::string> WrapText(TTF_Font* face, const std::string& text, int maxWidth) {
  std::vector<std::string> out;
  for (auto& l : WrapLines(face, text, maxWidth)) out.push_back(std::move(l.text));
  return out;
}

// Handles each newline-separated paragraph on its own. Every line is an unaltered slice of the
// text starting at its begin offset; DrawText depends on this to locate links. Empty text gives
// one empty line, and a trailing newline adds an empty line at the end.
std::vector<TextLine> WrapLines(TTF_Font* face, const std::string& text, int maxWidth) {
  std::vector<TextLine> lines;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    if (maxWidth < 0 || Width(face, para) <= maxWidth) {
      lines.push_back({para, start});
    } else {
      // Greedy by words; a word wider than the line is broken between characters.
      std::string line;
      size_t lineBegin = start;
      size_t i = 0;
      while (i < para.size()) {
        size_t j = para.find(' ', i);
        if (j == std::string::npos) j = para.size();
        std::string word = para.substr(i, j - i);
        size_t wordBegin = start + i;
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (Width(face, candidate) <= maxWidth) {
          // The line starts at its first word, so spaces skipped while it was empty are not
          // counted: when "aa bb cc" breaks after "bb", the second line begins at byte 6.
          if (line.empty()) lineBegin = wordBegin;
          line = candidate;
        } else {
          if (!line.empty()) lines.push_back({line, lineBegin});
          line.clear();
          while (!word.empty() && Width(face, word) > maxWidth) {
            // A character's length never runs past the word (its last sequence may be cut short).
            size_t cut = 0, next = 0;
            while (next < word.size()) {
              const size_t len = std::min(Utf8Len(static_cast<unsigned char>(word[next])), word.size() - next);
              // The test on next lets the first character through even if it alone is too wide, so
              // each pass shortens the word and the outer loop ends.
              if (Width(face, word.substr(0, next + len)) > maxWidth && next > 0) break;
              next += len;
              cut = next;
            }
            if (cut == 0) cut = std::min(Utf8Len(static_cast<unsigned char>(word[0])), word.size());
            lines.push_back({word.substr(0, cut), wordBegin});
            word = word.substr(cut);
            wordBegin += cut;
          }
          line = word;
          lineBegin = wordBegin;
        }
        // Steps over a single space. A further space becomes an empty word, which keeps runs of
        // spaces inside a line intact.
        i = j + 1;
      }
      lines.push_back({line, lineBegin});
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

TextRaster::~TextRaster() { Release(); }

void TextRaster::Release() {
  // Textures belong to the renderer that made them and go with it, so they are destroyed here only
  // while that same renderer is current. The surfaces are plain memory and are freed in either
  // case.
  if (generation_ == render_device::Generation() && render_device::Current()) {
    if (fillTex_) SDL_DestroyTexture(fillTex_);
    if (outlineTex_) SDL_DestroyTexture(outlineTex_);
  }
  fillTex_ = outlineTex_ = nullptr;
  if (fillSurface_) SDL_FreeSurface(fillSurface_);
  if (outlineSurface_) SDL_FreeSurface(outlineSurface_);
  fillSurface_ = outlineSurface_ = nullptr;
  valid_ = false;
}

int TextRaster::rasterCount() { return g_rasterCount; }

bool TextRaster::Update(const Key& key, Font& font) {
  if (valid_ && key == key_) return width_ > 0;
  Release();
  key_ = key;
  // Set after Release, which clears it, and before any early return, so a failed attempt is
  // remembered too: the same key then returns false without another try.
  valid_ = true;
  width_ = height_ = 0;
  lines_.clear();
  TTF_Font* face = font.Face(key.pixelSize, 0, key.style);
  TTF_Font* outlineFace = key.outline > 0 ? font.Face(key.pixelSize, key.outline, key.style) : nullptr;
  if (!face) return false;
  ++g_rasterCount;
  lineBegins_.clear();
  lineX_.clear();
  for (auto& l : WrapLines(face, key.text, key.wrapWidth)) {
    lines_.push_back(std::move(l.text));
    lineBegins_.push_back(l.begin);
  }
  const int o = key.outline;
  // At least one pixel, so that a tiny line spacing cannot stack the lines or turn the height
  // negative.
  const int skip = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(face) * key.lineSpacing)));
  const int faceHeight = TTF_FontHeight(face);
  int maxW = 0;
  std::vector<int> widths;
  for (const auto& l : lines_) widths.push_back(Width(face, l)), maxW = std::max(maxW, widths.back());
  if (maxW == 0) return false;
  // The outline needs its margin on both sides. The last line takes the full face height instead
  // of a skip: 3 lines with skip 20, face height 22 and outline 2 make 2 * 20 + 22 + 4 = 66.
  width_ = maxW + 2 * o;
  height_ = skip * static_cast<int>(lines_.size() - 1) + faceHeight + 2 * o;
  fillSurface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
  if (outlineFace) outlineSurface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!fillSurface_) return width_ = height_ = 0, false;
  // White, so that the tint at draw time gives the colour and a colour change needs no new raster.
  const SDL_Color white{255, 255, 255, 255};
  lineX_.assign(lines_.size(), 0);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].empty()) continue;
    const float ax = key.align == 0 ? 0 : key.align == 1 ? 0.5f : 1.0f;
    const int x = static_cast<int>(std::lround((maxW - widths[i]) * ax));
    const int y = static_cast<int>(i) * skip;
    // Kept without the outline margin, which DrawText adds when it places links.
    lineX_[i] = x;
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(face, lines_[i].c_str(), white)) {
      // Blending keeps the transparent part of one line from erasing its neighbour when tight
      // spacing makes them overlap.
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
      SDL_Rect dst{x + o, y + o, s->w, s->h};
      SDL_BlitSurface(s, nullptr, fillSurface_, &dst);
      SDL_FreeSurface(s);
    }
    if (outlineSurface_)
      if (SDL_Surface* s = TTF_RenderUTF8_Blended(outlineFace, lines_[i].c_str(), white)) {
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        // Not shifted by the margin as the fill is: outlined glyphs already reach that much
        // further out on each side, so the two line up.
        SDL_Rect dst{x, y, s->w, s->h};
        SDL_BlitSurface(s, nullptr, outlineSurface_, &dst);
        SDL_FreeSurface(s);
      }
  }
  return true;
}

namespace {
SDL_Texture* Upload(SDL_Surface* s) {
  SDL_Renderer* r = render_device::Current();
  if (!r || !s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    render_device::TouchContent();
  }
  return t;
}
}  // namespace

SDL_Texture* TextRaster::fill() {
  // After a change of renderer the old handles are dropped, not destroyed, and the kept surface is
  // uploaded again without rasterising. Both are cleared because they share one generation number.
  if (generation_ != render_device::Generation()) fillTex_ = outlineTex_ = nullptr, generation_ = render_device::Generation();
  if (!fillTex_) fillTex_ = Upload(fillSurface_);
  return fillTex_;
}

SDL_Texture* TextRaster::outline() {
  if (generation_ != render_device::Generation()) fillTex_ = outlineTex_ = nullptr, generation_ = render_device::Generation();
  if (!outlineTex_) outlineTex_ = Upload(outlineSurface_);
  return outlineTex_;
}

Font* TextStyle::ResolvedFont() const {
  if (font) return font.get();
  // One fallback shared by all texts without a font; if loading it gave null, the next call tries
  // again.
  static std::shared_ptr<Font> fallback;
  if (!fallback) fallback = Font::Default();
  return fallback.get();
}

bool TextStyle::SetAlignmentByName(std::string_view name) { return ParseTextAlignment(name, alignment); }

std::string TextStyle::LinkAtLocal(Vec2 local) const {
  // The first match wins, and inner links are stored before the ones around them, so a nested link
  // is found ahead of its parent.
  for (const auto& [id, r] : linkRects_)
    if (r.Contains(local)) return id;
  return {};
}

Vec2 TextStyle::PreferredSize(float maxWidth, float unitsPerPoint) const {
  Font* f = ResolvedFont();
  if (!f || fontSize <= 0 || unitsPerPoint <= 0) return {};
  // Measured at a fixed pixel size and scaled: layout sizes must not depend on the screen.
  const int px = std::clamp(static_cast<int>(std::lround(fontSize)), 1, kMaxPixelSize);
  // Makes up for the rounding to whole pixels: size 10.4 at 0.1 units per point is measured at 10
  // px, with 1.04 / 10 = 0.104 units per pixel.
  const float unitsPerPixel = fontSize * unitsPerPoint / static_cast<float>(px);
  TTF_Font* face = f->Face(px, 0, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
  if (!face) return {};
  const int wrapPx = maxWidth < 0 || !wrap ? -1 : static_cast<int>(maxWidth / unitsPerPixel);
  const auto lines = WrapText(face, ShownText(), wrapPx);
  int w = 0;
  for (const auto& l : lines) w = std::max(w, Width(face, l));
  const float skip = TTF_FontLineSkip(face) * lineSpacing;
  const float h = lines.empty() ? 0 : skip * static_cast<float>(lines.size() - 1) + TTF_FontHeight(face);
  return {w * unitsPerPixel, h * unitsPerPixel};
}

void TextStyle::DrawText(DrawContext& ctx, Rect rect, const Affine2D& model, float unitsPerPoint, Color c) {
  Font* f = ResolvedFont();
  std::vector<TextLink> links;
  const std::string shown = richText ? StripMarkup(text, &links) : text;
  // Cleared before the early returns, so text that is no longer shown leaves no links behind.
  linkRects_.clear();
  if (!f || shown.empty() || fontSize <= 0) {
    renderedSize_ = {};
    return;
  }
  const float scale = ctx.PixelScale(model);  // target pixels per local unit
  if (scale <= 0) return;
  float size = fontSize;
  const int style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
  // The column of the alignment grid, 0 to 2, for lining up rows inside the raster; the block as a
  // whole is placed further down.
  const int align = static_cast<int>(alignment) % 3;
  auto keyFor = [&](float pts) {
    TextRaster::Key k;
    k.font = f;
    k.text = shown;
    k.style = style;
    k.align = align;
    k.lineSpacing = lineSpacing;
    k.pixelSize = std::clamp(static_cast<int>(std::lround(pts * unitsPerPoint * scale)), 1, kMaxPixelSize);
    // Computed from the clamped size, so the block keeps its local size whatever the rounding: 10
    // points at 0.1 and scale 1000 are held to 400 px, giving 400 raster pixels per unit.
    const float pxScale = k.pixelSize / (pts * unitsPerPoint);  // raster pixels per local unit
    // At least one pixel, so a thin outline does not vanish on small text; 0.24 at 50 px gives 3.
    k.outline = outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * 0.25f * k.pixelSize))) : 0;
    k.wrapWidth = wrap && rect.width > 0 ? static_cast<int>(rect.width * pxScale) : -1;
    return std::make_pair(k, pxScale);
  };
  auto [key, pxScale] = keyFor(size);
  if (bestFit && rect.width > 0 && rect.height > 0) {
    // Largest size in [fontSizeMin, fontSize] whose block fits the rectangle.
    float lo = std::min(fontSizeMin, fontSize), hi = fontSize;
    // PreferredSize works from fontSize, so another size is tried by scaling the units: for 20
    // points out of 40 they halve, and twice as many pixels fit on a line.
    auto fits = [&](float pts) { return PreferredSize(wrap ? rect.width : -1, unitsPerPoint * pts / fontSize); };
    const Vec2 full = fits(hi);
    if (full.x > rect.width + 1e-3f || full.y > rect.height + 1e-3f) {
      // Twelve halvings narrow a range of 40 points to about 0.01. The lower end is not tested
      // beforehand, so text too big even there keeps that size and overflows.
      for (int i = 0; i < 12; ++i) {
        const float mid = (lo + hi) / 2;
        const Vec2 s = fits(mid);
        if (s.x <= rect.width && s.y <= rect.height) lo = mid;
        else hi = mid;
      }
      size = std::floor(lo);
      // Pixel size, outline and wrap width all follow from the size, so the key is built anew.
      std::tie(key, pxScale) = keyFor(size);
    }
  }
  actualFontSize_ = size;
  if (!raster_.Update(key, *f)) {
    renderedSize_ = {};
    return;
  }
  const float bw = raster_.width() / pxScale, bh = raster_.height() / pxScale;
  renderedSize_ = {bw, bh};
  const Vec2 pv = AlignmentPivot(alignment);
  // Shares out the space left over: a block 3 wide in a rectangle of 4 moves by 1 when aligned
  // right. If the block is wider, the difference is negative and it spills over the opposite edge.
  const float bx = rect.x + (rect.width - bw) * pv.x;
  const float by = rect.y + (rect.height - bh) * pv.y;
  const Rect block{bx, by, bw, bh};
  if (!links.empty()) {
    // Rectangles of the links, line by line, in local units.
    TTF_Font* face = f->Face(key.pixelSize, 0, key.style);
    const auto& lines = raster_.lines();
    const auto& begins = raster_.lineBegins();
    const auto& xs = raster_.lineX();
    // Must round as TextRaster::Update does, or the link rectangles drift away from the drawn
    // rows.
    const float skip = std::max(1.0f, std::round(TTF_FontLineSkip(face) * lineSpacing));
    const float faceH = static_cast<float>(TTF_FontHeight(face));
    for (const TextLink& l : links)
      for (size_t i = 0; i < lines.size() && i < begins.size(); ++i) {
        const size_t lb = begins[i], le = lb + lines[i].size();
        const size_t b = std::max(l.begin, lb), e = std::min(l.end, le);
        if (b >= e) continue;
        const float x0 = static_cast<float>(xs[i] + key.outline + Width(face, lines[i].substr(0, b - lb)));
        const float x1 = static_cast<float>(xs[i] + key.outline + Width(face, lines[i].substr(0, e - lb)));
        const float yTop = static_cast<float>(i) * skip + static_cast<float>(key.outline);
        // Raster rows count down from the top while local y goes up, hence the subtraction from
        // yMax.
        linkRects_.push_back({l.id, {block.x + x0 / pxScale, block.yMax() - (yTop + faceH) / pxScale, (x1 - x0) / pxScale,
                                     faceH / pxScale}});
      }
  }
  // Drawn before the fill, which has to lie on top; its alpha is multiplied by the text's so that
  // both fade together.
  if (key.outline > 0)
    if (SDL_Texture* t = raster_.outline()) {
      const Color oc{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * c.a};
      ctx.DrawRaw(t, {0, 0, 1, 1}, block, model, oc);
    }
  if (SDL_Texture* t = raster_.fill()) ctx.DrawRaw(t, {0, 0, 1, 1}, block, model, c);
}

}  // namespace engine
