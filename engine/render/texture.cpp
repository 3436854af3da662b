#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zstd.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/start_trace.h"
#include "engine/render/device.h"

namespace engine {

namespace render_device {
namespace {
SDL_Renderer* g_renderer = nullptr;
std::uint64_t g_generation = 1;
std::uint64_t g_content = 1;
// The largest texture the renderer takes (0: no limit it states); read by picture loads on any thread.
std::atomic<int> g_maxTextureWidth{0}, g_maxTextureHeight{0};
std::uint64_t g_frame = 1;
}  // namespace
std::uint64_t ContentStamp() { return g_content; }
void TouchContent() { ++g_content; }
std::uint64_t Frame() { return g_frame; }
void NextFrame() { ++g_frame; }
namespace {
float g_pictureScale = 1;
}  // namespace
float PictureScale() { return g_pictureScale; }
void SetPictureScale(float scale) { g_pictureScale = scale > 0 && scale < 1 ? scale : 1; }
SDL_Renderer* Current() { return g_renderer; }
std::uint64_t Generation() { return g_generation; }
void Set(SDL_Renderer* r) {
  g_renderer = r;
  ++g_generation;
  SDL_RendererInfo info{};
  const bool known = r && SDL_GetRendererInfo(r, &info) == 0;
  g_maxTextureWidth = known ? info.max_texture_width : 0;
  g_maxTextureHeight = known ? info.max_texture_height : 0;
}
}  // namespace render_device

namespace {

std::mutex g_fileLock;
// File pictures that hold a GPU copy (the ones that can let it go and make it again).
std::mutex g_uploadedLock;
std::set<Texture*>& Uploaded() {
  static std::set<Texture*> uploaded;
  return uploaded;
}
std::map<std::string, std::weak_ptr<Texture>>& FileCache() {
  static std::map<std::string, std::weak_ptr<Texture>> cache;
  return cache;
}

// Makes a new surface that the caller must free; the one passed in still belongs to the caller.
// Null gives null.
SDL_Surface* ToRgba(SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Surface* out = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  return out;
}

// Fully transparent pixels take the colour of an opaque neighbour, so that filtering at the edges of a
// picture blends toward its own colour instead of toward black.
// Only the colour of clear pixels changes and only opaque ones are read, so it works in place.
void BleedEdges(SDL_Surface* s) {
  if (!s || SDL_MUSTLOCK(s)) return;
  const int w = s->w, h = s->h;
  auto* px = static_cast<std::uint8_t*>(s->pixels);
  const std::uint8_t* copy = px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = px + y * s->pitch + x * 4;
      if (p[3] != 0) continue;
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const std::uint8_t* q = copy + ny * s->pitch + nx * 4;
          if (q[3] == 0) continue;
          r += q[0], g += q[1], b += q[2], ++n;
        }
      if (n) p[0] = static_cast<std::uint8_t>(r / n), p[1] = static_cast<std::uint8_t>(g / n), p[2] = static_cast<std::uint8_t>(b / n);
    }
}

// Pictures are refused before they are decoded when their header claims more than the renderer can
// take or more than the pixel budget (64 Mpx: 256 MiB of RGBA), so a damaged or hostile file cannot
// take the machine's memory.
constexpr std::uint64_t kPixelBudget = std::uint64_t{64} << 20;
// The longest side read (the picture cache's reader takes no more either).
constexpr std::uint32_t kMaxSide = 16384;

struct PictureSize {
  std::uint32_t width = 0, height = 0;
};

// The SVG length of a root size attribute in pixels (96 per inch, as the rasteriser counts); 0 when
// there is none or it is relative to something unknown here.
double SvgLength(const std::string& tag, const char* name) {
  const std::string key = std::string(" ") + name + "=";
  size_t at = 0;
  for (;;) {
    at = tag.find(key, at);
    if (at == std::string::npos) return 0;
    at += key.size();
    if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) break;
  }
  const char quote = tag[at];
  const size_t end = tag.find(quote, at + 1);
  if (end == std::string::npos) return 0;
  const std::string value = tag.substr(at + 1, end - at - 1);
  char* rest = nullptr;
  const double v = std::strtod(value.c_str(), &rest);
  if (rest == value.c_str() || !std::isfinite(v) || v <= 0) return 0;
  std::string unit(rest);
  while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
  if (unit.empty() || unit == "px") return v;
  if (unit == "pt") return v * 96 / 72;
  if (unit == "pc") return v * 16;
  if (unit == "in") return v * 96;
  if (unit == "cm") return v * 96 / 2.54;
  if (unit == "mm") return v * 96 / 25.4;
  if (unit == "em") return v * 16;
  if (unit == "ex") return v * 8;
  return 0;
}

