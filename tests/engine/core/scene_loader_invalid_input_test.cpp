// Scene and template files are outside input: numbers no float holds (NaN, infinities, beyond float),
// values of the wrong size, empty and huge files and lists. Each bad value is a problem naming its place
// and leaves the field as it was; a bad file is refused and the current scene stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>

#include "engine/core/paths.h"
#include "engine/core/prefab.h"
#include "engine/core/resources.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"
#include "engine/testing/harness.h"
#include "test_components.h"

using namespace engine;
using coretest::Holder;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

SceneObject* Named(Harness& h, const std::string& name) {
  for (SceneObject* o : h.engine().AllObjects())
    if (o->name() == name && !o->transform().parent()) return o;
  return nullptr;
}

std::string All(const std::vector<ContentProblem>& problems) {
  std::string all;
  for (const auto& p : problems) all += p.ToString() + "\n";
  return all;
}

// Each case is one object whose transform or Holder field is given a bad value; the object is built,
// the value is a problem naming the field, and what the field held before stays.
TEST(SceneLoaderInvalidInput, NumbersNoFieldHoldsAreRefusedAndTheFieldKeepsItsValue) {
  struct Case {
    const char* name;
    Json object;
    const char* field;
  };
  const Json holder = {{"type", "Holder"}};
  auto with = [&](const char* key, Json value) {
    Json c = holder;
    c[key] = std::move(value);
    return Json{{"name", "O"}, {"components", Json::array({c})}};
  };
  const std::vector<Case> cases = {
      {"position NaN", {{"name", "O"}, {"pos", {kNaN, 0, 0}}}, "pos"},
      {"position infinite", {{"name", "O"}, {"pos", {0, -kInf}}}, "pos"},
      {"position beyond float", {{"name", "O"}, {"pos", {1e39, 0}}}, "pos"},
      {"position of one number", {{"name", "O"}, {"pos", {1}}}, "pos"},
      {"position of four numbers", {{"name", "O"}, {"pos", {1, 2, 3, 4}}}, "pos"},
      {"position by name NaN", {{"name", "O"}, {"pos", {{"x", kNaN}}}}, "pos"},
      {"rotation NaN", {{"name", "O"}, {"rot", kNaN}}, "rot"},
      {"rotation infinite", {{"name", "O"}, {"rot", kInf}}, "rot"},
      {"rotation beyond float", {{"name", "O"}, {"rot", -1e300}}, "rot"},
      {"scale NaN", {{"name", "O"}, {"scale", kNaN}}, "scale"},
      {"scale beyond float", {{"name", "O"}, {"scale", 1e39}}, "scale"},
      {"scale list infinite", {{"name", "O"}, {"scale", {1, kInf}}}, "scale"},
      {"float field NaN", with("ratio", kNaN), "ratio"},
      {"float field infinite", with("ratio", -kInf), "ratio"},
      {"float field beyond float", with("ratio", 3e38 * 10.0), "ratio"},
      {"whole number beyond int", with("number", 1e12), "number"},
      {"whole number beyond int (integer)", with("number", std::int64_t{1} << 40), "number"},
      {"whole number below int", with("number", -(std::int64_t{1} << 40)), "number"},
      {"whole number huge unsigned", with("number", std::numeric_limits<std::uint64_t>::max()), "number"},
      {"vector field NaN", with("where", {1, kNaN, 2}), "where"},
      {"colour infinite", with("tint", {kInf, 0, 0}), "tint"},
      {"colour NaN alpha", with("tint", {{"r", 1}, {"a", kNaN}}), "tint"},
      {"colour of two numbers", with("tint", {1, 0}), "tint"},
      {"list item NaN", with("list", {1, kNaN}), "list"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Harness h;
    std::vector<ContentProblem> problems;
    SceneLoader::Options build;
    const auto roots = SceneLoader::Build(k.object, "scenes/Bad.json", build, problems);
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_EQ(problems.size(), 1u) << All(problems);
    EXPECT_EQ(problems.front().field, k.field) << All(problems);
    EXPECT_EQ(problems.front().file, "scenes/Bad.json");
    const Transform& t = roots.front()->transform();
    EXPECT_EQ(t.localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(t.localRotation(), 0.0f);
    EXPECT_EQ(t.localScale(), Vec3(1, 1, 1));
    if (const Holder* c = roots.front()->GetComponent<Holder>()) {
      EXPECT_EQ(c->number, 0);
      EXPECT_EQ(c->ratio, 0.0f);
      EXPECT_EQ(c->where, Vec3());
      EXPECT_EQ(c->tint, Color());
      for (int v : c->list) EXPECT_EQ(v, v == 1 ? 1 : 0);
    }
  }
}

// Numbers at the edges that a float or an int does hold are read as they are.
TEST(SceneLoaderInvalidInput, NumbersAtTheEdgesAreRead) {
  Harness h;
  const Json object = {{"name", "O"},
                       {"pos", {3.0e38, -3.0e38, 1e-40}},
                       {"scale", {-1, 0}},
                       {"components",
                        Json::array({{{"type", "Holder"},
                                      {"number", std::numeric_limits<int>::min()},
                                      {"ratio", -0.0},
                                      {"list", {std::numeric_limits<int>::max()}}}})}};
  std::vector<ContentProblem> problems;
  SceneLoader::Options build;
  const auto roots = SceneLoader::Build(object, "scenes/Edge.json", build, problems);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_TRUE(problems.empty()) << All(problems);
  const Transform& t = roots.front()->transform();
  EXPECT_FLOAT_EQ(t.localPosition().x, 3.0e38f);
  EXPECT_FLOAT_EQ(t.localPosition().y, -3.0e38f);
  EXPECT_EQ(t.localScale(), Vec3(-1, 0, 1));
  const Holder* c = roots.front()->GetComponent<Holder>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->number, std::numeric_limits<int>::min());
  EXPECT_EQ(c->list, std::vector<int>{std::numeric_limits<int>::max()});
}

// Content written for one test: the fixture content plus the given files.
std::filesystem::path ContentWith(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
  const auto dir = std::filesystem::temp_directory_path() / ("revista-invalid-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::copy(Harness::FixtureContent(), dir, std::filesystem::copy_options::recursive);
  for (const auto& [file, text] : files) {
    std::filesystem::create_directories((dir / file).parent_path());
    std::ofstream(dir / file, std::ios::binary) << text;
  }
  return dir;
}

// Whole files: an empty or damaged scene is refused and the scene before it stays; huge lists and deep
// trees are built or refused without bringing the run down.
TEST(SceneLoaderInvalidInput, BadSceneAndTemplateFilesAreRefusedAndTheCurrentSceneStays) {
  std::string deep = R"({"objects": [)";
  const int depth = 2000;
  for (int i = 0; i < depth; ++i) deep += R"({"name": "D", "children": [)";
  for (int i = 0; i < depth; ++i) deep += "]}";
  deep += "]}";
  std::string many = R"({"objects": [)";
  for (int i = 0; i < 5000; ++i) many += std::string(i ? "," : "") + R"({"name": "M", "pos": [1, 2]})";
  many += "]}";
  const auto dir = ContentWith("files", {{"scenes/Empty.json", ""},
                                         {"scenes/Blank.json", std::string(1u << 20, ' ')},
                                         {"scenes/List.json", "[]"},
                                         {"scenes/Cut.json", R"({"objects": [{"name": "A", "pos": [1,)"},
                                         {"scenes/Overflow.json", R"({"objects": [{"name": "A", "pos": [1e999, 0]}]})"},
                                         {"scenes/Huge.json", R"({"objects": [{"name": "A", "pos": [1e39, 0]}]})"},
                                         {"scenes/NoObjects.json", R"({"objects": []})"},
                                         {"scenes/Deep.json", deep},
                                         {"scenes/Many.json", many},
                                         {"prefabs/EmptyTemplate.json", ""},
                                         {"prefabs/NaNTemplate.json", R"({"name": "T", "rot": -1e39})"},
                                         // A value of the wrong type, in the scene or in a template it uses.
                                         {"scenes/WrongType.json", R"({"objects": [{"name": "A"}, {"name": 5}]})"},
                                         {"scenes/WrongInTemplate.json", R"({"objects": [{"prefab": "TextTemplate"}]})"},
                                         {"prefabs/TextTemplate.json", R"({"name": "T", "pos": "left"})"}});
  Harness::Options o;
  o.content = dir;
  Harness h(o);
  h.LoadScene("Alpha");
  ASSERT_EQ(SceneManager::activeSceneName(), "Alpha");

  struct Refused {
    const char* scene;
    const char* log;
  };
  for (const Refused& k : {Refused{"Empty", "scenes/Empty.json"}, Refused{"Blank", "scenes/Blank.json"},
                           Refused{"List", "JSON object expected"}, Refused{"Cut", "scenes/Cut.json"},
                           Refused{"Overflow", "number overflow"}, Refused{"WrongType", "\"name\" must be a text"},
                           Refused{"WrongInTemplate", "in template \"TextTemplate\""}}) {
    SCOPED_TRACE(k.scene);
    h.ClearLogs();
    auto op = SceneManager::LoadSceneAsync(k.scene);
    h.Step(3);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::activeSceneName(), "Alpha");
    // The scene before it is still there, not an empty one under its name.
    EXPECT_TRUE(Named(h, "First"));
    EXPECT_FALSE(Named(h, "A"));
    EXPECT_GE(h.CountLogs(k.log, static_cast<int>(LogType::Error)), 1);
    EXPECT_EQ(h.CountLogs(std::string("Scene '") + k.scene + "' couldn't be loaded.", static_cast<int>(LogType::Error)), 1);
  }

  // A number beyond float in a file is a problem of its field; the object is built at the origin.
  h.ClearLogs();
  h.LoadScene("Huge");
  ASSERT_EQ(SceneManager::activeSceneName(), "Huge");
  SceneObject* a = Named(h, "A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->transform().position(), Vec3());
  EXPECT_EQ(h.CountLogs("field \"pos\"", static_cast<int>(LogType::Error)), 1);

  h.LoadScene("NoObjects");
  EXPECT_EQ(SceneManager::activeSceneName(), "NoObjects");

  h.LoadScene("Many");
  EXPECT_EQ(SceneManager::activeSceneName(), "Many");
  int count = 0;
  for (SceneObject* obj : h.engine().AllObjects()) count += obj->name() == "M";
  EXPECT_EQ(count, 5000);

  h.LoadScene("Deep");
  EXPECT_EQ(SceneManager::activeSceneName(), "Deep");
  int levels = 0;
  for (Transform* t = &Named(h, "D")->transform(); t; t = t->childCount() ? t->GetChild(0) : nullptr) ++levels;
  // Objects below 256 levels of nesting are not built (building recurses per level), with a problem.
  EXPECT_EQ(levels, 257);
  EXPECT_GE(h.CountLogs("objects nested deeper than 256 levels"), 1);

  // Templates: an empty one builds nothing; one with a number beyond float is built with the field refused.
  h.LoadScene("Alpha");
  h.ClearLogs();
  EXPECT_EQ(Resources::Load<Prefab>("prefab:EmptyTemplate"), nullptr);
  EXPECT_GE(h.CountLogs("Template file is not valid JSON", static_cast<int>(LogType::Error)), 1);
  h.ClearLogs();
  auto bad = Resources::Load<Prefab>("prefab:NaNTemplate");
  ASSERT_TRUE(bad);
  SceneObject* t = Instantiate(*bad);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->transform().rotation(), 0.0f);
  EXPECT_EQ(h.CountLogs("field \"rot\"", static_cast<int>(LogType::Error)), 1);
  std::filesystem::remove_all(dir);
}

// `levels` objects each holding the next, the innermost holding `inner`.
std::string Nest(int levels, const std::string& inner) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += R"({"name": "N", "children": [)";
  s += inner;
  for (int i = 0; i < levels; ++i) s += "]}";
  return s;
}

