// Pictures, sprites, materials, shaders and atlases as resources and as run-time objects.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/paths.h"
#include "engine/core/resources.h"
#include "engine/core/scene_loader.h"
#include "engine/render/device.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/picture_warmer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/text_mesh.h"
#include "render_test_util.h"

using engine::Color32;
using engine::Resources;
using engine::testing::Harness;
using rtest::Near;

namespace {
// Near leaves alpha out of its comparison, so the 255 in the last channel of these colours is
// never checked.
const Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

TEST(RenderAssets, SvgLoadsAtItsOwnSizeAndTexturesAreShared) {
  Harness h;
  auto sprite = Resources::Load<engine::Sprite>("RenderTest/halves");
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->texture, nullptr);
  // The 100 x 50 pixel size comes out as 1 x 0.5 units in the size check below, which is 100
  // pixels per unit.
  EXPECT_EQ(sprite->texture->width(), 100);
  EXPECT_EQ(sprite->texture->height(), 50);
  EXPECT_EQ(sprite->size(), (engine::Vec2{1, 0.5f}));
  EXPECT_EQ(sprite->name, "halves");
  auto tex = Resources::Load<engine::Texture>("RenderTest/halves");
  // Comparing pointers, not pixels, proves that the sprite load and the texture load of one path
  // end at the same object. The sprite is still held here, so its texture is alive when the second
  // load asks for it.
  EXPECT_EQ(tex.get(), sprite->texture.get());
  // Left half red, right half blue; (0, 0) is the bottom-left pixel.
  EXPECT_GT(tex->GetPixel(10, 10).r, 0.9f);
  EXPECT_GT(tex->GetPixel(90, 40).b, 0.9f);
  EXPECT_EQ(Resources::Load<engine::Sprite>("RenderTest/none"), nullptr);
  // A failed load returns null rather than throwing, and it is logged once for the single request
  // made.
  EXPECT_EQ(h.CountLogs("Resource not found: RenderTest/none"), 1);
}

