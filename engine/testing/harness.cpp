/*
 * Drives a whole engine inside the test process, one frame at a time. Construction settles the
 * folders, clears the singletons, hooks the log and then boots. Stepping, scene loading and the
 * compound gestures all run their frames through RunFrame, so a frame observer sees each of them.
 * Input calls only queue an event and throw if that fails; a later frame has to run before the
 * game can react.
 */
#include "engine/testing/harness.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/singletons.h"
#include "engine/core/time.h"
#include "engine/input/inject.h"
#include "engine/net/host_rules.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

namespace engine::testing {
namespace fs = std::filesystem;

namespace {
// Held by the log listener while it appends to logs_ and by CountLogs while it reads them.
std::mutex g_logLock;

fs::path MakeTempRoot() {
  // mkdtemp overwrites the six X's in place, so it needs a writable string rather than a path.
  std::string tmpl = (fs::temp_directory_path() / "revista-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw IOException("Cannot make a temporary folder");
  return tmpl;
}
}  // namespace

fs::path Harness::SourceDir() {
  // The environment wins over the compiled-in path, and that over the current directory; an empty
  // variable counts as unset.
  if (const char* s = std::getenv("REVISTA_SOURCE_DIR"); s && *s) return s;
#ifdef REVISTA_SOURCE_DIR
  return REVISTA_SOURCE_DIR;
#else
  return fs::current_path();
#endif
}

fs::path Harness::FixtureContent() { return SourceDir() / "tests" / "fixtures" / "content"; }

Harness::Options Harness::ProductContent() {
  Options o;
  o.content = SourceDir() / "content";
  // The else inside the #ifdef below belongs to this if, so the compiled-in folder is added only
  // when the variable is unset or empty.
  if (const char* g = std::getenv("REVISTA_GENERATED_DIR"); g && *g) o.overlays.push_back(g);
#ifdef REVISTA_GENERATED_DIR
  else o.overlays.push_back(REVISTA_GENERATED_DIR);
#endif
  return o;
}

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) : options_(std::move(options)) {
  if (options_.content.empty()) options_.content = FixtureContent();
  root_ = MakeTempRoot();
  // A folder given by the caller is used as it is; the default lies under root_ and goes with it
  // in the destructor.
  dataDir_ = options_.dataDir.empty() ? root_ / "data" : options_.dataDir;
  Singletons::ResetAll();
  // Tests reach only loopback: no name is looked up, no socket opens elsewhere.
  HostRules::SetLoopbackOnly(true);
  Log::SetEcho(true, LogType::Warning);
  // Added before the boot so that boot messages are recorded too. It captures this, so the
  // destructor must remove it.
  logToken_ = Log::AddListener([this](const std::string& m, const std::string&, LogType t) {
    std::lock_guard g(g_logLock);
    logs_.push_back({m, t});
  });
  BootEngine();
}

Harness::~Harness() {
  // The engine goes first, while its log listener and its folders still exist. The error_code
  // overload keeps a failed removal from throwing out of the destructor.
  engine_.reset();
  Log::RemoveListener(logToken_);
  Singletons::ResetAll();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void Harness::BootEngine() {
  EngineConfig c;
  c.contentRoot = options_.content;
  c.overlayRoots = options_.overlays;
  c.dataDir = dataDir_;
  c.userRoot = root_;
  c.headless = !options_.window;
  c.virtualAudio = !options_.realAudioDevice;
  c.fixedFrames = true;
  c.frameDelta = options_.frameDelta;
  c.args = options_.args;
  engine_ = std::make_unique<Engine>(std::move(c));
  // Addresses are recorded instead of opened. Like logs_, the list is not cleared by a restart.
  Application::SetUrlOpener([this](const std::string& url) { urls_.push_back(url); });
  if (options_.beforeBoot) options_.beforeBoot();
  engine_->Boot(options_.loadFirstScene);
}

void Harness::RunFrame() {
  if (!frameObserver_) {
    engine_->Frame(options_.frameDelta);
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  engine_->Frame(options_.frameDelta);
  frameObserver_(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) RunFrame();
}

void Harness::Advance(double seconds) {
  // The small tolerance absorbs rounding in the summed frame times: half a second at 1/60 stays 30
  // frames even if the sum ends a hair below 0.5.
  const double end = Time::timeAsDouble() + seconds - 1e-9;
  int guard = 0;
  while (Time::timeAsDouble() < end && guard++ < 1000000) {
    RunFrame();
    // Game time stands still at scale 0, so the loop would otherwise spin up to the guard.
    // Checking after the frame means one frame still runs.
    if (Time::timeScale() == 0) break;
  }
}

bool Harness::StepUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    Step();
  }
  // Checks the result of the last frame; with maxFrames 0 the condition is still tested once.
  return condition();
}

void Harness::LoadScene(const std::string& name) {
  auto op = SceneManager::LoadSceneAsync(name);
  // Gives up waiting after 6000 frames, 100 seconds of game time at the default step and normal
  // time scale.
  StepUntil([&] { return op->isDone(); }, 6000);
}

SceneObject* Harness::Create(const std::string& name) { return SceneObject::Create(name); }

void Harness::Restart() {
  engine_.reset();
  Singletons::ResetAll();
  BootEngine();
}

bool Harness::Screenshot(const fs::path& file) {
  for (Subsystem* s : engine_->subsystems())
    if (s->Screenshot(file)) return true;
  return false;
}

Image Harness::Capture() {
  RenderSystem* r = RenderSystem::Get();
  return r ? r->ReadPixels() : Image{};
}

void Harness::SetScreenSize(int width, int height) { Screen::SetResolution(width, height, false); }

Vec2 Harness::WorldToScreen(Vec2 world) const {
  Camera* cam = Camera::main();
  if (!cam) throw InvalidOperationException("No main camera to tap through");
  return cam->WorldToScreen(world);
}

namespace {
void Injected(bool ok) {
  if (!ok) throw InvalidOperationException("Input cannot be injected: the event queue is not running");
}
}  // namespace

void Harness::Press(Vec2 p, int button) { Injected(inject::MouseDown(p, button)); }
void Harness::Move(Vec2 p) { Injected(inject::MouseMove(p)); }
void Harness::Release(Vec2 p, int button) { Injected(inject::MouseUp(p, button)); }
void Harness::TapScreen(Vec2 p) {
  Move(p);
  Press(p);
  // The frame between press and release lets the game see the button held.
  Step();
  Release(p);
  Step();
}
void Harness::Tap(Vec2 world) { TapScreen(WorldToScreen(world)); }
void Harness::Drag(Vec2 from, Vec2 to, int frames) {
  Move(from);
  Press(from);
  Step();
  // Zero or negative counts become 1, which also keeps the division below valid.
  frames = std::max(1, frames);
  for (int i = 1; i <= frames; ++i) {
    // With 4 frames t is 0.25, 0.5, 0.75 and 1, so the last move reaches the target before the
    // release. The whole drag takes frames + 2 frames.
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    Move(from + (to - from) * t);
    Step();
  }
  Release(to);
  Step();
}
void Harness::Scroll(Vec2 d) { Injected(inject::Wheel(d)); }
void Harness::TouchDown(int f, Vec2 p) { Injected(inject::FingerDown(f, p)); }
void Harness::TouchMove(int f, Vec2 p) { Injected(inject::FingerMove(f, p)); }
void Harness::TouchUp(int f, Vec2 p) { Injected(inject::FingerUp(f, p)); }
void Harness::KeyDown(KeyCode k) { Injected(inject::KeyDown(k)); }
void Harness::RequestWindowClose() { Injected(inject::WindowClose()); }
void Harness::KeyUp(KeyCode k) { Injected(inject::KeyUp(k)); }
void Harness::PressKey(KeyCode k) {
  KeyDown(k);
  Step();
  KeyUp(k);
  Step();
}
void Harness::TypeText(const std::string& s) { Injected(inject::Text(s)); }

int Harness::CountLogs(const std::string& contains, int type) const {
  std::lock_guard g(g_logLock);
  int n = 0;
  // A negative type matches every kind, and an empty text matches every message.
  for (const auto& e : logs_)
    if ((type < 0 || static_cast<int>(e.type) == type) && e.message.find(contains) != std::string::npos) ++n;
  return n;
}

}  // namespace engine::testing
