#pragma once
// What world text and canvas text share: the text and how it looks, its layout into lines (wrapping at
// the rectangle's width), and its rasterised form, cached and re-rasterised only when the text, font,
// pixel size, style, outline or wrap width change.
//
// Alignment names are the nine-point grid: "TopLeft", "Top", "TopRight", "Left", "Center", "Right",
// "BottomLeft", "Bottom", "BottomRight"; the spellings "UpperLeft", "UpperCenter", "UpperRight",
// "MiddleLeft", "MiddleCenter", "Middle", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight",
// "TopCenter", "BottomCenter" are accepted as well.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/render/font.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class DrawContext;

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// False (out unchanged) when the name is none of the accepted ones.
bool ParseTextAlignment(std::string_view name, TextAlignment& out);
const char* TextAlignmentName(TextAlignment a);
// Where the text block sits in its rectangle: (0, 0) bottom-left .. (1, 1) top-right.
Vec2 AlignmentPivot(TextAlignment a);

// A rasterised text block: white glyphs (and their outline) to be tinted when drawn.
class TextRaster {
 public:
  TextRaster() = default;
  ~TextRaster();
  TextRaster(const TextRaster&) = delete;
  TextRaster& operator=(const TextRaster&) = delete;

  struct Key {
    const Font* font = nullptr;
    std::string text;
    int pixelSize = 0, outline = 0, style = 0, wrapWidth = -1, align = 0;
    float lineSpacing = 1;
    bool operator==(const Key&) const = default;
  };
  // Lays out and rasterises unless the key is the one already held; false when nothing can be drawn.
  bool Update(const Key& key, Font& font);
  const Key& key() const { return key_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  const std::vector<std::string>& lines() const { return lines_; }
  // Where each line starts in the text (bytes) and in the raster (pixels from its left edge).
  const std::vector<size_t>& lineBegins() const { return lineBegins_; }
  const std::vector<int>& lineX() const { return lineX_; }
  SDL_Texture* fill();
  SDL_Texture* outline();

  // Rasterisations done by every text in this run (tests check the cache with it).
  static int rasterCount();

 private:
  void Release();
  Key key_;
  bool valid_ = false;
  int width_ = 0, height_ = 0;
  std::vector<std::string> lines_;
  std::vector<size_t> lineBegins_;
  std::vector<int> lineX_;
  SDL_Surface* fillSurface_ = nullptr;
  SDL_Surface* outlineSurface_ = nullptr;
  SDL_Texture* fillTex_ = nullptr;
  SDL_Texture* outlineTex_ = nullptr;
  std::uint64_t generation_ = 0;
};

// A line of laid-out text and where it starts in the text (bytes).
struct TextLine {
  std::string text;
  size_t begin = 0;
};
// Breaks text into lines no wider than maxWidth pixels (< 0: no limit) with the face given.
std::vector<std::string> WrapText(TTF_Font* face, const std::string& text, int maxWidth);
std::vector<TextLine> WrapLines(TTF_Font* face, const std::string& text, int maxWidth);

// A link in rich text, <link="ID">shown text</link>: its ID and the bytes of the shown text it covers.
struct TextLink {
  std::string id;
  size_t begin = 0, end = 0;
};
// Removes <tags> (rich-text markup) from text; links found on the way are appended to `links`.
std::string StripMarkup(const std::string& text, std::vector<TextLink>* links = nullptr);

class TextStyle {
 public:
  virtual ~TextStyle() = default;

  std::string text;
  // Null: the default font (Liberation Sans).
  std::shared_ptr<Font> font;
  float fontSize = 36;
  TextAlignment alignment = TextAlignment::Center;
  bool wrap = true;
  // Outline thickness as a fraction of a quarter of the font size (0.24 is a clear outline); 0: none.
  float outlineWidth = 0;
  Color outlineColor = Color::Black();
  bool bold = false;
  bool italic = false;
  // When on, <tags> in the text are markup and are not shown.
  bool richText = true;
  float lineSpacing = 1;
  // Shrinks the size (down to fontSizeMin) until the text fits its rectangle.
  bool bestFit = false;
  float fontSizeMin = 10;