// An SVG picture is rasterised once into the cache folder; later loads read the cached pixels, and a cache
// file that is cut short, grown, of another picture's size or of another format version is no entry: the
// picture is rasterised again and its entry made anew.
TEST(RenderAssets, SvgPicturesAreRasterisedOnceIntoTheCacheAndBadEntriesAreRedone) {
  namespace fs = std::filesystem;
  Harness h;
  const fs::path dir = engine::Paths::temporaryCachePath() / "svg-src";
  fs::create_directories(dir);
  const fs::path svg = dir / "two.svg";
  {
    std::ofstream(svg) << "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                          "<rect width='20' height='20' fill='#ff0000'/><rect x='20' width='20' height='20' fill='#0000ff'/></svg>";
  }
  auto cacheFiles = [] {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(engine::Paths::temporaryCachePath() / "pictures", ec))
      if (e.path().extension() == ".px") out.push_back(e.path());
    return out;
  };
  auto pixels = [&] {
    auto t = engine::Texture::LoadFile(svg);
    EXPECT_NE(t, nullptr);
    if (!t) return std::vector<float>{};
    EXPECT_EQ(t->width(), 40);
    EXPECT_EQ(t->height(), 20);
    std::vector<float> v;
    for (int y = 0; y < 20; y += 3)
      for (int x = 0; x < 40; x += 3) {
        const engine::Color c = t->GetPixel(x, y);
        v.insert(v.end(), {c.r, c.g, c.b, c.a});
      }
    return v;
  };
  const auto first = pixels();  // rasterised, and kept in the cache
  ASSERT_EQ(cacheFiles().size(), 1u);
  const fs::path entry = cacheFiles()[0];
  // Kept compressed: well under the raw pixels (16 bytes of header and 4 a pixel).
  const auto packed = fs::file_size(entry);
  EXPECT_LT(packed, (16u + 40u * 20u * 4u) / 4);
  // The entry of a green picture of the same size put in its place shows that the next load reads the
  // cache instead of rasterising.
  {
    const fs::path green = dir / "green.svg";
    std::ofstream(green) << "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'><rect width='40' height='20' fill='#00ff00'/></svg>";
    std::vector<fs::path> greenEntries;
    EXPECT_TRUE(engine::Texture::WarmPictureCache(green, &greenEntries));
    ASSERT_EQ(greenEntries.size(), 1u);
    const fs::path greenEntry = greenEntries[0];
    fs::copy_file(entry, dir / "two.entry", fs::copy_options::overwrite_existing);
    fs::copy_file(greenEntry, entry, fs::copy_options::overwrite_existing);
    fs::remove(greenEntry);
    fs::remove(green);
    auto t = engine::Texture::LoadFile(svg);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->GetPixel(0, 19).g, 0.9f);
    EXPECT_LT(t->GetPixel(0, 19).r, 0.1f);
  }
  fs::copy_file(dir / "two.entry", entry, fs::copy_options::overwrite_existing);
  std::vector<fs::path> known;
  EXPECT_FALSE(engine::Texture::WarmPictureCache(svg, &known));  // already there
  EXPECT_EQ(known, std::vector<fs::path>{entry});
  struct Damage {
    const char* what;
    std::function<void(const fs::path&)> apply;
  };
  const Damage cases[] = {
      {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 7); }},
      {"grown", [](const fs::path& f) { std::ofstream(f, std::ios::app | std::ios::binary) << "more"; }},
      {"another size", [](const fs::path& f) {
         std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
         s.seekp(8);
         const std::uint32_t w = 41;
         s.write(reinterpret_cast<const char*>(&w), 4);
       }},
      {"not a cache file", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "hello"; }},
      // What an older build wrote under the same name: version 1 kept the rows raw, here all green, and
      // are of the right size; they are never read as this picture's pixels.
      {"older format", [](const fs::path& f) {
         std::ofstream s(f, std::ios::trunc | std::ios::binary);
         const std::uint32_t head[3] = {1, 40, 20};
         s.write("RVPX", 4);
         s.write(reinterpret_cast<const char*>(head), sizeof head);
         for (int i = 0; i < 40 * 20; ++i) s.write("\x00\xff\x00\xff", 4);
       }},
      // A format this build does not know, with a body of the right kind: not read either.
      {"newer format", [](const fs::path& f) {
         std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
         s.seekp(4);
         const std::uint32_t version = 0x7fffffff;
         s.write(reinterpret_cast<const char*>(&version), 4);
       }},
      {"removed", [](const fs::path& f) { fs::remove(f); }},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    d.apply(entry);
    EXPECT_EQ(pixels(), first);
    ASSERT_EQ(cacheFiles().size(), 1u);
    EXPECT_EQ(fs::file_size(entry), packed);
    // The warmer too sees an entry it cannot read as missing, and makes it again.
    d.apply(entry);
    EXPECT_TRUE(engine::Texture::WarmPictureCache(svg));
    EXPECT_EQ(fs::file_size(entry), packed);
    EXPECT_EQ(pixels(), first);
  }
  // A changed picture is another entry.
  { std::ofstream(svg) << "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='8' height='8' fill='#00ff00'/></svg>"; }
  EXPECT_TRUE(engine::Texture::WarmPictureCache(svg));
  EXPECT_EQ(cacheFiles().size(), 2u);
}

// The background warmer fills the cache with every picture of the content and then drops the entries no
// picture makes any more (a picture that changed or went, a raw entry of an older run), and nothing else.
TEST(RenderAssets, TheWarmerFillsTheCacheAndDropsWhatTheContentNoLongerMakes) {
  namespace fs = std::filesystem;
  Harness h;
  const fs::path content = engine::Paths::temporaryCachePath() / "warm-content";
  const fs::path pictures = engine::Paths::temporaryCachePath() / "pictures";
  fs::create_directories(content / "resources" / "deep");
  auto svg = [](const fs::path& f, const char* colour) {
    std::ofstream(f) << "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='10'><rect width='30' height='10' fill='"
                     << colour << "'/></svg>";
  };
  svg(content / "resources" / "a.svg", "#ff0000");
  svg(content / "resources" / "deep" / "b.svg", "#00ff00");
  std::ofstream(content / "resources" / "notes.txt") << "not a picture";
  auto entries = [&] {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(pictures, ec)) out.insert(e.path().filename().string());
    return out;
  };
  {
    engine::PictureWarmer w({content});
    w.Wait();
    EXPECT_EQ(w.warmed(), 2);
    EXPECT_EQ(w.pruned(), 0);
  }
  const auto both = entries();
  ASSERT_EQ(both.size(), 2u);
  // b changes and a stale entry of another run lies beside; a file being written by another run stays.
  svg(content / "resources" / "deep" / "b.svg", "#0000ff");
  std::ofstream(pictures / "0123456789abcdef-own.px") << "old raw pixels";
  std::ofstream(pictures / "0123456789abcdef-own.px.tmp77-0") << "half written";
  {
    engine::PictureWarmer w({content});
    w.Wait();
    EXPECT_EQ(w.warmed(), 1);
    EXPECT_EQ(w.pruned(), 2);
  }
  const auto now = entries();
  EXPECT_EQ(now.size(), 3u);
  EXPECT_TRUE(now.count("0123456789abcdef-own.px.tmp77-0"));
  EXPECT_FALSE(now.count("0123456789abcdef-own.px"));
  int kept = 0;
  for (const auto& name : both) kept += now.count(name) ? 1 : 0;
  EXPECT_EQ(kept, 1);  // a's entry stays, b's old one is gone
  auto b = engine::Texture::LoadFile(content / "resources" / "deep" / "b.svg");
  ASSERT_NE(b, nullptr);
  EXPECT_GT(b->GetPixel(5, 5).b, 0.9f);
}

