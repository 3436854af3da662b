// Building and tearing down a scene of N top-level objects (N = 100, 1 000, 10 000, 40 000), in turn with
// a bare program doing the same work by hand:
//   engine build + teardown: read and parse the file, the type pass, build the objects into a scene and
//                            wake them, destroy them all;
//   engine scene switch:     the same through the scene manager, a frame each way (switch to the file,
//                            then to an empty scene), background read and all;
//   bare:                    read and parse the same file with the same JSON library, make one plain
//                            record per object (name, tag, active, position, rotation, scale, children)
//                            and free them all.
// The goal is scene work that grows linearly with the objects: within 1.5x the bare work at every N.
#include "bench_support.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/engine_internal.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_manager.h"
#include "engine/testing/harness.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

std::string SceneName(int n) { return "Objects" + std::to_string(n); }

void WriteScene(const fs::path& dir, int n) {
  std::ofstream out(dir / "scenes" / (SceneName(n) + ".json"));
  out << "{\"objects\": [\n";
  for (int i = 0; i < n; ++i) {
    out << "  {\"name\": \"Object " << i << "\", \"pos\": [" << (i % 200) << ", " << (i / 200) << ", 0]}";
    out << (i + 1 < n ? ",\n" : "\n");
  }
  out << "]}\n";
}

// What a bare program keeps of an object.
struct PlainObject {
  std::string name;
  std::string tag;
  bool active = true;
  float pos[3] = {0, 0, 0};
  float rot = 0;
  float scale[3] = {1, 1, 1};
  std::vector<std::unique_ptr<PlainObject>> children;
};

std::unique_ptr<PlainObject> PlainBuild(const nlohmann::json& j) {
  auto o = std::make_unique<PlainObject>();
  if (auto it = j.find("name"); it != j.end() && it->is_string()) o->name = it->get<std::string>();
  if (auto it = j.find("tag"); it != j.end() && it->is_string()) o->tag = it->get<std::string>();
  if (auto it = j.find("active"); it != j.end() && it->is_boolean()) o->active = it->get<bool>();
  if (auto it = j.find("pos"); it != j.end() && it->is_array())
    for (size_t k = 0; k < 3 && k < it->size(); ++k) o->pos[k] = (*it)[k].get<float>();
  if (auto it = j.find("rot"); it != j.end() && it->is_number()) o->rot = it->get<float>();
  if (auto it = j.find("scale"); it != j.end() && it->is_array())
    for (size_t k = 0; k < 3 && k < it->size(); ++k) o->scale[k] = (*it)[k].get<float>();
  if (auto it = j.find("children"); it != j.end() && it->is_array())
    for (const auto& c : *it) o->children.push_back(PlainBuild(c));
  return o;
}

size_t PlainParseAndBuild(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json doc = nlohmann::json::parse(text.str());
  std::vector<std::unique_ptr<PlainObject>> roots;
  for (const auto& j : doc["objects"]) roots.push_back(PlainBuild(j));
  const size_t n = roots.size();
  roots.clear();
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 9;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--quick") rounds = 3;
  const fs::path dir = fs::temp_directory_path() / ("revista_scene_build_" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  const std::vector<int> counts = {100, 1000, 10000, 40000};
  for (int n : counts) WriteScene(dir, n);

  struct Row {
    int n;
    double engine, bare, sw, swBare;
  };
  std::vector<Row> rows;
  {
    Harness::Options o;
    o.overlays.push_back(dir);
    Harness h(o);
    for (int n : counts) {
      const std::string name = SceneName(n);
      const fs::path file = dir / "scenes" / (name + ".json");
      size_t built = 0;
      auto buildSide = [&] {
        std::vector<ContentProblem> problems;
        const Json doc = SceneLoader::ReadSceneFile(name, problems);
        const Json& objects = doc["objects"];
        SceneLoader::ReadTypes(objects, "scenes/" + name + ".json", problems);
        Scene scene(name);
        SceneLoader::Options o;
        o.scene = &scene;
        built = SceneLoader::Build(objects, "scenes/" + name + ".json", o, problems).size();
        detail::EngineAccess::DestroyRoots(scene);
        // What was destroyed is freed here, as the bare side frees its records (a frame would do it later).
        detail::EngineAccess::impl(h.engine()).FreeDead();
      };
      auto switchSide = [&] {
        h.LoadScene(name);
        built = h.engine().activeScene()->roots().size();
        h.LoadScene("Empty");
      };
      auto bareSide = [&] { built = PlainParseAndBuild(file); };
      // Small files are timed over several runs so a round is well above the clock's grain.
      const int reps = n <= 1000 ? 20 : 1;
      const bench::InTurn t = bench::RunInTurn(buildSide, bareSide, rounds, reps);
      if (built != static_cast<size_t>(n)) std::fprintf(stderr, "built %zu objects of %d\n", built, n);
      const bench::InTurn sw = bench::RunInTurn(switchSide, bareSide, rounds, reps);
      if (built != static_cast<size_t>(n)) std::fprintf(stderr, "switched to %zu objects of %d\n", built, n);
      rows.push_back({n, t.a, t.b, sw.a, sw.b});
      std::printf("N=%-6d build+teardown %9.3f ms   bare %9.3f ms   ratio %5.2f | switch %9.3f ms   bare %9.3f ms   ratio %5.2f\n",
                  n, t.a * 1e3, t.b * 1e3, t.b / t.a, sw.a * 1e3, sw.b * 1e3, sw.b / sw.a);
    }
  }
  for (const Row& r : rows)
    bench::TableRow("scene build + teardown, N=" + std::to_string(r.n) + " objects (vs bare parse-and-build)",
                    bench::Figure(r.engine * 1e3, "ms"), bench::Figure(r.bare * 1e3, "ms"), r.bare / r.engine,
                    ">= 0.67 (within 1.5x)");
  for (const Row& r : rows)
    bench::TableRow("scene switch there and away, N=" + std::to_string(r.n) + " objects (vs bare parse-and-build)",
                    bench::Figure(r.sw * 1e3, "ms"), bench::Figure(r.swBare * 1e3, "ms"), r.swBare / r.sw, "info");
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
