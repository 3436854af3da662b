/*
 * Runs one question or note at a time and reports a single answer. Activating stores the content,
 * clears what an earlier showing left behind and shows the buttons that fit the type. A press, or
 * the count-down reaching zero, goes through ButtonPressed, which shuts out further answers and
 * starts a routine that delivers the answer a frame later.
 */
#include "framework/interface/ui/message_box.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace KivUtils::Interface::UI {

void MessageBox::Describe(engine::Fields<MessageBox>& f) {
  f.Field("yesButton", &MessageBox::yesButton)
      .Field("noButton", &MessageBox::noButton)
      .Field("okButton", &MessageBox::okButton)
      .Field("textField", &MessageBox::textField);
}

void MessageBox::Activate(MessageBoxType type, const std::string& message, std::int32_t seconds) {
  SetPointerCapture(false);
  currentType = type;
  currentMessage = message;
  currentTime = seconds;
  Activate();
}

void MessageBox::Activate() {
  // The box is reused, so its buttons are wired on the first showing only.
  if (!initDone) {
    initDone = true;
    if (yesButton) yesButton->onClick.listeners.Add(static_cast<const void*>(this), engine::Event<>::Handler([this] { ButtonPressed(MessageBoxButton::YES); }));
    if (noButton) noButton->onClick.listeners.Add(static_cast<const void*>(this), engine::Event<>::Handler([this] { ButtonPressed(MessageBoxButton::NO); }));
    if (okButton) okButton->onClick.listeners.Add(static_cast<const void*>(this), engine::Event<>::Handler([this] { ButtonPressed(MessageBoxButton::OK); }));
  }
  // Callers subscribe after activating: nobody from an earlier showing hears this answer.
  MessageBoxButtonPressed.RemoveAll();
  CancelInvoke();
  answering_ = false;
  Show(true);
  const bool question = currentType != MessageBoxType::OK;
  if (yesButton) yesButton->sceneObject().SetActive(question);
  if (noButton) noButton->sceneObject().SetActive(question);
  if (okButton) okButton->sceneObject().SetActive(!question);
  WriteMessage();
  // The first tick comes after one second: started with 3, the text shows 3, 2, 1, 0, and NO is
  // given with the 0.
  if (currentType == MessageBoxType::YES_NO_TIMEOUT) InvokeRepeating([this] { Tick(); }, 1, 1);
}

void MessageBox::WriteMessage() {
  if (!textField) return;
  std::string text = currentMessage;
  if (currentType == MessageBoxType::YES_NO_TIMEOUT) {
    const std::string marker = TIMER_MARKER;
    const std::string value = std::to_string(currentTime);
    // The search resumes behind the inserted number, so each marker is replaced once: "%T% s" with
    // 10 becomes "10 s" and the search goes on from position 2.
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
      text.replace(at, marker.size(), value);
  }
  textField->text = text;
}

void MessageBox::Tick() {
  if (answering_) return;
  --currentTime;
  WriteMessage();
  if (currentTime <= 0) ButtonPressed(MessageBoxButton::NO);
}

void MessageBox::ButtonPressed(MessageBoxButton pressed) {
  // One answer per showing, also when a press and the count-down meet in one frame.
  if (answering_) return;
  answering_ = true;
  CancelInvoke();
  StartRoutine(Answer(pressed));
}

engine::Routine MessageBox::Answer(MessageBoxButton pressed) {
  co_yield engine::wait::NextFrame{};
  // Listeners run while the box is still visible; the pointer processor comes back on after them.
  MessageBoxButtonPressed.Raise(pressed);
  SetPointerCapture(true);
  Show(false);
}

void MessageBox::closeMe() { engine::Log::Warning("Messagebox cannot be force closed!"); }

}  // namespace KivUtils::Interface::UI