// A scene named to the warmer has the pictures its file names cached before the rest of the content
// (the start-up names the menu, so that a first launch finds the menu's pictures cached).
TEST(RenderAssets, TheWarmerTakesTheNamedScenesPicturesFirst) {
  namespace fs = std::filesystem;
  Harness h;
  const fs::path content = engine::Paths::temporaryCachePath() / "prefer-content";
  fs::create_directories(content / "resources" / "pics");
  fs::create_directories(content / "scenes");
  const char* names[] = {"a", "b", "c", "d", "e", "f"};
  for (const char* n : names)
    std::ofstream(content / "resources" / "pics" / (std::string(n) + ".svg"))
        << "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='200'><circle cx='150' cy='100' r='90' fill='#"
        << (n[0] == 'e' ? "ff0000" : "0000ff") << "'/><text x='10' y='20'>" << n << "</text></svg>";
  std::ofstream(content / "scenes" / "Menu.json")
      << R"({"objects": [{"name": "Back", "components": [{"type": "SpriteRenderer", "sprite": "pics/e"}]}]})";
  engine::PictureWarmer::PreferScene("Menu");
  {
    engine::PictureWarmer w({content});
    w.Wait();
    EXPECT_EQ(w.warmed(), 6);
  }
  auto madeAt = [&](const char* n) {
    std::vector<fs::path> entries;
    engine::Texture::WarmPictureCache(content / "resources" / "pics" / (std::string(n) + ".svg"), &entries);
    EXPECT_EQ(entries.size(), 1u);
    return entries.empty() ? fs::file_time_type::max() : fs::last_write_time(entries[0]);
  };
  const auto first = madeAt("e");
  for (const char* n : names) {
    if (n[0] != 'e') {
      EXPECT_LT(first, madeAt(n)) << n;
    }
  }
}

// For a window that draws pictures smaller than their own size the warmer caches them at that size only;
// a whole entry made before (by a run at full size) is kept, and a second warming finds everything there.
TEST(RenderAssets, TheWarmerOfASmallerWindowCachesPicturesAtTheirDrawnSizeOnly) {
  namespace fs = std::filesystem;
  Harness h;
  const fs::path content = engine::Paths::temporaryCachePath() / "small-content";
  const fs::path pictures = engine::Paths::temporaryCachePath() / "pictures";
  fs::create_directories(content / "resources");
  for (const char* n : {"a", "b"})
    std::ofstream(content / "resources" / (std::string(n) + ".svg"))
        << "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'><rect width='40' height='20' fill='#"
        << (n[0] == 'a' ? "ff0000" : "00ff00") << "'/></svg>";
  std::vector<fs::path> whole;
  ASSERT_TRUE(engine::Texture::WarmPictureCache(content / "resources" / "b.svg", &whole));  // b cached whole before
  auto names = [&] {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(pictures)) out.insert(e.path().filename().string());
    return out;
  };
  {
    engine::PictureWarmer w({content}, 0.5f);
    w.Wait();
    EXPECT_EQ(w.warmed(), 2);
    EXPECT_EQ(w.pruned(), 0);
  }
  const auto made = names();
  ASSERT_EQ(made.size(), 3u);
  EXPECT_TRUE(made.count(whole[0].filename().string()));
  int drawn = 0, own = 0;
  for (const auto& n : made) (n.find("-20x10.px") != std::string::npos ? drawn : own) += 1;
  EXPECT_EQ(drawn, 2);
  EXPECT_EQ(own, 1);
  {
    engine::PictureWarmer w({content}, 0.5f);
    w.Wait();
    EXPECT_EQ(w.warmed(), 0);
    EXPECT_EQ(w.pruned(), 0);
  }
  EXPECT_EQ(names(), made);
}

