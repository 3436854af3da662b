/*
 * Connects the dialog interface to the engine's message boxes. Callers go through one shared
 * NativeHelper, whose constructor creates the MessageBoxHelper that its forwarding methods call.
 * Requests with no message-box counterpart end in NotSupportedException, so callers must be ready
 * to catch it.
 */
#include "framework/visual/native/native_helper.h"

#include "engine/core/exceptions.h"
#include "engine/io/native_dialogs.h"

namespace KivUtils::Visual::Native::Helpers {
namespace {

// The desktop helper of this platform: the engine's message boxes for what they can show.
class MessageBoxHelper final : public AbstractNativeHelper {
 public:
  bool ShowYesNoMessageBoxWithCheckbox(const std::string&, int, const std::string&, const std::string&, const std::string&,
                                       const std::string&, bool&) override {
    // Throws before touching the last argument, so the caller's check box value stays as it was.
    throw engine::NotSupportedException(NativeHelper::kNotSupported);
  }
  bool ShowYesNoDialog(const std::string& message, const std::string& title) override {
    // The engine takes the title first, while this interface takes the message first, so the
    // arguments swap places here.
    return engine::NativeDialogs::ShowYesNo(title, message);
  }
  void ShowInfoDialog(const std::string& message, const std::string& title) override {
    engine::NativeDialogs::ShowInfo(title, message);
  }
  void ShowErrorDialog(const std::string& message, const std::string& title) override {
    engine::NativeDialogs::ShowError(title, message);
  }
  std::unique_ptr<INativeProgressBar> ShowProgressBar(const std::string&, int) override {
    throw engine::NotSupportedException(NativeHelper::kNotSupported);
  }
};

}  // namespace

NativeHelper::NativeHelper() : helper_(std::make_unique<MessageBoxHelper>()) {}

NativeHelper& NativeHelper::Instance() {
  // Built on the first call, and C++ guarantees a single construction even when threads race.
  static NativeHelper instance;
  return instance;
}

void NativeHelper::Download(const std::string&, const std::string&) { throw engine::NotSupportedException(kNotSupported); }

std::unique_ptr<INativeProgressBar> NativeHelper::GetProgressBarInstance() {
  throw engine::NotSupportedException(kNotSupported);
}

}  // namespace KivUtils::Visual::Native::Helpers
