#pragma once
// The application: quit, web addresses, version, platform, arguments, screen, quality levels, and the
// stand-ins for the online-services core, the analytics switch and the crash reporter's metadata.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

class Application {
 public:
  // Ends the run at the end of this frame; the quitting event is raised first.
  static void Quit();
  static bool isQuitting();
  static Event<>& quitting();
  // A close request from outside the app (the window's close button, the desktop's close key): goes to
  // the handler when one is set (it quits, or asks first), else the run ends.
  static void RequestClose();
  static void SetCloseRequestHandler(std::function<void()> handler);

  static void OpenURL(const std::string& url);
  // Replaces how addresses are opened (tests record them instead).
  static void SetUrlOpener(std::function<void(const std::string&)> opener);

  static std::string version();
  static std::string productName();
  static RuntimePlatform platform();
  static bool isMobilePlatform();
  static const std::vector<std::string>& commandLineArgs();
  static bool runInBackground();
  static void SetRunInBackground(bool on);
  static void SetKeepScreenOn(bool on);
  static bool keepScreenOn();
};

// Screen size and safe area in drawable pixels (origin bottom-left); kept up to date by the window.
class Screen {
 public:
  static int width();
  static int height();
  static Rect safeArea();
  static bool fullScreen();
  static void SetResolution(int width, int height, bool fullScreen);
  // Set by the window, or by tests.
  static void SetSize(int width, int height);
  static void SetSafeArea(Rect r);
  static void SetResolutionHandler(std::function<void(int, int, bool)> handler);
  // Takes the keyboard from the desktop while the window has it (the desktop's own keys such as Alt+Tab
  // and the system key reach the app instead), as far as the platform lets an app.
  static void SetKeyboardGrab(bool on);
  static bool keyboardGrabbed();
  // Set by the window.
  static void SetKeyboardGrabHandler(std::function<void(bool)> handler);
};

class QualitySettings {
 public:
  static const std::vector<std::string>& names();
  static int GetQualityLevel();
  // Throws ArgumentOutOfRangeException for an index outside the list.
  static void SetQualityLevel(int index);
};

// The online-services core: initialises asynchronously (here: after one frame).
class OnlineServices {
 public:
  enum class State { Uninitialized, Initializing, Initialized };
  // Throws when the core cannot start (see SetStartFailure).
  static void InitializeAsync();
  static State state();
  // Makes every start fail with this message until cleared (empty) or the engine is reset: a core that
  // cannot come up, as on a device without its services.
  static void SetStartFailure(std::string message);
};

class Analytics {
 public:
  static void SetCollectionEnabled(bool on);
  static bool collectionEnabled();
};

// Key/value metadata attached to crash reports; logged as it is set.
class CrashReporter {
 public:
  static void SetUserMetadata(const std::string& key, const std::string& value);
  static std::map<std::string, std::string> metadata();
};

}  // namespace engine