// In a target smaller than the content's reference size an SVG picture goes to the GPU at the size it is
// drawn at (and is cached at that size only: it is never rasterised whole on the way), while its CPU
// copy, when asked for, is the whole picture (then cached whole too).
TEST(RenderAssets, SvgPicturesAreUploadedAtTheSizeTheyAreDrawnAt) {
  namespace fs = std::filesystem;
  Harness h;
  const int reference = engine::Engine::Get().project().referenceHeight;
  ASSERT_GT(reference, 0);
  h.SetScreenSize(reference * 16 / 9 / 2, reference / 2);
  EXPECT_FLOAT_EQ(engine::render_device::PictureScale(), 0.5f);
  rtest::MakeCamera(h);
  auto* r = h.Create("Halves")->AddComponent<engine::SpriteRenderer>();
  r->sprite = Resources::Load<engine::Sprite>("RenderTest/halves");
  ASSERT_NE(r->sprite, nullptr);
  const std::shared_ptr<engine::Texture> tex = r->sprite->texture;
  EXPECT_FALSE(tex->hasCpuCopy());
  EXPECT_EQ(tex->width(), 100);
  EXPECT_EQ(tex->height(), 50);
  h.Step();
  ASSERT_TRUE(tex->hasGpuCopy());
  EXPECT_FALSE(tex->hasCpuCopy());
  int w = 0, hh = 0;
  SDL_QueryTexture(tex->Handle(), nullptr, nullptr, &w, &hh);
  EXPECT_EQ(w, (tex->width() + 1) / 2);
  EXPECT_EQ(hh, (tex->height() + 1) / 2);
  auto entries = [] {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(engine::Paths::temporaryCachePath() / "pictures"))
      out.insert(e.path().filename().string().substr(16));
    return out;
  };
  const std::string drawn = "-" + std::to_string(w) + "x" + std::to_string(hh) + ".px";
  EXPECT_EQ(entries(), (std::set<std::string>{drawn}));
  // Both halves show where they belong, and the pixels read on the CPU are the whole picture's.
  const engine::Image img = h.Capture();
  const engine::Color32 left = rtest::PixelAtWorld(h, img, {-0.25f, 0}), right = rtest::PixelAtWorld(h, img, {0.25f, 0});
  EXPECT_GT(left.r, 200);
  EXPECT_GT(right.b, 200);
  EXPECT_GT(tex->GetPixel(10, 10).r, 0.9f);
  EXPECT_GT(tex->GetPixel(tex->width() - 10, 10).b, 0.9f);
  EXPECT_EQ(entries(), (std::set<std::string>{drawn, "-own.px"}));
}

// A file picture that has not been drawn for a while (hidden, or its page turned) lets its GPU copy go;
// when it is shown again it is made again and draws as before. A picture on the screen keeps its copy.
TEST(RenderAssets, PicturesOffTheScreenLetTheirGpuCopyGo) {
  Harness h;
  rtest::MakeCamera(h);
  auto shown = rtest::MakeSprite(h, "Shown", {0, 0, 1, 1}, {3, 0, 0});
  auto* hidden = h.Create("Halves")->AddComponent<engine::SpriteRenderer>();
  hidden->sprite = Resources::Load<engine::Sprite>("RenderTest/halves");
  ASSERT_NE(hidden->sprite, nullptr);
  const std::shared_ptr<engine::Texture> tex = hidden->sprite->texture;
  h.Step(2);
  EXPECT_TRUE(tex->hasGpuCopy());
  const engine::Image before = h.Capture();
  hidden->SetEnabled(false);
  h.Step(static_cast<int>(engine::RenderSystem::kUndrawnFrames) + 60);
  EXPECT_FALSE(tex->hasGpuCopy());
  hidden->SetEnabled(true);
  h.Step();
  EXPECT_TRUE(tex->hasGpuCopy());
  EXPECT_EQ(h.Capture().rgba, before.rgba);
  // Drawn all along: kept.
  h.Step(static_cast<int>(engine::RenderSystem::kUndrawnFrames) + 60);
  EXPECT_TRUE(tex->hasGpuCopy());
  (void)shown;
}

