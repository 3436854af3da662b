#pragma once
// Boots the engine headless for a test: a temporary data folder, fixed frame steps, virtual audio,
// recorded log messages and web addresses. Nobody sleeps: Step and Advance move game time exactly.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/input/key_code.h"
#include "engine/render/image.h"

namespace engine::testing {

struct LogEntry {
  std::string message;
  LogType type;
};

class Harness {
 public:
  struct Options {
    // The content folder; empty: the small fixture content of the tests.
    std::filesystem::path content;
    std::vector<std::filesystem::path> overlays;
    // Empty: a fresh temporary folder, kept across Restart() and removed at the end.
    std::filesystem::path dataDir;
    bool loadFirstScene = false;
    double frameDelta = 1.0 / 60.0;
    std::vector<std::string> args;
    // Draws into a real window (a display is needed) instead of off screen; for the benchmarks.
    bool window = false;
    // Opens the SDL sound device as the app does (tests choose SDL's "dummy" driver) instead of the virtual one.
    bool realAudioDevice = false;
    // Runs after the engine is made and before it boots (what the app does before the first scene).
    std::function<void()> beforeBoot;
  };

  Harness();
  explicit Harness(Options options);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // The product's content with its generated media, and the tests' fixture content.
  static Options ProductContent();
  static std::filesystem::path FixtureContent();
  static std::filesystem::path SourceDir();

  Engine& engine() { return *engine_; }
  void Step(int frames = 1);
  // Steps whole frames until at least `seconds` of game time have passed.
  void Advance(double seconds);
  // Steps until the condition holds (checked before each frame); false when maxFrames ran out.
  bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600);
  // Asks for the scene and steps until it is active.
  void LoadScene(const std::string& name);
  SceneObject* Create(const std::string& name);
  // Shuts the engine down and boots a new one on the same data folder (a restart of the app).
  void Restart();
  // Writes a PNG of the current frame; false when nothing draws.
  bool Screenshot(const std::filesystem::path& file);
  // The last frame drawn (empty when nothing draws); Image::At counts y from the bottom.
  Image Capture();
  // Resizes the headless frame (drawable pixels); engine::Screen follows.
  void SetScreenSize(int width, int height);
  // Called after every frame the harness runs with the wall-clock seconds that frame took (its update
  // and its drawing); for figures a test prints or a benchmark reports, never for assertions. Empty: none.
  void OnFrame(std::function<void(double seconds)> observer) { frameObserver_ = std::move(observer); }

  // ---- injected input: pushed into SDL's event queue like real input, seen by the next frame ----
  // Screen points are drawable pixels, origin bottom-left, y up. World points go through the main camera.
  Vec2 WorldToScreen(Vec2 world) const;
  void Press(Vec2 screen, int button = 0);
  void Move(Vec2 screen);
  void Release(Vec2 screen, int button = 0);
  // Press, one frame, release, one frame (two frames in all).
  void TapScreen(Vec2 screen);
  void Tap(Vec2 world);
  // Press at `from`, `frames` frames of moves to `to`, release there, one more frame.
  void Drag(Vec2 from, Vec2 to, int frames = 6);
  void Scroll(Vec2 delta);
  void TouchDown(int finger, Vec2 screen);
  void TouchMove(int finger, Vec2 screen);
  void TouchUp(int finger, Vec2 screen);
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  // Down, one frame, up, one frame.
  void PressKey(KeyCode key);
  void TypeText(const std::string& utf8);
  // A close request from the window (its close button, Alt+F4), seen by the next frame.
  void RequestWindowClose();

  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::filesystem::path& userRoot() const { return root_; }
  const std::vector<LogEntry>& logs() const { return logs_; }
  void ClearLogs() { logs_.clear(); }
  // Messages that contain the text (of the kind, when one is given).
  int CountLogs(const std::string& contains, int type = -1) const;
  const std::vector<std::string>& openedUrls() const { return urls_; }

 private:
  void BootEngine();
  void RunFrame();

  Options options_;
  std::filesystem::path root_;
  std::filesystem::path dataDir_;
  std::unique_ptr<Engine> engine_;
  std::vector<LogEntry> logs_;
  std::vector<std::string> urls_;
  Log::Token logToken_ = 0;
  std::function<void(double)> frameObserver_;
};

}  // namespace engine::testing

namespace engine {
// Short name for tests that use namespace engine (where `testing` would also mean GoogleTest's).
using Harness = testing::Harness;
}  // namespace engine
