#pragma once
// Native message boxes (yes/no, information, error) through SDL. Where no dialog can be shown (no
// display, a headless run) they throw NotSupportedException, unless a responder answers instead.
#include <functional>
#include <string>

namespace engine {

enum class DialogKind { YesNo, Info, Error };

struct DialogRequest {
  DialogKind kind;
  std::string title;
  std::string message;
};

class NativeDialogs {
 public:
  // True when a dialog can be shown now (a responder is set, or a display and a non-headless run).
  static bool supported();
  // Blocks until answered; true for "Yes".
  static bool ShowYesNo(const std::string& title, const std::string& message);
  static void ShowInfo(const std::string& title, const std::string& message);
  static void ShowError(const std::string& title, const std::string& message);
  // Answers dialogs instead of showing them (tests, automated runs); the result counts for yes/no.
  // Empty restores the real dialogs. Reset between tests.
  static void SetResponder(std::function<bool(const DialogRequest&)> responder);
};

}  // namespace engine