// A PNG whose header claims the given size, followed by a little picture data that is no picture.
std::string PngClaiming(std::uint32_t w, std::uint32_t h) {
  auto crc = [](const std::string& bytes) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
  };
  auto be = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  auto chunk = [&](const std::string& type, const std::string& data) { return be(static_cast<std::uint32_t>(data.size())) + type + data + be(crc(type + data)); };
  std::string ihdr = be(w) + be(h) + std::string{8, 6, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", std::string(4096, '\0')) + chunk("IEND", "");
}

// Content made to exhaust a run or the check: objects nested through templates, documents nested
// without end, pictures that claim to be huge. Each is cut or refused with a problem naming its file,
// the same in a run and in the check, and neither comes down. A refused scene leaves the one before it.
TEST(SceneLoaderInvalidInput, ContentBombsAndNestingsAreCutOrRefusedInARunAndInTheCheck) {
  struct Case {
    const char* what;
    std::string scene;  // the scene file's text
    bool loads;         // the scene is built (cut where it goes too far) rather than refused
    const char* problem;
  };
  std::string deepList(1000000, '[');
  deepList += std::string(1000000, ']');
  auto sprite = [](const char* picture) {
    return std::string(R"({"objects": [{"name": "P", "components": [{"type": "SpriteRenderer", "sprite": ")") + picture + R"("}]}]})";
  };
  const std::vector<Case> cases = {
      {"200 templates each nesting 250 levels before using the next",
       R"({"objects": [{"prefab": "Nest0"}]})", true, "objects nested deeper than 256 levels"},
      {"300 templates each the root of the one before",
       R"({"objects": [{"prefab": "Chain0"}]})", true, "templates nested deeper than 256 levels (at template"},
      {"100,000 nested children", "{\"objects\": [" + Nest(100000, "") + "]}", false, "nested deeper than 4096 levels"},
      {"a list nested 1,000,000 deep in a field",
       R"({"objects": [{"name": "A", "components": [{"type": "Holder", "list": )" + deepList + "}]}]}", false,
       "nested deeper than 4096 levels"},
      {"a list nested 1,000,000 deep under an unknown key", R"({"objects": [{"name": "A", "junk": )" + deepList + "}]}",
       false, "nested deeper than 4096 levels"},
      {"an SVG claiming 20000 x 20000 pixels", sprite("Bomb/wide"), true, "20000 x 20000 pixels, more than the 16384 x 16384"},
      {"a PNG claiming 65535 x 65535 pixels", sprite("Bomb/png"), true, "65535 x 65535 pixels, more than the 16384 x 16384"},
      {"an SVG over the pixel budget", sprite("Bomb/budget"), true, "9000 x 9000 pixels, more than the 64 Mpx"},
      {"an SVG without a size", sprite("Bomb/sizeless"), true, "its size cannot be read"},
  };
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < 200; ++i)
    files.push_back({"prefabs/Nest" + std::to_string(i) + ".json",
                     Nest(250, i + 1 < 200 ? R"({"prefab": "Nest)" + std::to_string(i + 1) + R"("})" : R"({"name": "Bottom"})")});
  for (int i = 0; i < 300; ++i)
    files.push_back({"prefabs/Chain" + std::to_string(i) + ".json",
                     i + 1 < 300 ? R"({"prefab": "Chain)" + std::to_string(i + 1) + R"("})" : R"({"name": "End"})"});
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" )";
  files.push_back({"resources/Bomb/wide.svg", svg + R"(width="20000" height="20000"><rect width="9" height="9"/></svg>)"});
  files.push_back({"resources/Bomb/budget.svg", svg + R"(viewBox="0 0 9000 9000"><rect width="9" height="9"/></svg>)"});
  files.push_back({"resources/Bomb/sizeless.svg", svg + R"(><rect width="90000" height="90000"/></svg>)"});
  files.push_back({"resources/Bomb/png.png", PngClaiming(65535, 65535)});
  for (size_t i = 0; i < cases.size(); ++i) files.push_back({"scenes/Bomb" + std::to_string(i) + ".json", cases[i].scene});
  const auto dir = ContentWith("bombs", files);
  Harness::Options o;
  o.content = dir;
  {
    Harness h(o);
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.what);
      const std::string scene = "Bomb" + std::to_string(i);
      h.LoadScene("Alpha");
      h.ClearLogs();
      auto op = SceneManager::LoadSceneAsync(scene);
      h.Step(3);
      EXPECT_TRUE(op->isDone());
      EXPECT_EQ(SceneManager::activeSceneName(), c.loads ? scene : "Alpha");
      EXPECT_GE(h.CountLogs(c.problem, static_cast<int>(LogType::Error)), 1);
    }
    // Nothing that cannot be read back went into the picture cache.
    std::uintmax_t cached = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(Paths::temporaryCachePath(), ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file(ec)) cached += it->file_size(ec);
    EXPECT_LT(cached, std::uintmax_t{64} << 20);

    h.ClearLogs();
    const auto problems = SceneLoader::CheckContent();
    const std::string all = All(problems);
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.what);
      const std::string file = "scenes/Bomb" + std::to_string(i) + ".json";
      // A picture's problem is that its resource cannot be read; the reason is logged beside it.
      const bool picture = std::string(c.scene).find("SpriteRenderer") != std::string::npos;
      bool found = false;
      for (const auto& p : problems)
        found = found || (p.file == file && p.message.find(picture ? "cannot be read" : c.problem) != std::string::npos);
      EXPECT_TRUE(found) << file << ":\n" << all.substr(0, 4000);
      if (picture) {
        EXPECT_GE(h.CountLogs(c.problem, static_cast<int>(LogType::Error)), 1);
      }
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