  const std::string& GetText() const { return text; }
  void SetText(std::string t) { text = std::move(t); }
  // The text's colour (world text and canvas text keep it in their own `color`).
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color c) = 0;
  // The size the last draw used (the best fit's choice when bestFit is on).
  float actualFontSize() const { return actualFontSize_; }
  // The text block's size in the units of the component at the last draw.
  Vec2 renderedSize() const { return renderedSize_; }
  // Alignment by option name; false (and the alignment unchanged) for an unknown name.
  bool SetAlignmentByName(std::string_view name);
  // The ID of the link (<link="ID">...</link>, rich text) under a point of the component's own space, as
  // last drawn; empty when there is none.
  std::string LinkAtLocal(Vec2 local) const;
  // Each link as last drawn, with its rectangles (one per line it spans) in the component's own space.
  const std::vector<std::pair<std::string, Rect>>& linkRects() const { return linkRects_; }
  // The size the text wants in local units (its widest line, its lines' height), wrapped at maxWidth (< 0: none).
  Vec2 PreferredSize(float maxWidth, float unitsPerPoint) const;

  template <class T>
  static void DescribeText(Fields<T>& f) {
    f.Field("text", &TextStyle::text)
        .Field("font", &TextStyle::font)
        .Field("fontSize", &TextStyle::fontSize)
        .Field("alignment", &TextStyle::alignment)
        .Field("wrap", &TextStyle::wrap)
        .Field("outlineWidth", &TextStyle::outlineWidth)
        .Field("outlineColor", &TextStyle::outlineColor)
        .Field("bold", &TextStyle::bold)
        .Field("italic", &TextStyle::italic)
        .Field("richText", &TextStyle::richText)
        .Field("lineSpacing", &TextStyle::lineSpacing)
        .Field("bestFit", &TextStyle::bestFit)
        .Field("fontSizeMin", &TextStyle::fontSizeMin);
  }

 protected:
  // Draws into `rect` (local units under `model`) in `color`; one point is unitsPerPoint local units.
  void DrawText(DrawContext& ctx, Rect rect, const Affine2D& model, float unitsPerPoint, Color color);
  Font* ResolvedFont() const;
  std::string ShownText() const { return richText ? StripMarkup(text) : text; }

 private:
  TextRaster raster_;
  std::vector<std::pair<std::string, Rect>> linkRects_;
  float actualFontSize_ = 0;
  Vec2 renderedSize_{};
};

}  // namespace engine

ENGINE_ENUM(engine::TextAlignment, {"TopLeft", engine::TextAlignment::TopLeft}, {"Top", engine::TextAlignment::Top},
            {"TopRight", engine::TextAlignment::TopRight}, {"Left", engine::TextAlignment::Left},
            {"Center", engine::TextAlignment::Center}, {"Right", engine::TextAlignment::Right},
            {"BottomLeft", engine::TextAlignment::BottomLeft}, {"Bottom", engine::TextAlignment::Bottom},
            {"BottomRight", engine::TextAlignment::BottomRight}, {"UpperLeft", engine::TextAlignment::TopLeft},
            {"UpperCenter", engine::TextAlignment::Top}, {"TopCenter", engine::TextAlignment::Top},
            {"UpperRight", engine::TextAlignment::TopRight}, {"MiddleLeft", engine::TextAlignment::Left},
            {"MiddleCenter", engine::TextAlignment::Center}, {"Middle", engine::TextAlignment::Center},
            {"MiddleRight", engine::TextAlignment::Right}, {"LowerLeft", engine::TextAlignment::BottomLeft},
            {"LowerCenter", engine::TextAlignment::Bottom}, {"BottomCenter", engine::TextAlignment::Bottom},
            {"LowerRight", engine::TextAlignment::BottomRight})
