// Every shipped scene on SDL's software renderer, the one a machine without OpenGL gets: each scene
// loads, draws its frames without bringing the run down, and shows a picture (not one flat colour).
// SDL's large blocks (pixels) lie between inaccessible pages, so a read past a picture stops the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/testing/guarded_memory.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

TEST(SoftwareRenderer, EveryShippedSceneDrawsWithoutOpenGl) {
  // No GL driver: the engine falls back to the software renderer, as on such a machine.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  engine::testing::GuardSdlMemory();
  std::vector<std::string> scenes;
  for (const auto& e : std::filesystem::directory_iterator(Harness::SourceDir() / "content" / "scenes"))
    if (e.path().extension() == ".json") scenes.push_back(e.path().stem().string());
  std::sort(scenes.begin(), scenes.end());
  ASSERT_FALSE(scenes.empty());
  Harness h(Harness::ProductContent());
  ASSERT_NE(RenderSystem::Get(), nullptr);
  ASSERT_STREQ(RenderSystem::Get()->backendName(), "software");
  h.SetScreenSize(1920, 1080);
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    h.LoadScene(scene);
    // Long enough for the pictures to arrive and the first moves and fades to run.
    h.Step(40);
    const Image img = h.Capture();
    ASSERT_FALSE(img.empty());
    std::set<std::uint32_t> colours;
    for (int y = 0; y < img.height && colours.size() < 8; y += 37)
      for (int x = 0; x < img.width && colours.size() < 8; x += 41) {
        const Color32 c = img.At(x, y);
        colours.insert(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
      }
    EXPECT_GE(colours.size(), 3u) << "the frame is (nearly) one colour";
  }
  EXPECT_GT(engine::testing::GuardedSdlBlocks(), 0);
}

}  // namespace
