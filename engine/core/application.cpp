/*
 * Keeps the process-wide application state in one static AppState and answers queries from it,
 * from the running Engine or from SDL. Setters store their value first; resolution and keyboard
 * grab changes then go to a handler if one is installed. Quit, isQuitting, productName and
 * commandLineArgs cope with having no engine, while the quality calls go through Engine::Get,
 * which throws without one. The metadata map has its own lock; the other fields are read and
 * written without one. A reset function registered with Singletons clears handlers and switches
 * between runs.
 */
#include "engine/core/application.h"

#include <SDL.h>

#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct AppState {
  Event<> quitting;
  std::function<void(const std::string&)> opener;
  bool runInBackground = false;
  bool keepScreenOn = false;
  int width = 1920, height = 1080;
  Rect safeArea{0, 0, 1920, 1080};
  bool fullScreen = false;
  std::function<void(int, int, bool)> resolutionHandler;
  std::function<void()> closeHandler;
  bool keyboardGrab = false;
  std::function<void(bool)> grabHandler;
  // Negative means no level chosen yet; GetQualityLevel then takes the project's default.
  int quality = -1;
  OnlineServices::State services = OnlineServices::State::Uninitialized;
  // Frame in which initialisation was asked for; state() reports Initialized once the frame count
  // has passed it.
  std::int64_t servicesFrame = 0;
  std::string servicesFailure;
  bool analytics = true;
  std::mutex metadataLock;
  std::map<std::string, std::string> metadata;
};
AppState& A() {
  // Built on first use, so code that runs during static initialisation can reach it too.
  static AppState a;
  return a;
}

// The initialiser exists for its side effect: it registers the reset function during static
// initialisation. The returned true merely gives the constant a value.
const bool kRegistered = [] {
  Singletons::Register("engine.Application", [] {
    AppState& a = A();
    a.quitting.RemoveAll();
    a.opener = nullptr;
    a.closeHandler = nullptr;
    a.keyboardGrab = false;
    a.runInBackground = a.keepScreenOn = false;
    a.quality = -1;
    a.services = OnlineServices::State::Uninitialized;
    a.servicesFailure.clear();
    a.analytics = true;
    std::lock_guard g(a.metadataLock);
    a.metadata.clear();
  });
  return true;
}();

}  // namespace

void Application::Quit() {
  if (Engine* e = Engine::Instance()) e->RequestQuit();
}
bool Application::isQuitting() {
  Engine* e = Engine::Instance();
  return e && e->quitRequested();
}
Event<>& Application::quitting() { return A().quitting; }
void Application::RequestClose() {
  // Calls a copy, so a handler that replaces or clears the close handler does not destroy the
  // function that is still running.
  if (auto handler = A().closeHandler) {
    handler();
    return;
  }
  Quit();
}
void Application::SetCloseRequestHandler(std::function<void()> handler) { A().closeHandler = std::move(handler); }

void Application::OpenURL(const std::string& url) {
  if (A().opener) {
    A().opener(url);
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0) Log::Warning("Cannot open " + url + ": " + SDL_GetError());
}
void Application::SetUrlOpener(std::function<void(const std::string&)> opener) { A().opener = std::move(opener); }

std::string Application::version() { return REVISTA_VERSION; }
std::string Application::productName() {
  Engine* e = Engine::Instance();
  return e ? e->project().productName : std::string("Product");
}
RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(_WIN32)
  return RuntimePlatform::WindowsPlayer;
#elif defined(__APPLE__)
  return RuntimePlatform::OSXPlayer;
#else
  return RuntimePlatform::LinuxPlayer;
#endif
}
bool Application::isMobilePlatform() {
  const auto p = platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}
