/*
 * Drives a scene test from the outside: looks objects up in the active scene, turns them into tap
 * points, feeds input through the harness and steps frames until a condition holds. Tap by path
 * goes through Find and TapPoint to the harness, while Settle goes through StepUntil with Settled
 * as its condition. PlayToEnd repeatedly asks the game for its next step and carries it out. Waits
 * report through gtest assertion results, so the caller has to check them.
 */
#include "tests/support/scene_support.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/object.h"
#include "engine/physics/collider2d.h"
#include "engine/ui/rect_transform.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/sound/sound_manager.h"
#include "product/shell/custom_main_game_script.h"

namespace scenetest {

using KivUtils::Interface::Navigation::Navigator;

engine::SceneObject* Find(const std::string& path) {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (!scene) return nullptr;
  const auto slash = path.find('/');
  // With "Root/Child/Leaf" the slash is at 4, so root is "Root" and "Child/Leaf" is left for the
  // transform's Find. Without a slash, substr(0, npos) yields the whole path.
  const std::string root = path.substr(0, slash);
  for (engine::Transform* t : scene->roots()) {
    if (t->sceneObject().name() != root) continue;
    if (slash == std::string::npos) return &t->sceneObject();
    // A miss here does not end the search, since a later root may bear the same name and hold the
    // child.
    if (engine::Transform* found = t->Find(path.substr(slash + 1))) return &found->sceneObject();
  }
  return nullptr;
}

engine::SceneObject* FindNamed(engine::Harness& h, const std::string& name) {
  for (engine::SceneObject* o : h.engine().AllObjects())
    if (o->name() == name) return o;
  return nullptr;
}

engine::Vec2 TapPoint(const engine::SceneObject& object) {
  // A disabled collider counts as none, and the object's position is used.
  if (auto* c = object.GetComponent<engine::Collider2D>(); c && c->enabled()) return c->bounds().center();
  return object.transform().position().xy();
}

engine::Vec2 ScreenMiddle(engine::SceneObject& element) {
  engine::Vec2 c[4];
  auto* rect = element.GetComponent<engine::ui::RectTransform>();
  if (!rect) {
    // ADD_FAILURE does not stop the test, so the caller carries on with a default point.
    ADD_FAILURE() << element.name() << " is no canvas element";
    return {};
  }
  rect->GetScreenCorners(c);
  // Relies on corners 0 and 2 being diagonally opposite: (100, 50) and (300, 150) give (200, 100).
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

void Tap(engine::Harness& h, const std::string& path) {
  engine::SceneObject* o = Find(path);
  if (!o) {
    ADD_FAILURE() << "nothing to tap at " << path << " in " << engine::SceneManager::activeSceneName();
    return;
  }
  Tap(h, *o);
}

void Tap(engine::Harness& h, const engine::SceneObject& object) { h.Tap(TapPoint(object)); }

bool Settled(const std::string& scene) {
  return engine::SceneManager::activeSceneName() == scene && !Navigator::getInstance()->isLoading();
}

::testing::AssertionResult Settle(engine::Harness& h, const std::string& scene, int maxFrames) {
  return StepUntil(
      h, [&] { return Settled(scene); }, "the scene " + scene + " settled", maxFrames, [] {
        return "the scene is " + engine::SceneManager::activeSceneName() +
               (Navigator::getInstance()->isLoading() ? ", loading " + Navigator::getInstance()->sceneToLoad() : "");
      });
}

::testing::AssertionResult StepUntil(engine::Harness& h, const std::function<bool()>& condition, const std::string& what,
                                     int maxFrames, const std::function<std::string()>& state) {
  if (h.StepUntil(condition, maxFrames)) return ::testing::AssertionSuccess();
  auto r = ::testing::AssertionFailure() << "waited " << maxFrames << " frames for " << what;
  // state is called only after the wait has failed, so it describes the moment of giving up.
  if (state) r << "; " << state();
  return r;
}

std::vector<std::string> Playing(const std::string& layer) {
  std::vector<std::string> out;
  for (const auto& s : KivUtils::Sound::SoundManager::getInstance()->getAudibleSoundsByLayer(layer))
    out.push_back(s->Name());
  return out;
}

::testing::AssertionResult PlayToEnd(engine::Harness& h, int maxFrames) {
  auto* game = FindInScene<CustomMainGameScript>();
  if (!game)
    return ::testing::AssertionFailure() << "no game in the scene " << engine::SceneManager::activeSceneName();
  return PlayToEnd(h, *game, maxFrames);
}

::testing::AssertionResult PlayToEnd(engine::Harness& h, CustomMainGameScript& game, int maxFrames) {
  // The loop goes through this Ref, not the plain reference, because a step may take the game's
  // scene away; an empty Ref then counts as ended.
  const engine::Ref<CustomMainGameScript> g(&game);
  const std::string scene = engine::SceneManager::activeSceneName();
  std::string last = "nothing yet";
  // Each case must advance frame itself or the bound would not hold. Taps and key presses count
  // two, so a bound of 5 can be overrun to 6.
  for (int frame = 0; frame < maxFrames;) {
    if (!g || g->ended()) return ::testing::AssertionSuccess();
    const AutoPlayStep step = g->NextAutoPlayStep();
    last = step.what;
    switch (step.kind) {
      case AutoPlayStep::Kind::Tap:
        h.Tap(step.where);
        frame += 2;
        break;
      case AutoPlayStep::Kind::Key:
        h.PressKey(step.key);
        frame += 2;
        break;
      case AutoPlayStep::Kind::Wait:
        h.Step();
        ++frame;
        break;
    }
  }
  return ::testing::AssertionFailure() << "the game of " << scene << " did not end within " << maxFrames
                                       << " frames; its last step: " << last;
}

bool Shot(engine::Harness& h, const std::string& name) {
  const char* dir = std::getenv("REVISTA_TEST_SHOTS");
  // An unset or empty variable counts as success, so tests can assert on the result in ordinary
  // runs.
  if (!dir || !*dir) return true;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return h.Screenshot(std::filesystem::path(dir) / name);
}

}  // namespace scenetest