// The size an SVG picture is drawn at, from its root element: width and height, else the viewBox's.
std::optional<PictureSize> SvgSize(const std::string& source) {
  size_t at = 0;
  for (;;) {
    at = source.find("<svg", at);
    if (at == std::string::npos) return std::nullopt;
    const char next = at + 4 < source.size() ? source[at + 4] : '\0';
    if (std::isspace(static_cast<unsigned char>(next)) || next == '>') break;
    at += 4;
  }
  const size_t close = source.find('>', at);
  if (close == std::string::npos) return std::nullopt;
  std::string tag = source.substr(at, close - at);
  for (char& c : tag)
    if (std::isspace(static_cast<unsigned char>(c))) c = ' ';
  double w = SvgLength(tag, "width"), h = SvgLength(tag, "height");
  if (w <= 0 || h <= 0) {
    const size_t vb = tag.find(" viewBox=");
    if (vb != std::string::npos && vb + 10 < tag.size()) {
      double box[4] = {0, 0, 0, 0};
      const char* p = tag.c_str() + vb + 10;
      for (double& b : box) {
        while (*p == ' ' || *p == ',') ++p;
        char* rest = nullptr;
        b = std::strtod(p, &rest);
        if (rest == p) break;
        p = rest;
      }
      if (w <= 0) w = box[2];
      if (h <= 0) h = box[3];
    }
  }
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return std::nullopt;
  // Sizes past any limit stay past it without overflowing.
  const double cap = 1e9;
  return PictureSize{static_cast<std::uint32_t>(std::ceil(std::min(w, cap))),
                     static_cast<std::uint32_t>(std::ceil(std::min(h, cap)))};
}