// A picture read from a file lets its CPU copy go once it is on the GPU, and reads it back when asked for
// pixels (then keeps it); a picture made at run time has nothing to read back and keeps its copy.
TEST(RenderAssets, FilePicturesLetTheirCpuCopyGoAfterUploadAndReadItBackOnDemand) {
  Harness h;
  auto tex = Resources::Load<engine::Texture>("RenderTest/halves");
  ASSERT_NE(tex, nullptr);
  EXPECT_TRUE(tex->hasCpuCopy());
  // Asking for the handle is what uploads the picture, and the upload is what lets the CPU copy
  // go.
  ASSERT_NE(tex->Handle(), nullptr);
  EXPECT_FALSE(tex->hasCpuCopy());
  EXPECT_NE(tex->GreyHandle(), nullptr);  // the grey copy reads the pixels back and lets them go again
  EXPECT_FALSE(tex->hasCpuCopy());
  EXPECT_GT(tex->GetPixel(10, 10).r, 0.9f);
  EXPECT_GT(tex->GetPixel(90, 40).b, 0.9f);
  EXPECT_TRUE(tex->hasCpuCopy());  // read from: kept
  // Dropping the GPU side forces a second upload through Handle. The copy survives this one
  // because GetPixel has read from it in between; without that read the upload would release it,
  // as the first one did.
  tex->ReleaseGpu();
  ASSERT_NE(tex->Handle(), nullptr);
  EXPECT_TRUE(tex->hasCpuCopy());

  const std::uint8_t px[4] = {0, 255, 0, 255};
  // These pixels exist nowhere but in the texture, so releasing them after the upload would leave
  // GetPixel nothing to read.
  auto made = engine::Texture::FromPixels(1, 1, px);
  ASSERT_NE(made->Handle(), nullptr);
  EXPECT_TRUE(made->hasCpuCopy());
  EXPECT_GT(made->GetPixel(0, 0).g, 0.9f);
}

TEST(RenderAssets, RunTimeSpriteFromASubRectangleWithPivot) {
  Harness h;
  rtest::MakeCamera(h);
  auto tex = Resources::Load<engine::Texture>("RenderTest/halves");
  ASSERT_NE(tex, nullptr);
  // The right half, pivot at its bottom-left corner, 25 pixels per unit: 2 x 2 units above and right of the object.
  auto right = engine::Sprite::Create(tex, {50, 0, 50, 50}, {0, 0}, 25);
  // 50 pixels at 25 per unit are 2 units, and a pivot of (0, 0) puts the rectangle's corner on the
  // object's origin.
  EXPECT_EQ(right->localRect(), (engine::Rect{0, 0, 2, 2}));
  auto* r = h.Create("Right")->AddComponent<engine::SpriteRenderer>();
  r->sprite = right;
  h.Step();
  const auto img = h.Capture();
  // The object stands at the world origin, so (1, 1) is the middle of the sprite. The two probes
  // after it lie just left of and below the pivot corner, where a centred pivot would still have
  // drawn blue.
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {1, 1}), kBlue));
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {-0.5f, 1}), kBlack));
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {1, -0.5f}), kBlack));
  // A whole texture at w*100 x h*100 with a centred pivot, as drawing areas make them.
  auto whole = engine::Sprite::Create(tex, {0, 0, 100, 50}, {0.5f, 0.5f}, 100);
  // 100 x 50 pixels at 100 per unit are 1 x 0.5 units; the centred pivot moves the corner back by
  // half of each, to (-0.5, -0.25).
  EXPECT_EQ(whole->localRect(), (engine::Rect{-0.5f, -0.25f, 1, 0.5f}));
  // The rectangle must lie inside the texture: 60 + 50 = 110 goes past the width of 100. A null
  // texture and zero pixels per unit are refused too, each with its own exception type.
  EXPECT_THROW(engine::Sprite::Create(tex, {60, 0, 50, 50}), engine::ArgumentException);
  EXPECT_THROW(engine::Sprite::Create(nullptr, {0, 0, 1, 1}), engine::ArgumentNullException);
  EXPECT_THROW(engine::Sprite::Create(tex, {0, 0, 10, 10}, {0.5f, 0.5f}, 0), engine::ArgumentOutOfRangeException);
}

