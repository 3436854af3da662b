// Scene switching and the scene manager: pending loads, the switch between frames, scenes by name.
#include "engine/core/scene_manager.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/core/engine_internal.h"
#include "engine/core/paths.h"
#include "engine/core/resources.h"
#include "engine/core/start_trace.h"

namespace engine {

using detail::PendingLoad;

struct SceneSwitcher {
  static void Finish(SceneLoadOperation& op, bool failed) {
    op.failed_ = failed;
    op.done_ = true;
  }
};

namespace {

void SwitchScene(Engine::Impl& impl, PendingLoad& p, Json doc, std::vector<ContentProblem> problems) {
  if (doc.is_null()) {
    for (const auto& pr : problems) Log::Error(pr.ToString());
    Log::Error("Scene '" + p.name + "' couldn't be loaded.");
    SceneSwitcher::Finish(*p.op, true);
    return;
  }
  TraceStart("scene_switch", p.name);
  static const Json kNoObjects = Json::array();
  const Json& objects = doc.contains("objects") ? doc["objects"] : kNoObjects;
  const std::string file = "scenes/" + p.name + ".json";
  {
    // A file refused for a value of the wrong type is found while the current scene still stands (this
    // pass reads the values' types and builds nothing): the load fails and the current scene stays.
    std::vector<ContentProblem> typeProblems;
    SceneLoader::ReadTypes(objects, file, typeProblems);
    if (SceneLoader::Refused(typeProblems)) {
      for (const auto& pr : problems) Log::Error(pr.ToString());
      for (const auto& pr : typeProblems) Log::Error(pr.ToString());
      Log::Error("Scene '" + p.name + "' couldn't be loaded.");
      SceneSwitcher::Finish(*p.op, true);
      return;
    }
  }
  TraceStart("scene_types_read", p.name);
  // The old scene goes first: its OnDestroy hooks run before anything of the new scene exists.
  detail::EngineAccess::DestroyRoots(*impl.active);
  for (auto& s : impl.subsystems) Guarded([&] { s->SceneUnloaded(); });
  Resources::UnloadUnused();
  impl.deadScenes.push_back(std::move(impl.active));
  impl.active = std::make_unique<Scene>(p.name);
  TraceStart("scene_old_gone", p.name);

  SceneLoader::Options options;
  options.scene = impl.active.get();
  SceneLoader::Build(objects, file, options, problems);
  for (const auto& pr : problems) Log::Error(pr.ToString());
  SceneSwitcher::Finish(*p.op, false);
  TraceStart("scene_loaded", p.name);
  impl.sceneLoaded.Raise(p.name);
  // What the old scene freed goes back to the system instead of staying with the allocator's arenas.
  malloc_trim(0);
}

}  // namespace

void Engine::Impl::ProcessLoads(Engine& e) {
  while (!pendingLoads.empty()) {
    PendingLoad& p = pendingLoads.front();
    // With fixed frames (tests, headless runs) a background read is waited for, so that a load
    // always completes at the end of the frame that asked for it.
    if (p.async && !config.fixedFrames && p.parsed.wait_for(std::chrono::seconds(0)) != std::future_status::ready) break;
    PendingLoad load = std::move(p);
    pendingLoads.pop_front();
    std::pair<Json, std::vector<ContentProblem>> parsed;
    if (load.async) parsed = load.parsed.get();
    else parsed.first = SceneLoader::ReadSceneFile(load.name, parsed.second);
    SwitchScene(*this, load, std::move(parsed.first), std::move(parsed.second));
    FlushDestroys(e);
  }
}

void SceneManager::LoadScene(const std::string& name) {
  Engine& e = Engine::Get();
  PendingLoad p;
  p.name = name;
  p.op = std::make_shared<SceneLoadOperation>(name);
  detail::EngineAccess::impl(e).pendingLoads.push_back(std::move(p));
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  Engine& e = Engine::Get();
  PendingLoad p;
  p.name = name;
  p.async = true;
  p.op = std::make_shared<SceneLoadOperation>(name);
  p.parsed = std::async(std::launch::async, [name] {
    std::vector<ContentProblem> problems;
    Json doc = SceneLoader::ReadSceneFile(name, problems);
    return std::make_pair(std::move(doc), std::move(problems));
  });
  auto op = p.op;
  detail::EngineAccess::impl(e).pendingLoads.push_back(std::move(p));
  return op;
}

Scene* SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }
std::string SceneManager::activeSceneName() {
  Engine* e = Engine::Instance();
  return e ? e->activeScene()->name() : std::string();
}

bool SceneManager::SceneExists(const std::string& name) {
  for (const auto& root : Paths::contentRoots()) {
    auto file = Paths::SafeJoin(root / "scenes", name + ".json");
    if (file && std::filesystem::is_regular_file(*file)) return true;
  }
  return false;
}

std::vector<std::string> SceneManager::AllSceneNames() {
  std::vector<std::string> names;
  for (const auto& root : Paths::contentRoots()) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root / "scenes", ec))
      if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

Event<const std::string&>& SceneManager::sceneLoaded() { return detail::EngineAccess::impl(Engine::Get()).sceneLoaded; }

}  // namespace engine
