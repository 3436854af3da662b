// project.json: fields of the wrong type or out of range are problems that name the field, and keep
// their defaults; nothing is converted with undefined behaviour.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/project.h"

namespace {

// Each bad case is written to one temporary file, loaded with Project::Load, and must give exactly
// one problem that holds both the expected text and the file's path. The loaded reference size and
// time step are then compared with those of a default-constructed Project. A valid file at the
// same path comes last, to show that good values are read and raise no problem.
TEST(ProjectFile, WrongTypesAndRangesAreProblemsAndKeepTheDefaults) {
  // The first case also gives "name" a number, yet just one problem is expected, the one for
  // "productName".
  struct Case {
    const char* text;
    const char* problem;
  } cases[] = {
      {R"({"firstScene": "A", "name": 5, "productName": 5})", "\"productName\" must be a text"},
      {R"({"firstScene": "A", "referenceResolution": ["wide", 1080]})", "\"referenceResolution\" must be [width, height]"},
      {R"({"firstScene": "A", "referenceResolution": [1e12, 1080]})", "\"referenceResolution\" must be [width, height]"},
      {R"({"firstScene": "A", "referenceResolution": [-5, 1080]})", "\"referenceResolution\" must be [width, height]"},
      {R"({"firstScene": "A", "defaultQuality": 1e300})", "\"defaultQuality\" must be a whole number"},
      {R"({"firstScene": "A", "gravity": [0, "down"]})", "\"gravity\" must be [x, y]"},
      {R"({"firstScene": "A", "fixedTimestep": 1e40})", "\"fixedTimestep\" must be a number of seconds"},
  };
  // The process id keeps test processes that run at the same time from writing to the same file.
  const auto file = std::filesystem::temp_directory_path() / ("revista-project-" + std::to_string(getpid()) + ".json");
  for (const auto& c : cases) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load opens the file.
    std::ofstream(file, std::ios::trunc) << c.text;
    std::vector<std::string> problems;
    const engine::Project p = engine::Project::Load(file, &problems);
    // This must stop the test on failure, because problems[0] is read next.
    ASSERT_EQ(problems.size(), 1u) << c.text;
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(file.string()), std::string::npos) << problems[0];
    const engine::Project defaults;
    EXPECT_EQ(p.referenceWidth, defaults.referenceWidth) << c.text;
    EXPECT_EQ(p.referenceHeight, defaults.referenceHeight) << c.text;
    EXPECT_EQ(p.fixedTimestep, defaults.fixedTimestep) << c.text;
  }
  // 720.0 is a JSON floating-point number but has a whole value, so it is accepted as the height
  // 720.
  std::ofstream(file, std::ios::trunc) << R"({"firstScene": "A", "referenceResolution": [1280, 720.0], "defaultQuality": 1})";
  std::vector<std::string> problems;
  const engine::Project good = engine::Project::Load(file, &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(good.referenceWidth, 1280);
  EXPECT_EQ(good.referenceHeight, 720);
  EXPECT_EQ(good.defaultQuality, 1);
  std::filesystem::remove(file);
}

}  // namespace