const std::vector<std::string>& Application::commandLineArgs() {
  static const std::vector<std::string> none;
  Engine* e = Engine::Instance();
  return e ? e->config().args : none;
}
bool Application::runInBackground() { return A().runInBackground; }
void Application::SetRunInBackground(bool on) { A().runInBackground = on; }
void Application::SetKeepScreenOn(bool on) {
  A().keepScreenOn = on;
  // Without SDL's video subsystem only the wish is stored; nothing is passed to SDL here.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
  }
}
bool Application::keepScreenOn() { return A().keepScreenOn; }

int Screen::width() { return A().width; }
int Screen::height() { return A().height; }
Rect Screen::safeArea() { return A().safeArea; }
bool Screen::fullScreen() { return A().fullScreen; }
void Screen::SetResolution(int width, int height, bool fullScreen) {
  A().fullScreen = fullScreen;
  // With a handler installed, the stored size is left alone here and changes when SetSize is
  // called. Without one, the request becomes the size at once.
  if (A().resolutionHandler) A().resolutionHandler(width, height, fullScreen);
  else SetSize(width, height);
}
void Screen::SetSize(int width, int height) {
  AppState& a = A();
  // Tested against the old size, so it must come before the new one is stored. A safe area
  // covering all of 1920x1080 becomes 1280x720 along with the screen; one with a margin, such as a
  // height of 1000, stays as it was.
  const bool fullSafe = a.safeArea == Rect{0, 0, static_cast<float>(a.width), static_cast<float>(a.height)};
  a.width = width;
  a.height = height;
  if (fullSafe) a.safeArea = Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
}
void Screen::SetSafeArea(Rect r) { A().safeArea = r; }
void Screen::SetResolutionHandler(std::function<void(int, int, bool)> handler) { A().resolutionHandler = std::move(handler); }
void Screen::SetKeyboardGrab(bool on) {
  A().keyboardGrab = on;
  if (A().grabHandler) A().grabHandler(on);
}
bool Screen::keyboardGrabbed() { return A().keyboardGrab; }
void Screen::SetKeyboardGrabHandler(std::function<void(bool)> handler) { A().grabHandler = std::move(handler); }

const std::vector<std::string>& QualitySettings::names() { return Engine::Get().project().qualityLevels; }
int QualitySettings::GetQualityLevel() {
  if (A().quality < 0) A().quality = Engine::Get().project().defaultQuality;
  return A().quality;
}
void QualitySettings::SetQualityLevel(int index) {
  // With three levels, 0 to 2 pass; -1 and 3 throw and leave the current level unchanged.
  if (index < 0 || index >= static_cast<int>(names().size())) throw ArgumentOutOfRangeException("index");
  A().quality = index;
}

void OnlineServices::InitializeAsync() {
  if (A().services != State::Uninitialized) return;
  // Throws before the state changes, so after the failure message is cleared a new call can start
  // normally.
  if (!A().servicesFailure.empty()) throw InvalidOperationException(A().servicesFailure);
  A().services = State::Initializing;
  A().servicesFrame = Time::frameCount();
}
void OnlineServices::SetStartFailure(std::string message) { A().servicesFailure = std::move(message); }
OnlineServices::State OnlineServices::state() {
  // The change happens when somebody asks: started in frame 10, the state is Initializing for the
  // rest of that frame and Initialized when read from frame 11 on.
  if (A().services == State::Initializing && Time::frameCount() > A().servicesFrame) A().services = State::Initialized;
  return A().services;
}

void Analytics::SetCollectionEnabled(bool on) { A().analytics = on; }
bool Analytics::collectionEnabled() { return A().analytics; }

void CrashReporter::SetUserMetadata(const std::string& key, const std::string& value) {
  {
    // The inner block ends the lock before logging, so the log call does not run while the map is
    // held.
    std::lock_guard g(A().metadataLock);
    A().metadata[key] = value;
  }
  Log::Info("Crash reporter metadata: " + key + " = " + value);
}
std::map<std::string, std::string> CrashReporter::metadata() {
  std::lock_guard g(A().metadataLock);
  // The copy is made under the lock, so the caller can walk it while other threads add entries.
  return A().metadata;
}

}  // namespace engine