TEST(RenderAssets, FlippedSpritesMirrorTheirPicture) {
  Harness h;
  rtest::MakeCamera(h);
  auto* r = h.Create("Halves")->AddComponent<engine::SpriteRenderer>();
  r->sprite = engine::Sprite::FromTexture(Resources::Load<engine::Texture>("RenderTest/halves"), 25);  // 4 x 2 units
  h.Step();
  auto img = h.Capture();
  // The sprite spans x from -2 to 2, so -1 and 1 are the middles of its two halves, far from the
  // colour edge.
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {-1, 0}), kRed));
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {1, 0}), kBlue));
  r->flipX = true;
  h.Step();
  img = h.Capture();
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {-1, 0}), kBlue));
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {1, 0}), kRed));
  // A negative scale mirrors as well; rotated by 180 degrees it is the right way round again.
  r->flipX = false;
  // The flip is cleared first, since a flip and a negative scale together would cancel out and
  // show red on the left.
  r->transform().SetLocalScale({-1, 1, 1});
  h.Step();
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, h.Capture(), {-1, 0}), kBlue));
  r->transform().SetLocalScale({1, 1, 1});
  // The scale goes back to 1 so that the rotation acts alone. Half a turn carries the red half
  // from (-1, 0) to (1, 0), so the colours swap sides.
  r->transform().SetRotation(180);
  h.Step();
  img = h.Capture();
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {-1, 0}), kBlue));
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {1, 0}), kRed));
  // Rotated by 90 degrees: red at the bottom.
  r->transform().SetRotation(90);
  h.Step();
  img = h.Capture();
  // Positive angles turn counter-clockwise: the red half's centre moves from (-1, 0) to (0, -1).
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {0, -1}), kRed));
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {0, 1}), kBlue));
}

TEST(RenderAssets, MaterialsAndShadersFromContent) {
  Harness h;
  const engine::Shader* s = engine::Shader::Find("Test/Grey");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->effect, engine::Shader::Effect::Grayscale);
  EXPECT_EQ(s->amountProperty, "_EffectAmount");
  EXPECT_EQ(engine::Shader::Find("Sprites/Nothing"), nullptr);
  auto m = Resources::Load<engine::Material>("RenderTest/grey");
  ASSERT_NE(m, nullptr);
  // The material refers to the very shader object that Find returns, so the two can be compared by
  // pointer.
  EXPECT_EQ(m->shader(), s);
  EXPECT_FLOAT_EQ(m->GetFloat("_EffectAmount"), 0.25f);
  // The effect amount is the value of the property the shader names as its amountProperty, so both
  // ways of reading give 0.25.
  EXPECT_FLOAT_EQ(m->effectAmount(), 0.25f);
  EXPECT_FLOAT_EQ(m->color.a, 0.5f);
  // A fresh material takes the shader's default.
  auto fresh = engine::Material::Create(s);
  EXPECT_FLOAT_EQ(fresh->effectAmount(), 1);
  fresh->SetFloat("_EffectAmount", -3);
  // The amount is clamped from below: -3 set on the property reads as 0.
  EXPECT_FLOAT_EQ(fresh->effectAmount(), 0);
  EXPECT_TRUE(fresh->HasProperty("_EffectAmount"));
  EXPECT_FALSE(fresh->HasProperty("_Other"));
  // No shader, no effect.
  EXPECT_FLOAT_EQ(engine::Material::Create(engine::Shader::Find("Sprites/Default"))->effectAmount(), 0);
}

TEST(RenderAssets, AtlasHandsOutCopiesByName) {
  Harness h;
  auto atlas = Resources::Load<engine::SpriteAtlas>("RenderTest/sheet");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->spriteCount(), 3);
  auto red = atlas->GetSprite("red");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->rect, (engine::Rect{0, 0, 50, 50}));
  // A 50 x 50 pixel rectangle measuring 1 x 1 units means 50 pixels per unit for this sprite.
  EXPECT_EQ(red->size(), (engine::Vec2{1, 1}));
  auto blue = atlas->GetSprite("blue");
  EXPECT_EQ(blue->pivot, (engine::Vec2{0, 0}));
  EXPECT_NE(atlas->GetSprite("red").get(), red.get());  // each call a new sprite
  EXPECT_EQ(atlas->GetSprite("whole")->rect.width, 100);
  // An unknown name gives null, so callers have to check the result before using it.
  EXPECT_EQ(atlas->GetSprite("green"), nullptr);
}

