// Rich-text markup and line wrapping: the first two bytes choose the wrap width (including widths
// narrower than one glyph), the rest is the text with its tags.
#include <SDL_ttf.h>

#include "engine/render/text_style.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static engine::testing::Harness h(fuzz::Content());
  static auto font = engine::Font::Default();
  TTF_Font* face = font ? font->Face(16) : nullptr;
  if (!face) return 0;
  const int width = ((data[0] << 8) | data[1]) % 600 - 1;
  std::vector<engine::TextLink> links;
  const std::string shown = engine::StripMarkup(std::string(fuzz::AsText(data + 2, size - 2)), &links);
  for (const auto& l : links)
    if (l.begin > l.end || l.end > shown.size()) __builtin_trap();
  for (const auto& line : engine::WrapLines(face, shown, width))
    if (line.begin > shown.size()) __builtin_trap();
  return 0;
}
