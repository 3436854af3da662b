#pragma once
// What the product's scene tests share: objects of the active scene by path, taps on them through the
// harness's injected input, waiting until a scene has settled or a state holds (with a frame bound and
// a message saying what was awaited), the clips playing on a layer, and playing a game to its end as a
// child who knows the answers (through the game's own NextAutoPlayStep).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/testing/harness.h"

class CustomMainGameScript;

namespace scenetest {

// An object of the active scene by its path ("Root/Child"); null when there is none.
engine::SceneObject* Find(const std::string& path);
template <class T>
T* Find(const std::string& path) {
  engine::SceneObject* o = Find(path);
  return o ? o->GetComponent<T>() : nullptr;
}
// The first object of that name anywhere (any depth, any scene), or null.
engine::SceneObject* FindNamed(engine::Harness& h, const std::string& name);
// The first component of the type in the active scene (inactive objects included), or null.
template <class T>
T* FindInScene() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (!scene) return nullptr;
  for (engine::Transform* t : scene->roots())
    if (T* c = t->sceneObject().GetComponentInChildren<T>(true)) return c;
  return nullptr;
}

// Where a tap on the object lands: the middle of its collider when it has one, else its place.
engine::Vec2 TapPoint(const engine::SceneObject& object);
// The screen point (drawable pixels) of the middle of a canvas element.
engine::Vec2 ScreenMiddle(engine::SceneObject& element);
// Taps the object (two frames); a missing object fails the test.
void Tap(engine::Harness& h, const std::string& path);
void Tap(engine::Harness& h, const engine::SceneObject& object);

// The scene is active and no navigation is pending.
bool Settled(const std::string& scene);
// Steps until the scene has settled; the failure names the scene that is there instead.
::testing::AssertionResult Settle(engine::Harness& h, const std::string& scene, int maxFrames = 1500);
// Steps until the condition holds; the failure says what was awaited and, when given, the state then.
::testing::AssertionResult StepUntil(engine::Harness& h, const std::function<bool()>& condition,
                                     const std::string& what, int maxFrames = 600,
                                     const std::function<std::string()>& state = {});

// Writes a picture of the shown frame as `name` into the folder REVISTA_TEST_SHOTS names, for a look by
// eye; without that variable nothing is written. False only when a picture could not be written.
bool Shot(engine::Harness& h, const std::string& name);

// The names of the clips playing on the sound manager's layer ("VOICE", "SFX", ...).
std::vector<std::string> Playing(const std::string& layer);

// Plays the game of the active scene as a child who knows the answers, one NextAutoPlayStep at a
// time, until the game has ended (or its scene is gone). A game that gives no step within the frame
// bound fails with what it last waited for.
::testing::AssertionResult PlayToEnd(engine::Harness& h, int maxFrames = 20000);
// The same for a given game.
::testing::AssertionResult PlayToEnd(engine::Harness& h, CustomMainGameScript& game, int maxFrames = 20000);

}  // namespace scenetest