// The size in a PNG's header (the IHDR chunk that must come first).
std::optional<PictureSize> PngSize(const std::string& head) {
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (head.size() < 24 || std::memcmp(head.data(), kSig, 8) != 0 || head.compare(12, 4, "IHDR") != 0) return std::nullopt;
  auto be32 = [&](size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(head[i])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(head[i + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(head[i + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(head[i + 3]));
  };
  return PictureSize{be32(16), be32(20)};
}

// Empty when a picture of this size may be decoded, else why not.
std::string SizeProblem(PictureSize size) {
  std::uint32_t maxW = kMaxSide, maxH = kMaxSide;
  if (const int w = render_device::g_maxTextureWidth; w > 0) maxW = std::min(maxW, static_cast<std::uint32_t>(w));
  if (const int h = render_device::g_maxTextureHeight; h > 0) maxH = std::min(maxH, static_cast<std::uint32_t>(h));
  const std::string dims = std::to_string(size.width) + " x " + std::to_string(size.height) + " pixels";
  if (size.width == 0 || size.height == 0) return "it claims " + dims;
  if (size.width > maxW || size.height > maxH)
    return "it is " + dims + ", more than the " + std::to_string(maxW) + " x " + std::to_string(maxH) + " a picture may have";
  if (static_cast<std::uint64_t>(size.width) * size.height > kPixelBudget)
    return "it is " + dims + ", more than the " + std::to_string(kPixelBudget >> 20) + " Mpx a picture may have";
  return {};
}

// Pictures drawn from SVG are rasterised once and kept in the cache folder under the hash of their
// source and the size they are drawn at; later loads read the pixels back instead of rasterising again.
// A cache file: "RVPX", version, width, height (little-endian 32-bit), then the RGBA rows as one zstd
// frame (flat-coloured drawings shrink a hundredfold, and a frame decodes faster than the SVG rasterises).
constexpr char kPictureMagic[4] = {'R', 'V', 'P', 'X'};
// The version is raised whenever an entry's layout or the way its pixels are made changes: an entry of
// any other version (1 kept the rows raw) is no entry, and is made again under the same name.
constexpr std::uint32_t kPictureVersion = 2;
constexpr int kPictureLevel = 3;

// The result names the cache files, so a change here leaves the existing ones unfound. Bytes are
// taken as unsigned so the value does not depend on whether char is signed.
std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

bool IsSvg(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  // The cast matters: tolower is undefined for negative char values, which non-ASCII names can
  // hold.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

// An empty file gives an empty string; nullopt means that it could not be opened or read.
std::optional<std::string> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::filesystem::path PictureCacheFolder() {
  const std::filesystem::path& root = Paths::temporaryCachePath();
  return root.empty() ? std::filesystem::path() : root / "pictures";
}

// Where the source's pixels are kept (at its own size, or at width x height); empty when there is no
// cache folder.
std::filesystem::path PictureCacheFile(const std::string& source, int width = 0, int height = 0) {
  const std::filesystem::path folder = PictureCacheFolder();
  if (folder.empty()) return {};
  char name[64];
  if (width > 0 && height > 0)
    std::snprintf(name, sizeof name, "%016llx-%dx%d.px", static_cast<unsigned long long>(Fnv1a(source)), width, height);
  else
    std::snprintf(name, sizeof name, "%016llx-own.px", static_cast<unsigned long long>(Fnv1a(source)));
  return folder / name;
}

// The size of a cache entry whose frame holds exactly that many pixels (nothing is decompressed); false
// when the file is no whole entry.
bool PictureCacheSize(const std::filesystem::path& file, int& width, int& height) {
  const auto bytes = ReadAll(file);
  if (!bytes || bytes->size() < 16 || std::memcmp(bytes->data(), kPictureMagic, 4) != 0) return false;
  std::uint32_t head[3];
  std::memcpy(head, bytes->data() + 4, sizeof head);
  if (head[0] != kPictureVersion || head[1] == 0 || head[2] == 0 || head[1] > 16384 || head[2] > 16384) return false;
  const char* frame = bytes->data() + 16;
  const size_t frameSize = bytes->size() - 16;
  if (ZSTD_getFrameContentSize(frame, frameSize) != static_cast<unsigned long long>(head[1]) * head[2] * 4 ||
      ZSTD_findFrameCompressedSize(frame, frameSize) != frameSize)
    return false;
  width = static_cast<int>(head[1]);
  height = static_cast<int>(head[2]);
  return true;
}

// The size a picture of width x height is uploaded at when pictures are drawn at `scale` of their size.
void ScaledSize(int width, int height, float scale, int& w, int& h) {
  w = std::max(1, static_cast<int>(std::lround(width * scale)));
  h = std::max(1, static_cast<int>(std::lround(height * scale)));
}

SDL_Surface* ReadPictureCache(const std::filesystem::path& file) {
  const auto bytes = ReadAll(file);
  if (!bytes || bytes->size() < 16 || std::memcmp(bytes->data(), kPictureMagic, 4) != 0) return nullptr;
  std::uint32_t head[3];
  std::memcpy(head, bytes->data() + 4, sizeof head);
  if (head[0] != kPictureVersion) return nullptr;
  const std::uint32_t w = head[1], h = head[2];
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  const char* frame = bytes->data() + 16;
  const size_t frameSize = bytes->size() - 16;
  const size_t rowBytes = static_cast<size_t>(w) * 4, size = rowBytes * h;
  // The frame names its own length: one of another picture's size, or with more after it, is no entry.
  if (ZSTD_getFrameContentSize(frame, frameSize) != size || ZSTD_findFrameCompressedSize(frame, frameSize) != frameSize)
    return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  bool ok;
  if (static_cast<size_t>(s->pitch) == rowBytes) {
    ok = ZSTD_decompress(s->pixels, size, frame, frameSize) == size;
  } else {
    std::vector<char> rows(size);
    ok = ZSTD_decompress(rows.data(), size, frame, frameSize) == size;
    for (std::uint32_t y = 0; ok && y < h; ++y)
      std::memcpy(static_cast<char*>(s->pixels) + static_cast<size_t>(y) * s->pitch, rows.data() + y * rowBytes, rowBytes);
  }
  // A cut-short or damaged file is no cache entry: the picture is rasterised again.
  if (!ok) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

void WritePictureCache(const std::filesystem::path& file, SDL_Surface* s) {
  // What the reader would refuse is not written.
  if (s->w <= 0 || s->h <= 0 || static_cast<std::uint32_t>(s->w) > kMaxSide || static_cast<std::uint32_t>(s->h) > kMaxSide)
    return;
  const size_t rowBytes = static_cast<size_t>(s->w) * 4, size = rowBytes * s->h;
  std::vector<char> rows;
  const char* pixels = static_cast<const char*>(s->pixels);
  if (static_cast<size_t>(s->pitch) != rowBytes) {
    rows.resize(size);
    for (int y = 0; y < s->h; ++y) std::memcpy(rows.data() + y * rowBytes, pixels + static_cast<size_t>(y) * s->pitch, rowBytes);
    pixels = rows.data();
  }
  // Compressed in one go from the pixels themselves (streaming would copy them through a window buffer of
  // megabytes). The frame's buffer is left uninitialised: of its worst-case size only the pages written
  // (a flat drawing shrinks a hundredfold) are ever memory.
  struct FreeCtx {
    void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
  };
  const std::unique_ptr<ZSTD_CCtx, FreeCtx> ctx(ZSTD_createCCtx());
  if (!ctx) return;
  ZSTD_CCtx_setParameter(ctx.get(), ZSTD_c_compressionLevel, kPictureLevel);
  const size_t bound = ZSTD_compressBound(size);
  const std::unique_ptr<char[]> frame(new char[bound]);
  const size_t packed = ZSTD_compress2(ctx.get(), frame.get(), bound, pixels, size);
  if (ZSTD_isError(packed)) return;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // Written beside and renamed over, so a reader never sees half a file.
  static std::atomic<unsigned> serial{0};
  std::filesystem::path tmp = file;
  tmp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    const std::uint32_t head[3] = {kPictureVersion, static_cast<std::uint32_t>(s->w), static_cast<std::uint32_t>(s->h)};
    out.write(kPictureMagic, 4);
    out.write(reinterpret_cast<const char*>(head), sizeof head);
    out.write(frame.get(), static_cast<std::streamsize>(packed));
    if (!out.good()) {
      out.close();
      std::filesystem::remove(tmp, ec);
      return;
    }
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) std::filesystem::remove(tmp, ec);
}

// The picture's pixels (RGBA32, edges bled); null with the reason logged when it cannot be read.
SDL_Surface* ReadPicture(const std::string& key, int width = 0, int height = 0) {
  std::filesystem::path cacheFile;
  SDL_Surface* raw = nullptr;
  if (IsSvg(key)) {
    const auto source = ReadAll(key);
    if (!source) {
      Log::Error("Cannot read the picture " + key + ": the file cannot be opened");
      return nullptr;
    }
    const std::optional<PictureSize> size = SvgSize(*source);
    if (!size) {
      Log::Error("Cannot read the picture " + key + ": its size cannot be read (no width and height or viewBox)");
      return nullptr;
    }
    if (const std::string why = SizeProblem(*size); !why.empty()) {
      Log::Error("Cannot read the picture " + key + ": " + why);
      return nullptr;
    }
    // At its own size, or (smaller) at the size it is drawn at, rasterised at that size.
    const bool scaled = width > 0 && height > 0;
    cacheFile = PictureCacheFile(*source, width, height);
    if (!cacheFile.empty())
      if (SDL_Surface* cached = ReadPictureCache(cacheFile)) return cached;
    // Drawn at the size checked above, whatever the rasteriser makes of the file.
    if (SDL_RWops* rw = SDL_RWFromConstMem(source->data(), static_cast<int>(std::min<size_t>(source->size(), INT32_MAX)))) {
      raw = IMG_LoadSizedSVG_RW(rw, scaled ? width : static_cast<int>(size->width), scaled ? height : static_cast<int>(size->height));
      SDL_RWclose(rw);
    }
  } else {
    std::string head(24, '\0');
    {
      std::ifstream in(key, std::ios::binary);
      if (!in) {
        Log::Error("Cannot read the picture " + key + ": the file cannot be opened");
        return nullptr;
      }
      in.read(head.data(), static_cast<std::streamsize>(head.size()));
      head.resize(static_cast<size_t>(in.gcount()));
    }
    const std::optional<PictureSize> size = PngSize(head);
    if (!size) {
      Log::Error("Cannot read the picture " + key + ": it is no PNG picture");
      return nullptr;
    }
    if (const std::string why = SizeProblem(*size); !why.empty()) {
      Log::Error("Cannot read the picture " + key + ": " + why);
      return nullptr;
    }
    raw = IMG_Load(key.c_str());
  }
  if (!raw) {
    Log::Error("Cannot read the picture " + key + ": " + IMG_GetError());
    return nullptr;
  }
  // The rasteriser's surfaces are RGBA already: no copy then.
  SDL_Surface* s = raw->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_MUSTLOCK(raw) ? raw : ToRgba(raw);
  if (s != raw) SDL_FreeSurface(raw);
  if (!s) {
    Log::Error("Cannot convert the picture " + key + ": " + SDL_GetError());
    return nullptr;
  }
  BleedEdges(s);
  if (!cacheFile.empty()) WritePictureCache(cacheFile, s);
  return s;
}

// For a picture drawn smaller than its own size: makes sure the cache holds it at the size it is drawn
// at (rasterised at that size when it does not), never rasterising it whole.
enum class DrawnSize {
  Unavailable,  // not drawn smaller, or the cache cannot take it: the whole picture is read instead
  Failed,       // it cannot be read (logged)
  Found,        // the entry was there
  Made,         // the entry was made now
};
DrawnSize CacheAtDrawnSize(const std::string& key, const std::string& source, float scale, PictureSize& own,
                           std::filesystem::path& entry) {
  if (!(scale > 0 && scale < 1) || PictureCacheFolder().empty()) return DrawnSize::Unavailable;
  const std::optional<PictureSize> size = SvgSize(source);
  if (!size || !SizeProblem(*size).empty()) return DrawnSize::Unavailable;  // ReadPicture says why
  own = *size;
  int w = 0, h = 0, cw = 0, ch = 0;
  ScaledSize(static_cast<int>(size->width), static_cast<int>(size->height), scale, w, h);
  entry = PictureCacheFile(source, w, h);
  if (PictureCacheSize(entry, cw, ch)) return DrawnSize::Found;
  SDL_Surface* s = ReadPicture(key, w, h);
  if (!s) return DrawnSize::Failed;
  SDL_FreeSurface(s);
  return PictureCacheSize(entry, cw, ch) ? DrawnSize::Made : DrawnSize::Unavailable;
}

}  // namespace

bool Texture::WarmPictureCache(const std::filesystem::path& file, std::vector<std::filesystem::path>* entries, float scale) {
  if (!IsSvg(file)) return false;
  const auto source = ReadAll(file);
  if (!source) return false;
  const std::filesystem::path cacheFile = PictureCacheFile(*source);
  if (cacheFile.empty()) return false;
  if (entries) entries->push_back(cacheFile);
  const std::string key = file.lexically_normal().string();
  int width = 0, height = 0;
  const bool whole = PictureCacheSize(cacheFile, width, height);
  // Drawn smaller than their own size, pictures are cached at the size they are drawn at only: the
  // whole one (four times the pixels at half the size) is made when someone asks for its pixels.
  PictureSize own{};
  std::filesystem::path scaled;
  const DrawnSize drawn = CacheAtDrawnSize(key, *source, scale, own, scaled);
  if (drawn != DrawnSize::Unavailable) {
    if (entries) {
      if (!whole) entries->pop_back();  // no whole entry to keep
      entries->push_back(scaled);
    }
    return drawn == DrawnSize::Made;
  }
  if (whole) return false;
  SDL_Surface* s = ReadPicture(key);
  if (!s) return false;
  SDL_FreeSurface(s);
  return true;
}

int Texture::PrunePictureCache(const std::vector<std::filesystem::path>& kept) {
  const std::filesystem::path folder = PictureCacheFolder();
  if (folder.empty()) return 0;
  std::set<std::filesystem::path> keep;
  for (const auto& k : kept) keep.insert(k.filename());
  int removed = 0;
  std::error_code ec;
  std::vector<std::filesystem::path> gone;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path name = it->path().filename();
    // Only finished entries: a file still being written (".tmp...") is another writer's.
    if (it->path().extension() != ".px" || keep.count(name)) continue;
    gone.push_back(it->path());
  }
  for (const auto& f : gone)
    if (std::filesystem::remove(f, ec)) ++removed;
  return removed;
}

Texture::Texture() = default;

int Texture::ReleaseUndrawn(std::uint64_t sinceFrame) {
  // Under the lock throughout: a texture going away meanwhile waits for it in its ReleaseGpu.
  std::lock_guard g(g_uploadedLock);
  int released = 0;
  for (auto it = Uploaded().begin(); it != Uploaded().end();) {
    Texture* t = *it;
    if (t->drawnFrame_ >= sinceFrame) {
      ++it;
      continue;
    }
    it = Uploaded().erase(it);
    t->DestroyGpu();
    ++released;
  }
  return released;
}

Texture::~Texture() {
  ReleaseGpu();
  if (surface_) SDL_FreeSurface(surface_);
}

namespace {
// For the memory benchmark's plain baseline: which file pictures are on the GPU, at what size (a space in a
// name is written %20 so that a mark stays four words).
void TracePicture(const char* what, const std::string& source, SDL_Texture* tex) {
  if (!TraceOn() || source.empty() || !tex) return;
  int w = 0, h = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
  std::string detail;
  for (char c : source) detail += c == ' ' ? std::string("%20") : std::string(1, c);
  TraceStart(what, detail + "@" + std::to_string(w) + "x" + std::to_string(h));
}
}  // namespace

void Texture::DestroyGpu() {
  TracePicture("picture_released", source_, tex_);
  // Textures of a renderer that is gone were destroyed with it.
  if (generation_ == render_device::Generation() && render_device::Current()) {
    if (tex_) SDL_DestroyTexture(tex_);
    if (grey_) SDL_DestroyTexture(grey_);
  }
  tex_ = grey_ = nullptr;
  generation_ = 0;
}

void Texture::ReleaseGpu() {
  std::lock_guard g(g_uploadedLock);
  Uploaded().erase(this);
  DestroyGpu();
}

void Texture::SetFilterMode(FilterMode f) {
  filter_ = f;
  render_device::TouchContent();
  const SDL_ScaleMode m = f == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
  // Handles of an older generation must not be passed to SDL. A picture's textures made later take
  // the mode from filter_ in MakeTexture.
  if (generation_ == render_device::Generation()) {
    if (tex_) SDL_SetTextureScaleMode(tex_, m);
    if (grey_) SDL_SetTextureScaleMode(grey_, m);
  }
}

// The surface passed in is converted into a new one and remains the caller's to free. source_
// stays empty, so DropCpuCopy never frees these pixels, which could not be read again.
std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
  if (!surface) throw ArgumentNullException("surface");
  SDL_Surface* s = ToRgba(surface);
  if (!s) throw InvalidOperationException(std::string("Cannot convert a picture: ") + SDL_GetError());
  auto t = std::make_shared<Texture>();
  t->surface_ = s;
  t->width_ = s->w;
  t->height_ = s->h;
  t->name = std::move(name);
  return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const std::uint8_t* rgba, std::string name) {
  if (width <= 0 || height <= 0) throw ArgumentOutOfRangeException("width");
  if (!rgba) throw ArgumentNullException("rgba");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) throw InvalidOperationException(std::string("Cannot make a picture: ") + SDL_GetError());
  // The input is tightly packed while the surface may pad its rows, so one memcpy of the whole
  // block would skew the picture.
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, rgba + static_cast<size_t>(y) * width * 4,
                static_cast<size_t>(width) * 4);
  auto t = std::make_shared<Texture>();
  t->surface_ = s;
  t->width_ = width;
  t->height_ = height;
  t->name = std::move(name);
  return t;
}

