// Resource paths from content and metadata stay inside the resources folder: a path that is absolute,
// climbs with "..", or carries a backslash, a drive colon, NUL or another control character names no
// file, and its load is none with one warning. Files planted beside the folder stay unread.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "engine/core/resources.h"
#include "engine/core/paths.h"
#include "engine/testing/harness.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST(ResourcePaths, UnsafePathsReadNothingOutsideTheResources) {
  // A content folder of our own, with secrets planted beside and above its resources.
  const fs::path top = fs::temp_directory_path() / ("revista_paths_" + std::to_string(::getpid()));
  fs::remove_all(top);
  fs::create_directories(top / "content" / "scenes");
  fs::copy_file(Harness::FixtureContent() / "project.json", top / "content" / "project.json");
  fs::copy_file(Harness::FixtureContent() / "scenes" / "Empty.json", top / "content" / "scenes" / "Empty.json");
  Write(top / "content" / "resources" / "inside.txt", "inside");
  Write(top / "content" / "resources" / "a" / "b.txt", "deeper");
  Write(top / "content" / "outside.txt", "PLANTED");
  Write(top / "content" / "b.txt", "PLANTED");
  Write(top / "secret.txt", "PLANTED");
  Harness::Options o;
  o.content = top / "content";
  {
    Harness h(o);
    ASSERT_EQ(Paths::contentRoot(), top / "content");
    ASSERT_TRUE(Resources::Load<TextAsset>("inside"));
    EXPECT_EQ(Resources::Load<TextAsset>("a/b")->text, "deeper");
    const std::string absolute = (top / "secret").string();
    const std::string refused[] = {"../outside", "../../secret", "a/../../b", "a/../inside", "..", "..\\outside",
                                   "a\\b", "C:inside", absolute, "/etc/hostname", std::string("in\0side", 7),
                                   "in\nside", "in\x1fside", "in\x7fside"};
    for (const auto& path : refused) {
      h.ClearLogs();
      EXPECT_FALSE(Resources::IsSafePath(path)) << path;
      EXPECT_EQ(Resources::Load<TextAsset>(path), nullptr) << path;
      EXPECT_FALSE(Resources::Exists<TextAsset>(path)) << path;
      EXPECT_EQ(h.CountLogs("Resource path refused", static_cast<int>(LogType::Warning)), 1) << path;
    }
    for (const char* ok : {"inside", "a/b", "a/./b", "Revista/cap1/areas/Page2", "file..name"})
      EXPECT_TRUE(Resources::IsSafePath(ok)) << ok;
  }
  fs::remove_all(top);
}

}  // namespace
