// Small menu buttons that work in any scene: the scene loader button.
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "framework/interface/navigation/navigator.h"
#include "framework/interface/scene_loader_button.h"

using namespace engine;
using KivUtils::Interface::SceneLoaderButton;
using KivUtils::Interface::Navigation::Navigator;

namespace {

// Checks that tapping a loader button opens the right scene and that tapping next to it does not.
// NavContent points the harness at a fixture content folder with small scenes. Each test loads the
// Start scene, adds a tagged camera and a button with a collider, steps once, taps, and then reads
// the navigator's state and the active scene name.
Harness::Options NavContent() {
  Harness::Options o;
  o.content = Harness::SourceDir() / "tests" / "fixtures" / "nav_content";
  return o;
}

TEST(SceneLoaderButtonTest, ATapLoadsItsSceneOrTheSceneOfItsName) {
  struct Case {
    const char* objectName;
    const char* sceneToLoad;
    const char* expected;
  } cases[] = {
      {"Next", "", "Next"},
      {"Next", " \t ", "Next"},
      {"Whatever", "Listening", "Listening"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // A new harness for each case, so the scene loaded by one case is not the starting point of
    // the next.
    Harness h(NavContent());
    h.LoadScene("Start");
    SceneObject* cam = h.Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    SceneObject* b = h.Create(c.objectName);
    b->AddComponent<BoxCollider2D>();
    // A name made only of white space counts as not set, and the name of the button's object is
    // used instead.
    b->AddComponent<SceneLoaderButton>()->sceneToLoad = c.sceneToLoad;
    h.Step();
    h.Tap({0, 0});
    // Loading takes a number of frames, so the scene name is read only once the navigator has
    // finished.
    ASSERT_TRUE(h.StepUntil([] { return !Navigator::getInstance()->isLoading(); }));
    EXPECT_EQ(SceneManager::activeSceneName(), c.expected);
  }
}

TEST(SceneLoaderButtonTest, ATapBesideItDoesNothing) {
  Harness h(NavContent());
  h.LoadScene("Start");
  SceneObject* cam = h.Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  SceneObject* b = h.Create("Next");
  b->AddComponent<BoxCollider2D>();
  b->AddComponent<SceneLoaderButton>();
  h.Step();
  h.Tap({3, 3});
  // Leaves time for a load to begin; checking right after the tap could pass too early.
  h.Step(5);
  EXPECT_FALSE(Navigator::getInstance()->isLoading());
  EXPECT_EQ(SceneManager::activeSceneName(), "Start");
}

}  // namespace