std::shared_ptr<Texture> Texture::Solid(Color c, int width, int height) {
  std::vector<std::uint8_t> px(static_cast<size_t>(width) * height * 4);
  // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. Clamping first
  // keeps the value within a byte.
  const std::uint8_t v[4] = {static_cast<std::uint8_t>(mathf::Clamp01(c.r) * 255 + 0.5f),
                             static_cast<std::uint8_t>(mathf::Clamp01(c.g) * 255 + 0.5f),
                             static_cast<std::uint8_t>(mathf::Clamp01(c.b) * 255 + 0.5f),
                             static_cast<std::uint8_t>(mathf::Clamp01(c.a) * 255 + 0.5f)};
  for (size_t i = 0; i < px.size(); i += 4) std::memcpy(&px[i], v, 4);
  return FromPixels(width, height, px.data(), "Solid");
}

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file) {
  const std::string key = file.lexically_normal().string();
  {
    std::lock_guard g(g_fileLock);
    if (auto it = FileCache().find(key); it != FileCache().end())
      if (auto t = it->second.lock()) return t;
  }
  auto t = std::make_shared<Texture>();
  t->source_ = key;
  t->name = file.stem().string();
  // A picture with a whole cache entry takes its size from the entry; its pixels are read when first
  // needed (at the size it is drawn at, for the GPU), so a scene's pictures are not all held at once.
  // Drawn smaller than its own size, it needs only the cache's entry at that size (made now if there is
  // none), never the whole picture's pixels.
  bool lazy = false;
  if (IsSvg(key))
    if (auto source = ReadAll(key)) {
      const std::filesystem::path entry = PictureCacheFile(*source);
      lazy = !entry.empty() && PictureCacheSize(entry, t->width_, t->height_);
      PictureSize own{};
      std::filesystem::path scaled;
      const DrawnSize drawn = lazy ? DrawnSize::Unavailable
                                   : CacheAtDrawnSize(key, *source, render_device::PictureScale(), own, scaled);
      if (drawn == DrawnSize::Failed) return nullptr;
      if (drawn != DrawnSize::Unavailable) {
        t->width_ = static_cast<int>(own.width);
        t->height_ = static_cast<int>(own.height);
        lazy = true;
      }
    }
  if (!lazy) {
    SDL_Surface* s = ReadPicture(key);
    if (!s) return nullptr;
    t->surface_ = s;
    t->width_ = s->w;
    t->height_ = s->h;
  }
  std::lock_guard g(g_fileLock);
  FileCache()[key] = t;
  for (auto it = FileCache().begin(); it != FileCache().end();)
    it = it->second.expired() ? FileCache().erase(it) : std::next(it);
  return t;
}

