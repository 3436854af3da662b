/*
 * Separates what callers ask for from how a platform shows it. NativeHelper is the single entry
 * point: its dialog calls go to an AbstractNativeHelper it owns, so another platform can be served
 * by a different implementation without changing callers. Progress bars are handed out as
 * unique_ptr to an abstract type, which makes the caller their owner.
 */
#pragma once
// A bridge to the desktop's native dialogs. On this platform the simple dialogs are the engine's
// message boxes; what they cannot show (a check box, a progress bar, downloads) is not supported.
#include <memory>
#include <string>

#include "engine/core/event.h"

namespace KivUtils::Visual::Native {

class INativeProgressBar {
 public:
  virtual ~INativeProgressBar() = default;
  // Returns a reference, so listeners attach to the bar's own event; do not use it after the bar
  // is destroyed.
  virtual engine::Event<>& OnCancel() = 0;
  virtual bool IsShowing() const = 0;
  virtual void Show(const std::string& title, int total) = 0;
  virtual void UpdateProgress(int value) = 0;
  virtual void SetText(const std::string& text, int lineIndex) = 0;
  virtual void Close() = 0;
};

class AbstractNativeHelper {
 public:
  // Virtual because NativeHelper deletes its implementation through this base type.
  virtual ~AbstractNativeHelper() = default;
  virtual bool ShowYesNoMessageBoxWithCheckbox(const std::string& ID, int expireAfter, const std::string& title,
                                               const std::string& instruction, const std::string& content,
                                               const std::string& checkboxText, bool& checkboxChecked) = 0;
  virtual bool ShowYesNoDialog(const std::string& message, const std::string& title) = 0;
  virtual void ShowInfoDialog(const std::string& message, const std::string& title) = 0;
  virtual void ShowErrorDialog(const std::string& message, const std::string& title) = 0;
  virtual std::unique_ptr<INativeProgressBar> ShowProgressBar(const std::string& title, int total) = 0;
};

namespace Helpers {

class NativeHelper {
 public:
  // Public so that the helper implementation outside this class can throw with the same text.
  static constexpr const char* kNotSupported = "NativeHelper is only supported on Windows and MacOS.";
  static NativeHelper& Instance();
  // Dereferences without a check, relying on the constructor having filled helper_. The reference
  // stays owned by NativeHelper.
  AbstractNativeHelper& Helper() { return *helper_; }

  bool ShowYesNoMessageBoxWithCheckbox(const std::string& ID, int expireAfter, const std::string& title,
                                       const std::string& instruction, const std::string& content,
                                       const std::string& checkboxText, bool& checkboxChecked) {
    return helper_->ShowYesNoMessageBoxWithCheckbox(ID, expireAfter, title, instruction, content, checkboxText, checkboxChecked);
  }
  bool ShowYesNoDialog(const std::string& message, const std::string& title) { return helper_->ShowYesNoDialog(message, title); }
  void ShowInfoDialog(const std::string& message, const std::string& title) { helper_->ShowInfoDialog(message, title); }
  void ShowErrorDialog(const std::string& message, const std::string& title) { helper_->ShowErrorDialog(message, title); }
  std::unique_ptr<INativeProgressBar> ShowProgressBar(const std::string& title, int total) {
    return helper_->ShowProgressBar(title, total);
  }
  // Does not go through helper_, unlike the dialog calls; neither does GetProgressBarInstance.
  void Download(const std::string& url, const std::string& fileName);
  std::unique_ptr<INativeProgressBar> GetProgressBarInstance();

 private:
  // Private, so Instance() is the way to obtain the object.
  NativeHelper();
  std::unique_ptr<AbstractNativeHelper> helper_;
};

}  // namespace Helpers
}  // namespace KivUtils::Visual::Native
