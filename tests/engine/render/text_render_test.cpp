// World text: Romanian diacritics are drawn, colour and alignment apply, rasters are cached.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/render/text_mesh.h"
#include "render_test_util.h"

using engine::Color32;
using engine::TextAlignment;
using engine::testing::Harness;

namespace {

// Bounding box of pixels that differ from black.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
};
Box Ink(const engine::Image& img, int minValue = 60) {
  Box b;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Color32 c = img.At(x, y);
      if (c.r < minValue && c.g < minValue && c.b < minValue) continue;
      b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      ++b.count;
    }
  return b;
}

engine::TextMesh* MakeText(Harness& h, const std::string& text) {
  auto* t = h.Create("Label")->AddComponent<engine::TextMesh>();
  t->text = text;
  t->fontSize = 10;
  return t;
}

TEST(TextRender, DefaultFontCarriesRomanianDiacritics) {
  auto font = engine::Font::Default();
  ASSERT_NE(font, nullptr);
  TTF_Font* face = font->Face(32);
  ASSERT_NE(face, nullptr);
  for (char32_t cp : {U'ă', U'â', U'î', U'ș', U'ț', U'Ă', U'Â', U'Î', U'Ș', U'Ț'})
    EXPECT_TRUE(TTF_GlyphIsProvided32(face, cp)) << "missing U+" << std::hex << static_cast<unsigned>(cp);
}

// Words broken between characters on lines narrower than one glyph, including words that end in a
// UTF-8 sequence cut short: every byte lands in exactly one line, in order.
TEST(TextRender, WrappingNarrowLinesKeepsEveryByte) {
  auto font = engine::Font::Default();
  ASSERT_NE(font, nullptr);
  TTF_Font* face = font->Face(20);
  ASSERT_NE(face, nullptr);
  const std::string cases[] = {"ab \xC8", "\xC8", "ș\xE2\x80", "abc\xF0\x9F", "ăâî șț"};
  for (const auto& text : cases)
    for (int width : {0, 1, 8}) {
      std::vector<engine::TextLine> lines;
      ASSERT_NO_THROW(lines = engine::WrapLines(face, text, width)) << width;
      std::string joined;
      for (const auto& l : lines) {
        EXPECT_EQ(text.compare(l.begin, l.text.size(), l.text), 0) << l.text;
        joined += l.text;
      }
      std::string expected = text;
      std::erase(expected, ' ');
      EXPECT_EQ(joined, expected) << width;
    }
}

TEST(TextRender, LabelWithDiacriticsIsDrawnInItsColour) {
  Harness h;
  rtest::MakeCamera(h);
  auto* t = MakeText(h, "Vă rugăm să așteptați!");
  t->color = {1, 1, 0, 1};
  h.Step();
  auto img = h.Capture();
  const Box b = Ink(img);
  ASSERT_GT(b.count, 500) << "no text on screen";
  // Centred on the object: about as far left as right of the screen's centre.
  EXPECT_NEAR((b.x0 + b.x1) / 2.0, 960, 12);
  EXPECT_NEAR((b.y0 + b.y1) / 2.0, 540, 40);
  // Ten points are one world unit: the glyphs are some 60..140 pixels tall with their accents.
  EXPECT_GT(b.y1 - b.y0, 60);
  EXPECT_LT(b.y1 - b.y0, 160);
  // Yellow, not white.
  bool yellow = false;
  for (int y = b.y0; y <= b.y1 && !yellow; ++y)
    for (int x = b.x0; x <= b.x1 && !yellow; ++x) {
      const Color32 c = img.At(x, y);
      yellow = c.r > 240 && c.g > 240 && c.b < 20;
    }
  EXPECT_TRUE(yellow);
  // The cedilla-free comma below of ș and ț and the breve of ă add ink beyond plain letters.
  t->text = "Va rugam sa asteptati!";
  h.Step();
  const Box plain = Ink(h.Capture());
  EXPECT_GT(b.count, plain.count);
  EXPECT_GT(b.y1, plain.y1);  // breves and circumflexes reach higher
}

TEST(TextRender, AlignmentPlacesTheBlockInItsRectangle) {
  struct Case {
    const char* name;
    int dx;  // -1 left, 0 centre, 1 right
    int dy;  // -1 bottom, 0 middle, 1 top
  };
  const Case cases[] = {{"TopLeft", -1, 1}, {"Center", 0, 0}, {"BottomRight", 1, -1}, {"UpperCenter", 0, 1},
                        {"MiddleLeft", -1, 0}, {"Bottom", 0, -1}};
  Harness h;
  rtest::MakeCamera(h);
  auto* t = MakeText(h, "Ab");
  t->rectSize = {10, 6};  // 1000 x 600 pixels around the centre
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(t->SetAlignmentByName(c.name));
    h.Step();
    const Box b = Ink(h.Capture());
    ASSERT_GT(b.count, 50);
    if (c.dx < 0) {
  EXPECT_NEAR(b.x0, 460, 15);
    }
    if (c.dx > 0) {
  EXPECT_NEAR(b.x1, 1460, 15);
    }
    if (c.dx == 0) {
  EXPECT_NEAR((b.x0 + b.x1) / 2.0, 960, 15);
    }
    if (c.dy > 0) {
  EXPECT_NEAR(b.y1, 840, 40);
    }
    if (c.dy < 0) {
  EXPECT_NEAR(b.y0, 240, 40);
    }
  }
  TextAlignment before = t->alignment;
  EXPECT_FALSE(t->SetAlignmentByName("Sideways"));
  EXPECT_EQ(t->alignment, before);
}