// Records only the size; Handle makes the streaming texture once there is a renderer.
std::shared_ptr<Texture> Texture::CreateVideo(int width, int height) {
  if (width <= 0 || height <= 0) throw ArgumentOutOfRangeException("width");
  auto t = std::make_shared<Texture>();
  t->video_ = true;
  t->width_ = width;
  t->height_ = height;
  t->name = "Video";
  return t;
}

bool Texture::UpdateNV12(const std::uint8_t* y, int yPitch, const std::uint8_t* uv, int uvPitch) {
  if (!video_) return false;
  SDL_Texture* h = Handle();
  if (!h) return false;
  render_device::TouchContent();
  return SDL_UpdateNVTexture(h, nullptr, y, yPitch, uv, uvPitch) == 0;
}

bool Texture::UpdateYUV(const std::uint8_t* y, int yPitch, const std::uint8_t* u, int uPitch, const std::uint8_t* v,
                        int vPitch) {
  if (!video_) return false;
  const int cw = (width_ + 1) / 2, ch = (height_ + 1) / 2;
  std::vector<std::uint8_t> uv(static_cast<std::size_t>(cw) * ch * 2);
  for (int row = 0; row < ch; ++row) {
    const std::uint8_t* us = u + static_cast<std::ptrdiff_t>(row) * uPitch;
    const std::uint8_t* vs = v + static_cast<std::ptrdiff_t>(row) * vPitch;
    std::uint8_t* out = uv.data() + static_cast<std::size_t>(row) * cw * 2;
    for (int x = 0; x < cw; ++x) {
      out[2 * x] = us[x];
      out[2 * x + 1] = vs[x];
    }
  }
  return UpdateNV12(y, yPitch, uv.data(), cw * 2);
}

