// The picture cache on the product's content: every SVG picture of content/resources is loaded
//   from the cache:   Texture::LoadFile with the cache filled (read the source to name its entry, read
//                     the entry, decompress);
//   by rasterising:   SDL_image's rasteriser and the conversion to RGBA, what the cache spares;
// in turn, all pictures a round. Also the cache's size on disk against the raw pixels it holds.
#include "bench_support.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/paths.h"
#include "engine/render/texture.h"
#include "engine/testing/harness.h"

namespace fs = std::filesystem;
using namespace engine;

int main(int argc, char** argv) {
  int rounds = 7;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--quick") rounds = 3;
  Harness h(Harness::ProductContent());
  std::vector<fs::path> svgs;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(Harness::SourceDir() / "content" / "resources", ec), end; !ec && it != end;
       it.increment(ec))
    if (it->path().extension() == ".svg") svgs.push_back(it->path());
  double rawBytes = 0;
  for (const auto& f : svgs) {
    Texture::WarmPictureCache(f);
    if (auto t = Texture::LoadFile(f)) rawBytes += 4.0 * t->width() * t->height();
  }
  double cacheBytes = 0;
  int entries = 0;
  for (const auto& e : fs::directory_iterator(Paths::temporaryCachePath() / "pictures", ec)) {
    cacheBytes += static_cast<double>(e.file_size());
    ++entries;
  }
  size_t loaded = 0;
  auto fromCache = [&] {
    for (const auto& f : svgs) loaded += Texture::LoadFile(f) != nullptr;
  };
  auto rasterise = [&] {
    for (const auto& f : svgs) {
      SDL_Surface* raw = IMG_Load(f.string().c_str());
      if (!raw) continue;
      SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
      if (s) SDL_FreeSurface(s);
    }
  };
  const bench::InTurn t = bench::RunInTurn(fromCache, rasterise, rounds);
  std::printf("%zu pictures: from the cache %.1f ms, rasterised %.1f ms; cache %d entries, %.2f MB on disk for %.1f MB of pixels\n",
              svgs.size(), t.a * 1e3, t.b * 1e3, entries, cacheBytes / 1e6, rawBytes / 1e6);
  bench::TableRow("all " + std::to_string(svgs.size()) + " pictures loaded from the cache (vs rasterising the SVG)",
                  bench::Figure(t.a * 1e3, "ms"), bench::Figure(t.b * 1e3, "ms"), t.b / t.a, "> 1 (read faster)");
  std::printf("TABLE|picture cache on disk, %d entries (vs the raw pixels)|%.2f MB|%.1f MB||<= 10 MB\n", entries,
              cacheBytes / 1e6, rawBytes / 1e6);
  return loaded ? 0 : 1;
}