TEST(RenderAssets, SceneDataBuildsRenderersAndTexturesGoWithTheScene) {
  Harness h;
  h.LoadScene("RenderAssets");
  auto* halves = engine::Engine::Get().FindFirst<engine::SpriteRenderer>();
  ASSERT_NE(halves, nullptr);
  EXPECT_EQ(halves->sortingLayerName, "world1");
  EXPECT_EQ(halves->sortingOrder, 3);
  ASSERT_NE(halves->sharedMaterial, nullptr);
  EXPECT_FLOAT_EQ(halves->sharedMaterial->effectAmount(), 0.25f);
  auto* label = engine::Engine::Get().FindFirst<engine::TextMesh>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->alignment, engine::TextAlignment::TopLeft);
  // A weak pointer watches the texture without owning it; a shared one held here would keep it
  // alive and the last check could not pass.
  std::weak_ptr<engine::Texture> tex = halves->sprite->texture;
  h.Step();
  // The renderer and label pointers above belong to the first scene and must not be used after
  // this load.
  h.LoadScene("Empty");
  EXPECT_TRUE(tex.expired());
}

TEST(RenderAssets, ContentCheckReportsMissingPicturesAndUnknownFields) {
  namespace fs = std::filesystem;
  // The process id in the folder name keeps test runs at the same time from writing into each
  // other's content.
  const fs::path dir = fs::temp_directory_path() / ("revista-render-check-" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "resources" / "Bad");
  std::ofstream(dir / "project.json") << R"({"firstScene": "Bad", "sortingLayers": ["Default"]})";
  // Files that are there but that a run could not open.
  struct Broken {
    const char* file;
    const char* text;
    // The path a scene uses for the resource: relative to the resources folder and without the
    // extension.
    const char* name;
  };
  const Broken broken[] = {{"empty.png", "", "Bad/empty"},          {"garbage.png", "not a picture", "Bad/garbage"},
                           {"nothing.svg", "", "Bad/nothing"},         {"broken.material", "{\"shader\": ", "Bad/broken"},
                           {"font.font", "\x01\x02", "Bad/font"}};
  for (const Broken& b : broken) std::ofstream(dir / "resources" / "Bad" / b.file, std::ios::binary) << b.text;
  // The scene is well-formed JSON, so the check gets as far as the components. Each of the five
  // broken files is referred to once, next to a missing sprite, an unknown field and a bad enum
  // value.
  std::ofstream(dir / "scenes" / "Bad.json")
      << R"({"objects": [{"name": "S", "components": [{"type": "SpriteRenderer", "sprite": "Nope/missing", "tint": 3},
                                                        {"type": "TextMesh", "alignment": "Sideways", "font": "Bad/font"}]},
                         {"name": "E", "components": [{"type": "SpriteRenderer", "sprite": "Bad/empty", "material": "Bad/broken"}]},
                         {"name": "G", "components": [{"type": "SpriteRenderer", "sprite": "Bad/garbage"}]},
                         {"name": "N", "components": [{"type": "SpriteRenderer", "sprite": "Bad/nothing"}]}]})";
  {
    Harness::Options o;
    o.content = dir;
    // The harness lives in this inner block so that it is gone before the content folder under it
    // is removed.
    Harness h(o);
    const auto problems = engine::SceneLoader::CheckContent();
    // All problems are joined into one text, so the checks do not depend on their order, and a
    // failure prints the whole list.
    std::string all;
    for (const auto& p : problems) all += p.ToString() + "\n";
    EXPECT_NE(all.find("missing resource \"Nope/missing\""), std::string::npos) << all;
    EXPECT_NE(all.find("\"tint\": unknown field"), std::string::npos) << all;
    EXPECT_NE(all.find("expected one of TopLeft"), std::string::npos) << all;
    for (const Broken& b : broken)
      EXPECT_NE(all.find("resource \"" + std::string(b.name) + "\" cannot be read"), std::string::npos) << b.file << "\n" << all;
  }
  fs::remove_all(dir);
}