// Const but fills surface_, which is mutable. After a failed read surface_ stays null, so the next
// call reads the file again.
SDL_Surface* Texture::Pixels() const {
  if (surface_ || source_.empty()) return surface_;
  SDL_Surface* s = ReadPicture(source_);
  if (s && (s->w != width_ || s->h != height_)) {
    // The file changed since: its pixels are not this picture's.
    Log::Error("The picture " + source_ + " changed on disk; its pixels cannot be read again");
    SDL_FreeSurface(s);
    s = nullptr;
  }
  surface_ = s;
  return surface_;
}

SDL_Surface* Texture::surface() const {
  if (video_) return nullptr;
  // Set before the pointer is handed out: DropCpuCopy would otherwise free the surface under a
  // caller who still holds it.
  pixelsRead_ = true;
  return Pixels();
}

void Texture::DropCpuCopy() {
  // Requiring tex_ means that a failed upload keeps the pixels for the next attempt.
  if (source_.empty() || pixelsRead_ || !surface_ || !tex_) return;
  SDL_FreeSurface(surface_);
  surface_ = nullptr;
}

Color Texture::GetPixel(int x, int y) const {
  if (video_) return Color::Clear();
  // Keeps the copy from now on, so a loop over many pixels does not read the file again after each
  // upload.
  pixelsRead_ = true;
  if (!Pixels() || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  // Rows are stored top first and y counts from the bottom: at height 10, y = 0 reads row 9.
  const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + (height_ - 1 - y) * surface_->pitch + x * 4;
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

// Used for both the colour and the grey texture; the surface stays the caller's.
SDL_Texture* Texture::MakeTexture(SDL_Surface* s) {
  SDL_Renderer* r = render_device::Current();
  if (!r) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (!t) {
    Log::Error(std::string("Cannot upload a texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, filter_ == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  render_device::TouchContent();
  return t;
}

SDL_Texture* Texture::Handle() {
  if (generation_ != render_device::Generation()) {
    tex_ = grey_ = nullptr;  // made by a renderer that is gone
    generation_ = render_device::Generation();
  }
  drawnFrame_ = render_device::Frame();
  if (tex_) return tex_;
  SDL_Renderer* r = render_device::Current();
  if (!r) return nullptr;
  if (video_) {
    tex_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_NV12, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (!tex_) {
      Log::Error(std::string("Cannot make a film texture: ") + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex_, SDL_ScaleModeLinear);
    render_device::TouchContent();
    return tex_;
  }
  const float scale = render_device::PictureScale();
  if (scale < 1 && !source_.empty() && !pixelsRead_ && IsSvg(source_)) {
    // Drawn smaller than its own size: uploaded at that size (the CPU copy, when asked for, stays whole).
    int w = 0, h = 0;
    ScaledSize(width_, height_, scale, w, h);
    if (SDL_Surface* small = ReadPicture(source_, w, h)) {
      tex_ = MakeTexture(small);
      SDL_FreeSurface(small);
      if (surface_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
      }
    }
  }
  if (!tex_) {
    if (!Pixels()) return nullptr;
    tex_ = MakeTexture(surface_);
    DropCpuCopy();
  }
  if (tex_ && !source_.empty()) {
    TracePicture("picture_uploaded", source_, tex_);
    std::lock_guard g(g_uploadedLock);
    Uploaded().insert(this);
  }
  return tex_;
}

SDL_Texture* Texture::GreyHandle() {
  // Called first to clear stale handles, so the grey_ tested below belongs to the current
  // renderer.
  if (!Handle()) return nullptr;
  if (video_) return tex_;
  if (grey_) return grey_;
  // Handle may just have let the CPU copy go, so the first grey request can read the file a second
  // time. When that fails, the colour texture stands in.
  if (!Pixels()) return tex_;
  SDL_Surface* g = SDL_DuplicateSurface(surface_);
  DropCpuCopy();
  if (!g) return tex_;
  for (int y = 0; y < g->h; ++y) {
    auto* row = static_cast<std::uint8_t*>(g->pixels) + y * g->pitch;
    for (int x = 0; x < g->w; ++x) {
      std::uint8_t* p = row + x * 4;
      // The weights add up to 1, so white stays 255; pure red gives 76.245 + 0.5, cut to 76. Alpha
      // is not touched.
      const auto l = static_cast<std::uint8_t>(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2] + 0.5f);
      p[0] = p[1] = p[2] = l;
    }
  }
  grey_ = MakeTexture(g);
  SDL_FreeSurface(g);
  return grey_ ? grey_ : tex_;
}

}  // namespace engine