TEST(TextRender, WrapsAtTheRectangleWidth) {
  Harness h;
  rtest::MakeCamera(h);
  auto* t = MakeText(h, "unu doi trei patru cinci șase");
  t->fontSize = 5;
  h.Step();
  const Box one = Ink(h.Capture());
  t->rectSize = {4, 8};
  h.Step();
  const Box wrapped = Ink(h.Capture());
  EXPECT_LE(wrapped.x1 - wrapped.x0, 400 + 4);
  EXPECT_GT(wrapped.y1 - wrapped.y0, 2 * (one.y1 - one.y0));
}

TEST(TextRender, RasterIsCachedUntilSomethingChanges) {
  Harness h;
  rtest::MakeCamera(h);
  auto* t = MakeText(h, "Bună");
  h.Step();
  const int first = engine::TextRaster::rasterCount();
  h.Step(5);
  t->color = {1, 0, 0, 1};  // colour is a tint: no new raster
  t->transform().SetPosition({1, 1, 0});
  h.Step(2);
  EXPECT_EQ(engine::TextRaster::rasterCount(), first);
  t->text = "Bună ziua";
  h.Step();
  EXPECT_EQ(engine::TextRaster::rasterCount(), first + 1);
  t->fontSize = 12;
  h.Step();
  EXPECT_EQ(engine::TextRaster::rasterCount(), first + 2);
  t->outlineWidth = 0.24f;
  h.Step();
  EXPECT_EQ(engine::TextRaster::rasterCount(), first + 3);
}

TEST(TextRender, OutlineDrawsAroundTheGlyphs) {
  Harness h;
  auto* cam = rtest::MakeCamera(h);
  cam->backgroundColor = {0, 0, 1, 1};
  auto* t = MakeText(h, "O");
  t->fontSize = 20;
  t->outlineWidth = 0.24f;
  t->outlineColor = {1, 0, 0, 1};
  h.Step();
  const auto img = h.Capture();
  int red = 0, white = 0;
  for (int y = 340; y < 740; ++y)
    for (int x = 760; x < 1160; ++x) {
      const Color32 c = img.At(x, y);
      red += c.r > 200 && c.g < 40 && c.b < 40;
      white += c.r > 220 && c.g > 220 && c.b > 220;
    }
  EXPECT_GT(red, 300);
  EXPECT_GT(white, 300);
}

}  // namespace

namespace {

TEST(TextRender, MarkupIsHiddenAndLinksAreFoundUnderThePointer) {
  std::vector<engine::TextLink> links;
  EXPECT_EQ(engine::StripMarkup("Vezi <b>aici</b> sau <link=\"SUPPORT_LINK_ID_1\">pagina</link>.", &links),
            "Vezi aici sau pagina.");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].id, "SUPPORT_LINK_ID_1");
  EXPECT_EQ(links[0].begin, 14u);
  EXPECT_EQ(links[0].end, 20u);

  Harness h;
  rtest::MakeCamera(h);
  auto* t = MakeText(h, "Scrie-ne: <link=\"SUPPORT_LINK_ID\">ajutor</link> oricând");
  t->alignment = TextAlignment::Left;
  t->rectSize = {16, 2};
  h.Step();
  ASSERT_EQ(t->linkRects().size(), 1u);
  const engine::Rect r = t->linkRects()[0].second;
  EXPECT_GT(r.width, 1);
  EXPECT_GT(r.x, -6.5f);  // after "Scrie-ne: " from the left edge at -8
  EXPECT_LT(r.xMax(), 4);
  // The link's rectangle is where its glyphs were drawn.
  const auto img = h.Capture();
  const engine::Vec2 a = h.WorldToScreen({r.x, r.y}), b = h.WorldToScreen({r.xMax(), r.yMax()});
  int ink = 0;
  for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
    for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) ink += img.At(x, y).r > 128;
  EXPECT_GT(ink, 200);
  const engine::Vec2 inside = h.WorldToScreen(r.center());
  EXPECT_EQ(t->LinkAt(inside), "SUPPORT_LINK_ID");
  EXPECT_EQ(t->LinkAt(h.WorldToScreen({-7.8f, 0})), "");  // over "Scrie-ne"
  t->richText = false;  // the markup is shown as text, no links
  h.Step();
  EXPECT_EQ(t->LinkAt(inside), "");
}

}  // namespace