// Values of the wrong type or out of range in materials, shaders and atlases are problems of their
// field, named with the file; the asset is still made with the field's default, and none of the JSON
// library's own wording reaches the log.
TEST(RenderAssets, BadValuesInMaterialsShadersAndAtlasesAreProblemsOfTheirField) {
  namespace fs = std::filesystem;
  struct Case {
    const char* file;  // under resources/
    const char* text;
    const char* problem;
  };
  const Case cases[] = {
      {"Bad/nullcolour.material", R"({"color": [null, 0, 0]})", "nullcolour.material, field \"color\": "},
      {"Bad/objectshader.material", R"({"shader": {}})", "objectshader.material, field \"shader\": expected"},
      {"Bad/hugefloat.material", R"({"floats": {"amount": 1e39}})", "hugefloat.material, field \"floats.amount\": number out of range"},
      {"Bad/floatlist.material", R"({"floats": [1]})", "floatlist.material, field \"floats\": expected an object"},
      {"Shaders/BadEffect.shader", R"({"effect": 5, "defaults": {"amount": "half"}})", "BadEffect.shader, field \"effect\": expected"},
      {"Bad/ppu.atlas", R"({"texture": "RenderTest/halves", "pixelsPerUnit": "big", "sprites": {"a": {"rect": [0, 0, 5, 5]}}})",
       "ppu.atlas, field \"pixelsPerUnit\": expected a number"},
      {"Bad/rect.atlas", R"({"texture": "RenderTest/halves", "sprites": {"a": {"rect": [0, null, 5, 5]}, "b": {"rect": [0, 0, 5, 5]}}})",
       "rect.atlas, field \"sprites.a.rect\": "},
  };
  Harness::Options o;
  const fs::path dir = fs::temp_directory_path() / ("revista-render-bad-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(Harness::FixtureContent(), dir, fs::copy_options::recursive);
  for (const Case& c : cases) {
    fs::create_directories((dir / "resources" / c.file).parent_path());
    std::ofstream(dir / "resources" / c.file) << c.text;
  }
  o.content = dir;
  {
    Harness h(o);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.file);
      h.ClearLogs();
      const std::string name = fs::path(c.file).replace_extension().string();
      const std::string ext = fs::path(c.file).extension().string();
      if (ext == ".material") {
        auto m = engine::Resources::Load<engine::Material>(name);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->color, engine::Color::White());
      } else if (ext == ".shader") {
        const engine::Shader* sh = engine::Shader::Find("BadEffect");
        ASSERT_TRUE(sh);
        EXPECT_EQ(sh->effect, engine::Shader::Effect::None);
      } else {
        auto a = engine::Resources::Load<engine::SpriteAtlas>(name);
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->GetSprite(name == "Bad/rect" ? "b" : "a"));
      }
      EXPECT_GE(h.CountLogs(c.problem, static_cast<int>(engine::LogType::Error)), 1);
      EXPECT_EQ(h.CountLogs("json.exception"), 0);
    }
  }
  fs::remove_all(dir);
}

TEST(RenderAssets, LineRendererDrawsItsPoints) {
  Harness h;
  rtest::MakeCamera(h);
  auto* line = h.Create("Line")->AddComponent<engine::LineRenderer>();
  line->positions = {{-2, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  line->startWidth = line->endWidth = 0.2f;
  line->SetColor({1, 0, 0, 1});
  h.Step();
  const auto img = h.Capture();
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {0, 0}), kRed));
  // A width of 0.2 reaches 0.1 to either side of the line, so 0.08 is still on it and 0.15 is not.
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {0, 0.08f}), kRed));
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {0, 0.15f}), kBlack));
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {2, 1}), kRed));
  // This point lies between the first and last positions' directions; it stays black because the
  // path is neither closed nor filled.
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {1, 1}), kBlack));
  EXPECT_TRUE(Near(rtest::PixelAtWorld(h, img, {2.5f, 0}), kBlack));
  const auto b = line->bounds();
  // The bounds cover the points only: the lowest y is 0, not -0.1, so the width is not counted.
  EXPECT_EQ(b.min(), (engine::Vec3{-2, 0, 0}));
  EXPECT_EQ(b.max(), (engine::Vec3{2, 2, 0}));
}

}  // namespace
